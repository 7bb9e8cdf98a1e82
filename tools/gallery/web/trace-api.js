// suite.trace(input, options): a trace of a run of the page's program (or
// of options.source, a student's version) on input, in the stepper's
// format, recorded in the page by recorder.js with the page's compiler
// (compiler.js, shared with Check and Run) and WASI layer (wasi-run.js). Like Check,
// it needs the gallery served over HTTP (a module Worker); opened from
// disk, the promise is rejected and says so. options.progress, if given,
// is told the compiler's steps (compiler.js).
import {clangCommand} from "./compiler.js";
import {ask} from "./judgement.js";
import {recordTrace, runInWasi} from "./recorder.js";

export function installTrace(suite, editor) {
  const panel = document.getElementById("check-it");
  if (!panel || !editor) return;
  const file = panel.dataset.file || "program.cpp";
  // A run is stopped as the Run panel's is: at its time limit, or past the
  // output cap (the judge's check_settings, as the flags).
  const timeLimit = Number(panel.dataset.timeLimitMs);
  // The page's WASI layer, a Worker of its own for each run.
  const startWorker = (listen) => {
    const worker = new Worker("wasi-run.js");
    worker.onmessage = (e) => listen(e.data);
    return {post: (message) => worker.postMessage(message), terminate: () => worker.terminate()};
  };

  suite.trace = (input, options = {}) => {
    if (location.protocol === "file:") {
      return Promise.reject(new Error("recording a run needs the gallery served over HTTP"));
    }
    const source = options.source !== undefined ? options.source : editor.original();
    return ask("check_settings", suite.program).then((settings) => recordTrace(source, input, {
      clang: (args, files) => clangCommand(args, files, options.progress),
      run: (wasm, given) => runInWasi(startWorker, wasm, given,
                                      {timeLimitMs: timeLimit, outputCap: settings.output_cap}),
      flags: settings.flags, file}));
  };
}
