#!/usr/bin/env node
// Runs one program of the suite built for WebAssembly (the wasm preset) as
// a command: the process's standard input is its input, what it writes
// goes to this process's standard output and error, byte for byte, and its
// exit status is this process's. The launcher of the wasm test preset.
//
//   echo 97 | node tools/run-wasm.mjs build/wasm/bin/prime_by_trial.js
//
// As in the gallery's Run panel, the whole input is read first (at a
// keyboard: end it with Ctrl-D), then the program runs.
import fs from "node:fs";
import path from "node:path";
import {createRequire} from "node:module";

import {runProgram} from "./gallery/web/run-program.js";

const require = createRequire(import.meta.url);

// A pause that blocks, for a descriptor that is not ready yet.
function pause() {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
}

function readAll(fd) {
  const chunks = [];
  const buffer = Buffer.alloc(1 << 16);
  for (;;) {
    let n;
    try {
      n = fs.readSync(fd, buffer);
    } catch (error) {
      if (error.code === "EAGAIN") {
        pause();
        continue;
      }
      if (error.code === "EOF" || error.code === "EBADF") break;
      throw error;
    }
    if (n === 0) break;
    chunks.push(Buffer.from(buffer.subarray(0, n)));
  }
  return new Uint8Array(Buffer.concat(chunks));
}

function writeAll(fd, bytes) {
  for (let at = 0; at < bytes.length;) {
    try {
      at += fs.writeSync(fd, bytes, at);
    } catch (error) {
      if (error.code !== "EAGAIN") throw error;
      pause();
    }
  }
}

if (process.argv.length !== 3) {
  process.stderr.write("usage: run-wasm.mjs PROGRAM.js\n");
  process.exit(2);
}
const makeProgram = require(path.resolve(process.argv[2]));
// Its output is not cut here: the runner that started this command caps it.
const run = await runProgram(makeProgram, readAll(0), Infinity);
writeAll(1, run.stdout);
writeAll(2, run.stderr);
process.exitCode = run.status;
