// Runs a program of the suite compiled to WebAssembly by emscripten, once.
// Its standard output and standard error are taken byte by byte, exactly
// as it writes them, up to outputCap bytes each (the program runs on).
// Each run makes a fresh instance of the program.
//
// The page's Worker and the Node launcher (tools/run-wasm.mjs) both run
// programs through these functions. They are self-contained: the page
// hands their text to a Worker.

// A run whose input comes while it runs, as at a terminal: write(bytes)
// hands input on, end() ends it. A read finds what was written so far;
// when nothing is there, the program waits (its reads are built to wait:
// tools/wasm-stdin.js) and handlers.waiting() is called, after the output
// printed before the read has been handed on. handlers.output(stream,
// bytes) gets the output as it is written (stream 1 or 2), in pieces: up
// to a line end, or what there is when the program waits or ends. done
// gives {stdout, stderr, status}, the whole output.
export function startProgram(makeProgram, outputCap, handlers) {
  const input = [];
  let next = 0;
  let inputEnded = false;
  let arrived = null;
  let ended = false;
  const streams = {1: {all: [], piece: []}, 2: {all: [], piece: []}};
  const handOn = () => {
    for (const number of [1, 2]) {
      const piece = streams[number].piece;
      if (piece.length > 0) {
        streams[number].piece = [];
        if (handlers.output) handlers.output(number, Uint8Array.from(piece));
      }
    }
  };
  // Input written, or its end: a read that waits goes on.
  const wake = () => {
    if (arrived) {
      const resolve = arrived;
      arrived = null;
      resolve();
    }
  };
  let settle;
  const done = new Promise((resolve) => { settle = resolve; });
  const end = (status) => {
    if (!ended) {
      ended = true;
      handOn();
      settle({stdout: Uint8Array.from(streams[1].all), stderr: Uint8Array.from(streams[2].all),
              status});
    }
  };
  // The C library hands over each byte as a number (a signed char).
  const into = (number) => (byte) => {
    const stream = streams[number];
    if (byte !== null && byte !== undefined && stream.all.length < outputCap) {
      stream.all.push(byte & 0xff);
      stream.piece.push(byte & 0xff);
      if ((byte & 0xff) === 10 || stream.piece.length >= 4096) handOn();
    }
  };
  // Messages of emscripten's own (an abort) come as lines of text.
  const message = (line) => new TextEncoder().encode(line + "\n").forEach(into(2));
  makeProgram({
    stdin: () => (next < input.length ? input[next++] : inputEnded ? null : undefined),
    inputArrives: () => {
      handOn();
      const promise = new Promise((resolve) => { arrived = resolve; });
      if (handlers.waiting) handlers.waiting();
      return promise;
    },
    stdout: into(1),
    stderr: into(2),
    print: message,
    printErr: message,
    // The end of the program, after the C library has flushed its
    // buffers.
    onExit: end,
    // Any ending, and a program's pause at a read that waits (main returns
    // to emscripten's runtime, which takes it for an exit, and onExit is
    // not called): only a crash ends the run here. The thrown value ends
    // main for emscripten.
    quit: (status, toThrow) => {
      if (!toThrow || toThrow.name !== "ExitStatus") end(status);
      throw toThrow;
    },
    onAbort: () => end(1),
  }).catch((error) => {
    if (!ended) {
      message(String(error));
      end(1);
    }
  });
  return {
    write: (bytes) => {
      if (!inputEnded) {
        for (const byte of bytes) input.push(byte);
        wake();
      }
    },
    end: () => {
      inputEnded = true;
      wake();
    },
    done,
  };
}

// A run on the bytes given, all there from the start and ending after the
// last; the promise gives {stdout, stderr, status}.
export function runProgram(makeProgram, input, outputCap) {
  const run = startProgram(makeProgram, outputCap, {});
  run.write(input);
  run.end();
  return run.done;
}
