// The Run panel of a program's page: the program itself, compiled to
// WebAssembly, run in the page as at a terminal (terminal.js). It runs in
// a Worker (program-worker.js), so the page keeps answering during a long
// loop and Stop can end it.
//
// For tests and teachers: suite.run(input) gives a promise of
// {stdout, stderr, status}; input, stdout and stderr are strings of one
// character per byte (codes 0 to 255). suite.start() starts a run at the
// prompt and gives a session (session.js).
import {fromBytes, toBytes} from "./bytes.js";
import {startRun} from "./program-worker.js";
import {startSession} from "./session.js";
import {startTerminal} from "./terminal.js";

export function installRunPanel(suite, editor) {
  const panel = document.getElementById("run-it");
  if (!panel || typeof programCode !== "string") return;
  const program = panel.dataset.program;
  const outputCap = Number(panel.dataset.outputCap);
  const timeLimit = Number(panel.dataset.timeLimitMs);

  suite.run = (input) => {
    const run = startRun(program, outputCap, {});
    run.write(toBytes(input));
    run.end();
    return run.done.then((ended) => ({
      stdout: fromBytes(ended.stdout), stderr: fromBytes(ended.stderr), status: ended.status,
    }));
  };
  suite.start = (options = {}) => {
    if (options.source !== undefined) {
      throw new Error("suite.start runs the page's program only: a source of one's own " +
                      "is not run at the prompt yet");
    }
    return startSession(program, outputCap);
  };

  const result = panel.querySelector(".result");
  const runButton = panel.querySelector("button.run");
  const endButton = panel.querySelector("button.end-input");
  const stopButton = panel.querySelector("button.stop");
  const state = panel.querySelector(".state");
  let current = null;

  runButton.addEventListener("click", () => {
    // A second Run starts afresh.
    if (current) current.replace();
    // The time limit counts the time the program runs, not the time it
    // waits for the student.
    let spent = 0;
    let since = Date.now();
    const running = () => (since === null ? spent : spent + Date.now() - since);
    let stoppedBy = "";
    let ticker = null;
    const finish = () => {
      clearInterval(ticker);
      stopButton.disabled = true;
      if (endButton) endButton.disabled = true;
      current = null;
    };
    const terminal = startTerminal(result, program, outputCap, {
      waiting: (yes) => {
        if (yes && since !== null) {
          spent += Date.now() - since;
          since = null;
          state.textContent = "waiting for input: type a line, then Enter";
        } else if (!yes && since === null) {
          since = Date.now();
          state.textContent = "";
        }
      },
      inputEnded: () => {
        if (endButton) endButton.disabled = true;
      },
      ended: (ended) => {
        if (stoppedBy === "replaced") return;
        finish();
        const seconds = (running() / 1000).toFixed(0);
        if (ended) {
          state.textContent = "";
        } else {
          state.textContent = stoppedBy === "you"
            ? "Stopped after " + seconds + " s: the program was still running."
            : "Stopped after " + timeLimit / 1000 + " s: the program was still running " +
              "(a loop that does not end, or one that takes very long).";
        }
      },
    });
    ticker = setInterval(() => {
      if (running() >= timeLimit) {
        stoppedBy = "limit";
        terminal.stop();
      } else if (since !== null && Date.now() - since >= 1000) {
        state.textContent = "running for " + (running() / 1000).toFixed(0) + " s\u2026";
      }
    }, 250);
    stopButton.disabled = false;
    if (endButton) endButton.disabled = false;
    state.textContent = "";
    stopButton.onclick = () => {
      stoppedBy = "you";
      terminal.stop();
    };
    if (endButton) endButton.onclick = () => terminal.end();
    current = {
      replace: () => {
        stoppedBy = "replaced";
        finish();
        terminal.stop();
      },
    };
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
