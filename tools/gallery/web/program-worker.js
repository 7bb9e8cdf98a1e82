// A run of the page's program in a Worker of its own, so that the page
// keeps answering during a long loop and a run can be stopped. The Worker
// is made from text (a Worker from a file:// address is refused): the
// program's code (programs/NAME.js sets programCode) and startProgram.
//
// startRun(program, outputCap, handlers) gives {write(bytes), end(),
// stop(), done}: write and end hand input on (startProgram's); handlers
// get the output as it is printed (output(stream, bytes)) and each time the
// program waits for input (waiting()); done gives {stdout, stderr,
// status}, or null once stop() has ended the run.
import {startProgram} from "./run-program.js";

export function startRun(program, outputCap, handlers) {
  const code = programCode + "\nconst startProgram = " + startProgram.toString() + ";\n" +
    "const run = startProgram(self[" + JSON.stringify(program) + "], " + outputCap + ", {\n" +
    "  output: (stream, bytes) => postMessage({output: stream, bytes}),\n" +
    "  waiting: () => postMessage({waiting: true}),\n" +
    "});\n" +
    "run.done.then((done) => postMessage({done}));\n" +
    "onmessage = (e) => (e.data.end ? run.end() : run.write(e.data.write));\n";
  const url = URL.createObjectURL(new Blob([code], {type: "text/javascript"}));
  const worker = new Worker(url);
  let settle;
  const done = new Promise((resolve) => { settle = resolve; });
  let over = false;
  worker.onmessage = (e) => {
    if (over) return;
    if (e.data.done) settle(e.data.done);
    else if (e.data.waiting) handlers.waiting?.();
    else handlers.output?.(e.data.output, e.data.bytes);
  };
  worker.onerror = (e) => settle({stdout: new Uint8Array(0),
                                  stderr: new TextEncoder().encode(e.message + "\n"), status: 1});
  done.then(() => {
    over = true;
    worker.terminate();
    URL.revokeObjectURL(url);
  });
  return {
    write: (bytes) => worker.postMessage({write: bytes}),
    end: () => worker.postMessage({end: true}),
    stop: () => settle(null),
    done,
  };
}
