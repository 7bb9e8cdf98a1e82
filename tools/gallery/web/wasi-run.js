// A Worker that runs a program compiled in the page (wasm32-wasip1) once:
// the few calls of WASI that a console program makes, answered here. What
// the program writes is posted as it writes it, so that a run stopped (at
// its time limit, or by the student) keeps its output so far. Standard
// output is a terminal to the C library (a character device that cannot
// seek), which then writes out each line as it ends, as at a keyboard and
// as check's runs do.
//
// Two ways to run, by the first message:
//   {module: WebAssembly.Module, input: Uint8Array}: standard input is the
//     bytes given, all there from the start (the Check panel's cases);
//   {module, waits: true, outputCap}: a run at the prompt (the Run panel).
//     The module's reads are made to wait (Binaryen's asyncify pass, with
//     fd_read as its import: compile-worker.js); input comes while it runs,
//     in messages {write: Uint8Array} and {end: true}. A read that finds
//     no input unwinds the program's stack into a buffer of its memory,
//     {waiting: true} is posted, and the next input rewinds it to the
//     read, which goes on. At most outputCap bytes of each stream are
//     posted; the program runs on.
// Either way, with trace, descriptor 3 is open for writing too (the
// recorder's steps, recorder.js), apart from the program's standard
// output and error.
// Messages out: {fd, chunk} for each write, then {end: true, status, trap,
// trapped_in}: the exit status, or what stopped the program (a trap of
// WebAssembly) and the function of the program's that trapped, by its
// name in the module (its name section), when the trap's stack says it.
"use strict";

const SUCCESS = 0;
const BADF = 8;
const NOSYS = 52;
const SPIPE = 70;
const CHARACTER_DEVICE = 2;
const RIGHT_SEEK = 1n << 2n;
const RIGHT_TELL = 1n << 5n;
const PAGE = 65536;
// The state asyncify_get_state gives while the stack unwinds.
const UNWINDING = 1;

class Exit {
  constructor(code) {
    this.code = code;
  }
}

let run = null;
onmessage = (e) => {
  if (run) run(e.data);
  else run = start(e.data);
};

// Starts the program; gives what takes the messages that follow (input).
function start({module, input: given, waits, outputCap, trace}) {
  let memory = null;
  let exports = null;
  let input = given || new Uint8Array(0);
  let next = 0;
  let inputEnded = !waits;
  // The buffer of a waiting read's stack (a page of its own, added to the
  // program's memory before it starts): its first two words are where the
  // saved stack goes next and where it ends.
  let stack = 0;
  let rewinding = false;
  const posted = {1: 0, 2: 0, 3: 0};
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);
  // The buffers of an iovec array: [address, length] pairs.
  const buffers = (iovs, count) => Array.from({length: count}, (_, i) =>
    [view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)]);

  const calls = {
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2 && !(trace && fd === 3)) return BADF;
      let total = 0;
      for (const [address, length] of buffers(iovs, count)) {
        const shown = waits ? Math.min(length, outputCap - posted[fd]) : length;
        if (shown > 0) postMessage({fd, chunk: bytes().slice(address, address + shown)});
        posted[fd] += shown;
        total += length;
      }
      view().setUint32(written, total, true);
      return SUCCESS;
    },
    fd_read(fd, iovs, count, read) {
      if (fd !== 0) return BADF;
      if (rewinding) {
        // Back at the read that waited: it goes on with the input now there.
        exports.asyncify_stop_rewind();
        rewinding = false;
      } else if (next === input.length && !inputEnded) {
        // No input yet: the program's stack unwinds to _start, which
        // returns; the read is made again when input comes.
        view().setUint32(stack, stack + 8, true);
        view().setUint32(stack + 4, stack + PAGE, true);
        exports.asyncify_start_unwind(stack);
        return SUCCESS;
      }
      let total = 0;
      for (const [address, length] of buffers(iovs, count)) {
        const n = Math.min(length, input.length - next);
        bytes().set(input.subarray(next, next + n), address);
        next += n;
        total += n;
      }
      view().setUint32(read, total, true);
      return SUCCESS;
    },
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return BADF;
      bytes().fill(0, stat, stat + 24);
      view().setUint8(stat, CHARACTER_DEVICE);
      const rights = ~(RIGHT_SEEK | RIGHT_TELL) & 0xffffffffffffffffn;
      view().setBigUint64(stat + 8, rights, true);
      view().setBigUint64(stat + 16, rights, true);
      return SUCCESS;
    },
    fd_close: () => SUCCESS,
    fd_seek: () => SPIPE,
    fd_prestat_get: () => BADF,
    proc_exit(code) {
      throw new Exit(code);
    },
    args_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return SUCCESS;
    },
    args_get: () => SUCCESS,
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return SUCCESS;
    },
    environ_get: () => SUCCESS,
    clock_time_get(id, precision, time) {
      view().setBigUint64(time, BigInt(Math.round(performance.now() * 1e6)), true);
      return SUCCESS;
    },
    random_get(address, length) {
      crypto.getRandomValues(bytes().subarray(address, address + length));
      return SUCCESS;
    },
    sched_yield: () => SUCCESS,
  };
  // Any other call of WASI: not available to a console program here.
  const wasi = new Proxy(calls, {get: (known, name) => known[name] || (() => NOSYS)});

  const finish = (status, trap, trappedIn = "") => {
    postMessage({end: true, status, trap, trapped_in: trappedIn});
    run = () => {};
  };
  // "    at program.wasm.abort (wasm://wasm/program.wasm-1a2b:wasm-function[14]:0x894)":
  // the function nearest the trap, by its name without the module's
  // (main is __original_main in a WASI module).
  const trappedIn = (error) => {
    const frame = /\n\s*at ([^ (]+) \(wasm:/.exec(String(error && error.stack));
    const name = frame ? frame[1].slice(frame[1].lastIndexOf(".") + 1).replace(/^\$/, "") : "";
    return name === "__original_main" ? "main" : name;
  };
  // Runs the program from its start, or on from the read that waited;
  // whether it waits for input now.
  const go = () => {
    try {
      exports._start();
    } catch (error) {
      if (error instanceof Exit) finish(error.code, "");
      else finish(0, String(error && error.message ? error.message : error), trappedIn(error));
      return false;
    }
    if (waits && exports.asyncify_get_state() === UNWINDING) {
      exports.asyncify_stop_unwind();
      postMessage({waiting: true});
      return true;
    }
    finish(0, "");
    return false;
  };
  let waiting = false;
  WebAssembly.instantiate(module, {wasi_snapshot_preview1: wasi}).then((instance) => {
    exports = instance.exports;
    memory = exports.memory;
    if (waits) stack = memory.grow(1) * PAGE;
    waiting = go();
  }, (error) => finish(1, String(error)));

  // Input, or its end: a read that waits goes on.
  return (message) => {
    if (message.write) {
      const more = new Uint8Array(input.length - next + message.write.length);
      more.set(input.subarray(next));
      more.set(message.write, input.length - next);
      input = more;
      next = 0;
    } else if (message.end) {
      inputEnded = true;
    }
    if (waiting) {
      exports.asyncify_start_rewind(stack);
      rewinding = true;
      waiting = go();
    }
  };
}
