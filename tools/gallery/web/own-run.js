// A run at the prompt of a student's own version: the program compiled in
// the page (compiler.js, its reads made to wait), run in a Worker of its
// own by the page's WASI layer (wasi-run.js), so that the page keeps
// answering during a long loop and a run can be stopped.
//
// startOwnRun(compiled, outputCap, handlers), given a promise of the
// program (a WebAssembly.Module), gives at once what startRun of
// program-worker.js gives for the suite's program, so that the terminal
// and suite.start take either: {write(bytes), end(), stop(), done}; input
// written before the program is there waits for it. handlers get the
// output as it is printed (output(stream, bytes)) and each time the
// program waits for input (waiting()); done gives {stdout, stderr,
// status}, or null once stop() has ended the run, and fails as compiled
// fails. A trap of WebAssembly (a crash) ends the run as emscripten's
// runtime ends the suite's program on an abort: its message on standard
// error, status 1.
import {trappedOnUndefinedBehaviour} from "./traps.js";
import {fill, tr} from "./words.js";

export function startOwnRun(compiled, outputCap, handlers) {
  let worker = null;
  const queued = [];  // messages for the Worker before it is there
  const send = (message) => (worker ? worker.postMessage(message) : queued.push(message));
  const out = {1: [], 2: []};
  let settle;
  let fail;
  const done = new Promise((resolve, reject) => {
    settle = resolve;
    fail = reject;
  });
  let over = false;
  const joined = (chunks) => {
    const all = new Uint8Array(chunks.reduce((n, chunk) => n + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
      all.set(chunk, at);
      at += chunk.length;
    }
    return all;
  };
  const onmessage = (e) => {
    if (over) return;
    if (e.data.end) {
      if (e.data.trap) {
        const said = trappedOnUndefinedBehaviour(e.data.trap, e.data.trapped_in)
          ? fill(tr("undefined behaviour: a check stopped the program in {}"), e.data.trapped_in)
          : e.data.trap;
        out[2].push(new TextEncoder().encode(said + "\n"));
      }
      settle({stdout: joined(out[1]), stderr: joined(out[2]),
              status: e.data.trap ? 1 : e.data.status});
    } else if (e.data.waiting) {
      handlers.waiting?.();
    } else {
      out[e.data.fd].push(e.data.chunk);
      handlers.output?.(e.data.fd, e.data.chunk);
    }
  };
  const onerror = (e) => settle({stdout: joined(out[1]),
                                 stderr: new TextEncoder().encode(e.message + "\n"), status: 1});
  compiled.then((module) => {
    if (over) return;
    worker = new Worker("wasi-run.js");
    worker.onmessage = onmessage;
    worker.onerror = onerror;
    worker.postMessage({module, waits: true, outputCap});
    for (const message of queued) worker.postMessage(message);
  }, fail);
  const ended = () => {
    over = true;
    if (worker) worker.terminate();
  };
  done.then(ended, ended);
  return {
    write: (bytes) => send({write: bytes}),
    end: () => send({end: true}),
    stop: () => settle(null),
    done,
  };
}
