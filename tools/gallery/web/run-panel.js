// The Run panel of a program's page: the program itself, compiled to
// WebAssembly, run in the page as at a terminal (terminal.js). It runs in
// a Worker (program-worker.js), so the page keeps answering during a long
// loop and Stop can end it. When the editor holds a text other than the
// suite's source, Run runs that: the student's version, compiled in the
// page by the Check panel's compiler with its reads made to wait
// (compiler.js), run by the page's WASI layer (own-run.js); that needs
// the gallery served, as Check does.
//
// For tests and teachers: suite.run(input) gives a promise of
// {stdout, stderr, status}; input, stdout and stderr are strings of one
// character per byte (codes 0 to 255). suite.start() starts a run at the
// prompt and gives a session (session.js); suite.start({source}) runs
// that source instead of the suite's program (served only).
import {fromBytes, toBytes} from "./bytes.js";
import {compileSource, fileFor} from "./compiler.js";
import {ask} from "./judgement.js";
import {startOwnRun} from "./own-run.js";
import {startRun} from "./program-worker.js";
import {showSteps} from "./progress.js";
import {compilerMessages} from "./report.js";
import {startSession} from "./session.js";
import {startTerminal} from "./terminal.js";
import {fill, tr} from "./words.js";

export function installRunPanel(suite, editor) {
  const panel = document.getElementById("run-it");
  if (!panel || typeof programCode !== "string") return;
  const program = panel.dataset.program;
  const outputCap = Number(panel.dataset.outputCap);
  const timeLimit = Number(panel.dataset.timeLimitMs);
  // Why a version of the student's cannot be run here, if it cannot.
  const ownUnavailable = panel.dataset.runsOwn !== "true" ? "suite"
    : location.protocol === "file:" ? "served" : "";
  const suiteRun = (handlers) => startRun(program, outputCap, handlers);

  // A version of the student's, compiled with its reads made to wait: a
  // promise of {module, messages}, failing with the compiler's messages
  // when it does not compile. The last one is kept for the next run.
  let last = {source: null, compiled: null};
  function compileOwn(source, progress) {
    const file = fileFor(program, editor ? editor.language() : "c++");
    if (last.source !== source || last.file !== file) {
      const compiled = ask("check_settings", program)
        .then((settings) => compileSource(file, source, settings, {waits: true, progress}))
        .then(({messages, wasm}) => {
          if (!wasm) throw Object.assign(new Error("the source does not compile:\n" + messages),
                                         {messages});
          return WebAssembly.compile(wasm).then((module) => ({module, messages}));
        });
      last = {source, file, compiled};
    }
    return last.compiled;
  }
  const ownRun = (compiled) => (handlers) =>
    startOwnRun(compiled.then((own) => own.module), outputCap, handlers);

  suite.run = (input) => {
    const run = startRun(program, outputCap, {});
    run.write(toBytes(input));
    run.end();
    return run.done.then((ended) => ({
      stdout: fromBytes(ended.stdout), stderr: fromBytes(ended.stderr), status: ended.status,
    }));
  };
  suite.start = (options = {}) => {
    if (options.source === undefined) return startSession(suiteRun);
    if (ownUnavailable === "served") {
      throw new Error("a source of one's own runs only when the gallery is served over HTTP");
    }
    if (ownUnavailable) throw new Error("this gallery has no compiler for a source of one's own");
    return startSession(ownRun(compileOwn(String(options.source), () => {})));
  };

  const result = panel.querySelector(".result");
  const runButton = panel.querySelector("button.run");
  const endButton = panel.querySelector("button.end-input");
  const stopButton = panel.querySelector("button.stop");
  const state = panel.querySelector(".state");
  const bar = panel.querySelector("progress");
  let current = null;

  // A run in the terminal of what begin(handlers) starts.
  function runInTerminal(begin) {
    // The time limit counts the time the program runs, not the time it
    // waits for the student: the clock stops while the program waits at a
    // read and goes on when the typed line is handed on. performance.now()
    // is a clock that setting the machine's clock does not move.
    let spent = 0;
    let since = performance.now();
    const running = () => (since === null ? spent : spent + performance.now() - since);
    let stoppedBy = "";
    let ticker = null;
    const finish = () => {
      clearInterval(ticker);
      stopButton.disabled = true;
      if (endButton) endButton.disabled = true;
      current = null;
    };
    const terminal = startTerminal(result, program, begin, {
      waiting: (yes) => {
        if (yes && since !== null) {
          spent += performance.now() - since;
          since = null;
          state.textContent = tr("waiting for input: type a line, then Enter");
        } else if (!yes && since === null) {
          since = performance.now();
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
            ? fill(tr("Stopped after {} s: the program was still running."), seconds)
            : fill(tr("Stopped after {} s: the program was still running " +
                      "(a loop that does not end, or one that takes very long)."),
                   timeLimit / 1000);
        }
      },
    });
    ticker = setInterval(() => {
      if (running() >= timeLimit) {
        stoppedBy = "limit";
        terminal.stop();
      } else if (since !== null && performance.now() - since >= 1000) {
        state.textContent = fill(tr("running for {} s\u2026"), (running() / 1000).toFixed(0));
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
  }

  // The student's version: compiled first (the compiler loaded when first
  // needed), its messages shown and marked in the editor when it does not
  // compile, then run in the terminal.
  function runOwn(source) {
    runButton.disabled = true;
    result.replaceChildren();
    editor.markMessages([]);
    state.textContent = tr("compiling your version");
    const compiled = compileOwn(source, showSteps(state, bar));
    compiled.finally(() => { bar.hidden = true; });
    compiled.then(() => {
      state.textContent = "";
      runInTerminal(ownRun(compiled));
    }, (error) => {
      const messages = error.messages ?? String(error);
      const shown = document.createElement("pre");
      shown.className = "compiler-messages";
      shown.textContent = messages;
      result.replaceChildren(shown);
      editor.markMessages(compilerMessages(messages, file).filter((m) => m.severity !== "info"));
      state.textContent =
        tr("Your version does not compile: the compiler's messages are below " +
           "and marked in the editor.");
    }).finally(() => { runButton.disabled = false; });
  }

  runButton.addEventListener("click", () => {
    // A second Run starts afresh.
    if (current) current.replace();
    if (editor && editor.edited() && !ownUnavailable) runOwn(editor.text());
    else runInTerminal(suiteRun);
  });
  // Which program Run runs, said when the editor holds something else
  // than the suite's source; from disk, an edited version cannot run.
  const said = {own: panel.querySelector(".edited.own"),
                served: panel.querySelector(".edited.served"),
                suite: panel.querySelector(".edited.suite")};
  const sayWhich = () => {
    const edited = Boolean(editor && editor.edited());
    for (const [why, paragraph] of Object.entries(said)) {
      paragraph.hidden = !edited || why !== (ownUnavailable || "own");
    }
    if (ownUnavailable === "served") runButton.disabled = edited;
  };
  if (editor) editor.onChange(sayWhich);
  sayWhich();
  panel.hidden = false;
}
