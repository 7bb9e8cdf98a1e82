// suite.trace(input, options): a trace of a run of the page's program (or
// of options.source, a student's version) on input, in the stepper's
// format, recorded in the page by recorder.js with the Check panel's
// compiler (compile-worker.js) and WASI layer (wasi-run.js). Like Check,
// it needs the gallery served over HTTP (a module Worker); opened from
// disk, the promise is rejected and says so.
import {fromBytes, toBytes} from "./bytes.js";
import {recordTrace} from "./recorder.js";

// A run is stopped as the Run panel's is, after 10 s, or after a
// megabyte of output.
const TIME_LIMIT_MS = 10000;
const OUTPUT_CAP = 1 << 20;

export function installTrace(suite) {
  const panel = document.getElementById("check-it");
  if (!panel) return;
  const own = panel.querySelector("textarea");
  const file = panel.dataset.file || "program.cpp";
  let compiler = null;
  // One command at a time: the compiler answers in order.
  let queue = Promise.resolve();

  function clang(args, files) {
    if (!compiler) compiler = new Worker("compile-worker.js", {type: "module"});
    const asked = queue.then(() => new Promise((resolve) => {
      compiler.onmessage = (e) => {
        if (!e.data.progress) resolve(e.data);
      };
      compiler.postMessage({args, files});
    }));
    queue = asked;
    return asked;
  }

  function run(wasm, input) {
    return WebAssembly.compile(wasm).then((module) => new Promise((resolve) => {
      const worker = new Worker("wasi-run.js");
      const events = [];
      let written = 0;
      const end = (how) => {
        clearTimeout(limit);
        worker.terminate();
        resolve(Object.assign({events}, how));
      };
      const limit = setTimeout(() => end({stopped: `the time limit of ${TIME_LIMIT_MS / 1000} s`}),
                               TIME_LIMIT_MS);
      worker.onmessage = (e) => {
        if (e.data.end) {
          end({status: e.data.status, trap: e.data.trap});
          return;
        }
        events.push({fd: e.data.fd, text: fromBytes(e.data.chunk)});
        if (e.data.fd !== 3 && (written += e.data.chunk.length) > OUTPUT_CAP) {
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
    const source = options.source !== undefined ? options.source : own.defaultValue;
    return recordTrace(source, input, {clang, run, file});
  };
}
