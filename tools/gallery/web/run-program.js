// Runs a program of the suite compiled to WebAssembly by emscripten, once.
// Its standard input is the bytes given, all there from the start and
// ending after the last; its standard output and standard error are taken
// byte by byte, exactly as it writes them, up to outputCap bytes each (the
// program runs on); the promise gives both with the exit status. Each run
// makes a fresh instance of the program.
//
// The page's Worker and the Node launcher (tools/run-wasm.mjs) both run
// programs through it. The function is self-contained: the page hands its
// text to a Worker.
export function runProgram(makeProgram, input, outputCap) {
  return new Promise((resolve) => {
    const stdout = [];
    const stderr = [];
    let next = 0;
    let ended = false;
    const end = (status) => {
      if (!ended) {
        ended = true;
        resolve({stdout: Uint8Array.from(stdout), stderr: Uint8Array.from(stderr), status});
      }
    };
    // The C library hands over each byte as a number (a signed char).
    const into = (bytes) => (byte) => {
      if (byte !== null && byte !== undefined && bytes.length < outputCap) {
        bytes.push(byte & 0xff);
      }
    };
    // Messages of emscripten's own (an abort) come as lines of text.
    const message = (line) => new TextEncoder().encode(line + "\n").forEach(into(stderr));
    makeProgram({
      stdin: () => (next < input.length ? input[next++] : null),
      stdout: into(stdout),
      stderr: into(stderr),
      print: message,
      printErr: message,
      // Every ending comes here, after the C library has flushed its
      // buffers; the thrown value ends main for emscripten.
      quit: (status, toThrow) => {
        end(status);
        throw toThrow;
      },
      onAbort: () => end(1),
    }).catch((error) => {
      if (!ended) {
        message(String(error));
        end(1);
      }
    });
  });
}
