#!/usr/bin/env node
// The page's recorder (web/recorder.js) under Node, with the same compiler
// (npm @yowasp/clang) and the same WASI layer (web/wasi-run.js, in a
// worker thread): a trace in the stepper's format, as suite.trace gives it
// in the page. For the tests, which compare it with GDB's (trace.py).
//
//   node tools/gallery/record.mjs COMPILER_DIR JOBS.json
//
// JOBS.json: [{source: FILE, input: TEXT, flags: [...], json: FILE}, ...]:
// flags are a student's version's (the tables' JSON gives them); each trace
// is written to its json file; the compiler is loaded once for all.
import fs from "node:fs";
import path from "node:path";
import {Worker} from "node:worker_threads";
import {fileURLToPath} from "node:url";

import {recordTrace, runInWasi} from "./web/recorder.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const [compilerDir, jobsFile] = process.argv.slice(2);
const {runClang} = await import(path.resolve(compilerDir, "bundle.js"));

async function clang(args, files) {
  const decoder = new TextDecoder();
  let stdout = "";
  let stderr = "";
  try {
    const made = await runClang(args, files, {
      stdout: (b) => { if (b) stdout += decoder.decode(b, {stream: true}); },
      stderr: (b) => { if (b) stderr += decoder.decode(b, {stream: true}); },
    });
    return {code: 0, stdout, stderr, files: made};
  } catch (error) {
    return {code: error.code ?? 1, stdout, stderr: stderr + (error.code === undefined ? String(error) : "")};
  }
}

// wasi-run.js is a Worker of the page's: here its onmessage and
// postMessage are a worker thread's.
const SHIM = `
const {parentPort} = require("node:worker_threads");
globalThis.postMessage = (m) => parentPort.postMessage(m);
globalThis.onmessage = null;
parentPort.once("message", (data) => globalThis.onmessage({data}));
require("node:vm").runInThisContext(require("node:fs").readFileSync(${JSON.stringify(path.join(here, "web", "wasi-run.js"))}, "utf8"));
`;

// Bounds of the tests' runs, only so that none can hang them (every case
// they record ends in well under a second, printing a few lines).
const LIMITS = {timeLimitMs: 60000, outputCap: 16 << 20};

export function run(wasm, input) {
  return runInWasi((listen) => {
    const worker = new Worker(SHIM, {eval: true});
    worker.on("message", listen);
    return {post: (message) => worker.postMessage(message), terminate: () => worker.terminate()};
  }, wasm, input, LIMITS);
}

const jobs = JSON.parse(fs.readFileSync(jobsFile, "utf8"));
for (const job of jobs) {
  const started = performance.now();
  const trace = await recordTrace(fs.readFileSync(job.source, "utf8"), job.input,
                                  {clang, run, flags: job.flags});
  fs.writeFileSync(job.json, JSON.stringify(trace));
  process.stderr.write(`${path.basename(job.source)}: ${trace.error || trace.steps.length + " steps"} ` +
                       `in ${Math.round(performance.now() - started)} ms\n`);
  if (trace.error) process.stderr.write(trace.messages + "\n");
}
