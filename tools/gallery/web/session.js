// suite.start(options), for tests and teachers: a run at the prompt, as at
// a terminal, of the page's program or of a student's source. It gives a
// session:
//   await session.read()  the standard output printed since the last
//                         read(), once the program waits for input or has
//                         ended;
//   session.write(text)   hands it input;
//   session.end()         ends the input;
//   session.stop()        ends the run (done then gives null);
//   await session.done    {stdout, stderr, status}, as suite.run gives.
// A source that does not compile fails done and read() with the compiler's
// messages.
// Text is strings of one character per byte (codes 0 to 255).
import {fromBytes, toBytes} from "./bytes.js";

// A session of the run that begin(handlers) starts (startRun of
// program-worker.js, or startOwnRun of own-run.js).
export function startSession(begin) {
  let printed = "";
  // Whether the program waits for input that has not been written yet,
  // or has ended: a read() gives what was printed then.
  let resting = false;
  let over = false;
  let reader = null;
  const answer = () => {
    if (resting && reader) {
      const resolve = reader;
      reader = null;
      const text = printed;
      printed = "";
      resolve(text);
    }
  };
  const run = begin({
    output: (stream, bytes) => {
      if (stream === 1) printed += fromBytes(bytes);
    },
    waiting: () => {
      resting = true;
      answer();
    },
  });
  const done = run.done.then((ended) => {
    over = true;
    resting = true;
    answer();
    return ended && {stdout: fromBytes(ended.stdout), stderr: fromBytes(ended.stderr),
                     status: ended.status};
  });
  return {
    // A run that could not start (a source that does not compile) fails
    // the read as it fails done.
    read: () => Promise.race([new Promise((resolve) => {
      reader = resolve;
      answer();
    }), done.then(() => new Promise(() => {}))]),
    write: (text) => {
      resting = over;
      run.write(toBytes(text));
    },
    end: () => {
      resting = over;
      run.end();
    },
    stop: run.stop,
    done,
  };
}
