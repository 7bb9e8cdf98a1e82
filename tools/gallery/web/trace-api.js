// suite.trace(input, options): a trace of a run of the page's program (or
// of options.source, a student's version) on input, in the stepper's
// format, recorded in the page by recorder.js with the page's compiler
// (compiler.js, shared with Check and Run) and WASI layer (wasi-run.js). Like Check,
// it needs the gallery served over HTTP (a module Worker); opened from
// disk, the promise is rejected and says so.
import {fromBytes, toBytes} from "./bytes.js";
import {clangCommand} from "./compiler.js";
import {ask} from "./judgement.js";
import {recordTrace} from "./recorder.js";

export function installTrace(suite, editor) {
  const panel = document.getElementById("check-it");
  if (!panel || !editor) return;
  const file = panel.dataset.file || "program.cpp";
  // A run is stopped as the Run panel's is: at its time limit, or past the
  // output cap (the judge's check_settings, as the flags).
  const timeLimit = Number(panel.dataset.timeLimitMs);
  function run(wasm, input, outputCap) {
    return WebAssembly.compile(wasm).then((module) => new Promise((resolve) => {
      const worker = new Worker("wasi-run.js");
      const events = [];
      let written = 0;
      const end = (how) => {
        clearTimeout(limit);
        worker.terminate();
        resolve(Object.assign({events}, how));
      };
      const limit = setTimeout(() => end({stopped: `the time limit of ${timeLimit / 1000} s`}),
                               timeLimit);
      worker.onmessage = (e) => {
        if (e.data.end) {
          end({status: e.data.status, trap: e.data.trap});
          return;
        }
        events.push({fd: e.data.fd, text: fromBytes(e.data.chunk)});
        if (e.data.fd !== 3 && (written += e.data.chunk.length) > outputCap) {
          end({stopped: "the output cap"});
        }
      };
      worker.postMessage({module, input: toBytes(input), trace: true});
    }));
  }

  suite.trace = (input, options = {}) => {
    if (location.protocol === "file:") {
      return Promise.reject(new Error("recording a run needs the gallery served over HTTP"));
    }
    const source = options.source !== undefined ? options.source : editor.original();
    return ask("check_settings", suite.program).then((settings) => recordTrace(source, input, {
      clang: clangCommand, run: (wasm, given) => run(wasm, given, settings.output_cap),
      flags: settings.flags, file}));
  };
}
