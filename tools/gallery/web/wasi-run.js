// A Worker that runs a program compiled by the Check panel (wasm32-wasip1)
// once: the few calls of WASI that a console program makes, answered here.
// Standard input is the bytes given, all there from the start; what the
// program writes is posted as it writes it, so that a run stopped at its
// time limit keeps its output so far. Standard output is a terminal to the
// C library (a character device that cannot seek), which then writes out
// each line as it ends, as at a keyboard and as check's runs do.
//
// Message in: {module: WebAssembly.Module, input: Uint8Array, trace}: with
// trace, descriptor 3 is open for writing too (the recorder's steps,
// recorder.js), apart from the program's standard output and error.
// Messages out: {fd, chunk} for each write, then {end: true, status, trap}:
// the exit status, or what stopped the program (a trap of WebAssembly).
"use strict";

const SUCCESS = 0;
const BADF = 8;
const NOSYS = 52;
const SPIPE = 70;
const CHARACTER_DEVICE = 2;
const RIGHT_SEEK = 1n << 2n;
const RIGHT_TELL = 1n << 5n;

class Exit {
  constructor(code) {
    this.code = code;
  }
}

onmessage = (e) => {
  const {module, input, trace} = e.data;
  let memory = null;
  let next = 0;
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
        if (length > 0) postMessage({fd, chunk: bytes().slice(address, address + length)});
        total += length;
      }
      view().setUint32(written, total, true);
      return SUCCESS;
    },
    fd_read(fd, iovs, count, read) {
      if (fd !== 0) return BADF;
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

  WebAssembly.instantiate(module, {wasi_snapshot_preview1: wasi}).then((instance) => {
    memory = instance.exports.memory;
    let status = 0;
    let trap = "";
    try {
      instance.exports._start();
    } catch (error) {
      if (error instanceof Exit) status = error.code;
      else trap = String(error && error.message ? error.message : error);
    }
    postMessage({end: true, status, trap});
  }, (error) => postMessage({end: true, status: 1, trap: String(error)}));
};
