// The Run panel of a program's page: the program itself, compiled to
// WebAssembly, run in the page on the input the student types. It runs
// in a Worker, so the page keeps answering during a long loop and Stop can
// end it. The Worker is made from text (a Worker from a file:// address
// is refused): the program's code (programs/NAME.js sets programCode) and
// runProgram. The run is shown as the static runs are, by the harness's
// own transcript (through the judge).
//
// For tests and teachers: suite.run(input) gives a promise of
// {stdout, stderr, status}; input, stdout and stderr are strings of one
// character per byte (codes 0 to 255).
import {fromBytes, toBytes} from "./bytes.js";
import {ask} from "./judgement.js";
import {runProgram} from "./run-program.js";

// One run in a Worker of its own. stop() ends it; the promise then
// gives null.
function start(program, input, outputCap) {
  // runProgram by a name of the Worker's own: the bundle is minified,
  // which renames the function itself.
  const code = programCode + "\nconst runInWorker = " + runProgram.toString() + ";\n" +
    "onmessage = (e) => runInWorker(self[" + JSON.stringify(program) + "], e.data, " +
    outputCap + ").then((run) => postMessage(run));\n";
  const url = URL.createObjectURL(new Blob([code], {type: "text/javascript"}));
  const worker = new Worker(url);
  let settle;
  const done = new Promise((resolve) => { settle = resolve; });
  worker.onmessage = (e) => settle(e.data);
  worker.onerror = (e) => settle({stdout: new Uint8Array(0),
                                  stderr: new TextEncoder().encode(e.message + "\n"), status: 1});
  worker.postMessage(input);
  const stop = () => settle(null);
  done.then(() => { worker.terminate(); URL.revokeObjectURL(url); });
  return {done, stop};
}

export function installRunPanel(suite, editor) {
  const panel = document.getElementById("run-it");
  if (!panel || typeof programCode !== "string") return;
  const program = panel.dataset.program;
  const outputCap = Number(panel.dataset.outputCap);
  const timeLimit = Number(panel.dataset.timeLimitMs);

  suite.run = (input) => start(program, toBytes(input), outputCap).done.then((run) => ({
    stdout: fromBytes(run.stdout), stderr: fromBytes(run.stderr), status: run.status,
  }));

  const result = panel.querySelector(".result");
  async function show(input, run) {
    const shown = await ask("transcript_html", {
      program, prompt: panel.dataset.prompt, reads: panel.dataset.reads === "true",
      input, stdout: fromBytes(run.stdout),
      stderr: fromBytes(run.stderr), status: run.status,
    });
    result.innerHTML = shown.html;
  }

  const runButton = panel.querySelector("button.run");
  const stopButton = panel.querySelector("button.stop");
  const state = panel.querySelector(".state");

  runButton.addEventListener("click", () => {
    // What the student typed, as the bytes of its UTF-8.
    // A program that reads nothing has no box for its input.
    const box = panel.querySelector("textarea");
    const input = fromBytes(new TextEncoder().encode(box ? box.value : ""));
    const started = Date.now();
    const run = start(program, toBytes(input), outputCap);
    let stoppedBy = "";
    runButton.disabled = true;
    stopButton.disabled = false;
    state.textContent = "";
    const seconds = () => ((Date.now() - started) / 1000).toFixed(0);
    const ticker = setInterval(() => {
      if (Date.now() - started >= timeLimit) {
        stoppedBy = "limit";
        run.stop();
      } else if (Date.now() - started >= 1000) {
        state.textContent = "running for " + seconds() + " s\u2026";
      }
    }, 250);
    stopButton.onclick = () => { stoppedBy = "you"; run.stop(); };
    run.done.then(async (ended) => {
      clearInterval(ticker);
      stopButton.disabled = true;
      if (ended) {
        state.textContent = "";
        await show(input, ended).catch((error) => {
          state.textContent = "The run could not be shown: " + error;
        });
      } else {
        result.replaceChildren();
        state.textContent = stoppedBy === "you"
          ? "Stopped after " + seconds() + " s: the program was still running."
          : "Stopped after " + timeLimit / 1000 + " s: the program was still running " +
            "(a loop that does not end, or one that takes very long). Its output is not shown.";
      }
      runButton.disabled = false;
    });
  });
  // The program of the page is the suite's: said when the editor holds
  // something else.
  const edited = panel.querySelector(".edited");
  if (editor) {
    editor.onChange(() => { edited.hidden = !editor.edited(); });
    edited.hidden = !editor.edited();
  }
  panel.hidden = false;
}
