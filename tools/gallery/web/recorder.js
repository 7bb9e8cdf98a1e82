// The page's recorder: a trace of a program's run, line by line, in the
// stepper's format (the JSON that tools/gallery/trace.py writes with GDB),
// made with the Check panel's Clang instead of GDB, so that it runs in the
// page on any source and any input.
//
// 1. Clang describes the source (-ast-dump=json): its functions, lambdas,
//    statements and variables, each with its place in the text.
// 2. A call that records a step is put before each statement (and at each
//    test of a loop, and at each closing brace a function leaves by); the
//    C++ side (recorder-runtime.js) writes each step's values, as GDB
//    prints them, to descriptor 3.
// 3. That source is compiled to WASI and run by the page's WASI layer
//    (wasi-run.js), which keeps descriptor 3 apart from the program's own
//    standard output and error: these stay byte for byte the program's.
//
// Where GDB stops is where the code of a line begins; the recorder steps
// the same way: a declaration without a value has no step, nor has a
// lambda without captures; a lambda with captures is made at its closing
// brace; two statements on one line are one step. Variables: those of every
// scope around the line, in order of declaration, a variable whose
// declaration has not yet run without a value (not yet defined), as has one
// declared without a value until a statement that names it has run (its
// memory may not be read before). A struct of the source's own top level
// is shown as its fields, a std::array as an array; a value the recorder
// cannot show (another struct, a pointer other than to characters) says so.
import {fromBytes, toBytes} from "./bytes.js";
import {instrument} from "./recorder-instrument.js";
import {RUNTIME} from "./recorder-runtime.js";
import {WASI_FLAGS} from "./wasi-flags.js";
import {describedSource, astArguments, parseDumps, shiftOffsets} from "./recorder-source.js";

export const MOST_STEPS = 1000;

// The trace from what the run wrote: its steps (one JSON line each on
// descriptor 3) among its standard output, in the order written.
export function assemble(events, steps, most = MOST_STEPS) {
  const shown = [];
  let beyond = 0;
  let output = "";
  let pending = "";
  const frames = new Map();
  for (const event of events) {
    if (event.fd === 1) {
      output += event.text;
      continue;
    }
    if (event.fd !== 3) continue;
    pending += event.text;
    let newline;
    while ((newline = pending.indexOf("\n")) >= 0) {
      const record = JSON.parse(pending.slice(0, newline));
      pending = pending.slice(newline + 1);
      if (record.b !== undefined) {
        beyond = record.b < 0 ? -1 : beyond + 1;
        continue;
      }
      if (shown.length >= most) continue;
      const step = steps[record.s];
      let k = 0;
      const variables = step.variables.map((v) => {
        if (!v.shown) return {name: v.name};
        const value = record.v[k++];
        // Declared without a value and not yet set: its memory is not read.
        return value === null ? {name: v.name, unset: true} : {name: v.name, value};
      });
      // What changed since this frame's step before (trace.py's rule).
      const known = frames.get(record.d);
      const previous = known && known.frame === record.f ? known.values : null;
      const current = new Map(variables.map((v) => [v.name, v.value]));
      const changed = previous === null ? [] : [...current].filter(([name, value]) =>
        value !== undefined && JSON.stringify(previous.get(name)) !== JSON.stringify(value)).map(([name]) => name);
      frames.set(record.d, {frame: record.f, values: current});
      shown.push({line: step.line, function: step.function, variables, changed, output});
    }
  }
  return {steps: shown, beyond, output};
}

export const RUNTIME_FILE = "recorder-runtime.hpp";

// The compile of the instrumented source: with the flags of a student's
// version (flags: the judge's check_settings), but unoptimised and without
// warnings, as the traced programs are built, and with WASI's needs.
export const compileArguments = (file, flags) => ["clang++", ...flags, "-O0", "-w",
  ...WASI_FLAGS, "-include", RUNTIME_FILE, file, "-o", "program.wasm"];

// A run of the instrumented program in the page's WASI layer (wasi-run.js,
// a Worker in the page, a worker thread under Node): startWorker(listen)
// starts one whose messages listen is told, and gives {post(message),
// terminate()}. The run is stopped at timeLimitMs, or past outputCap bytes
// of the program's output. Gives {events: [{fd, text}], status, trap,
// stopped}: what it wrote, descriptor by descriptor, in order.
export function runInWasi(startWorker, wasm, input, {timeLimitMs, outputCap}) {
  return WebAssembly.compile(wasm).then((module) => new Promise((resolve) => {
    const events = [];
    let written = 0;
    let worker = null;
    const end = (how) => {
      clearTimeout(limit);
      worker.terminate();
      resolve(Object.assign({events}, how));
    };
    const limit = setTimeout(() => end({stopped: `the time limit of ${timeLimitMs / 1000} s`}),
                             timeLimitMs);
    worker = startWorker((m) => {
      if (m.end) {
        end({status: m.status, trap: m.trap});
        return;
      }
      events.push({fd: m.fd, text: fromBytes(m.chunk)});
      if (m.fd !== 3 && (written += m.chunk.length) > outputCap) end({stopped: "the output cap"});
    });
    worker.post({module, input: toBytes(input), trace: true});
  }));
}

// Records a run: clang(args, files) gives {code, stdout, stderr, files};
// run(wasm, input) gives {events: [{fd, text}], status, trap, stopped};
// flags are those a student's version is compiled with.
export async function recordTrace(source, input, {clang, run, flags, file = "program.cpp"}) {
  const described = describedSource(source);
  const dumped = await clang(astArguments(file, flags), {[file]: described.text});
  if (dumped.code !== 0) return {error: "the source does not compile", messages: dumped.stderr};
  const dumps = parseDumps(dumped.stdout);
  shiftOffsets(dumps, described.shift);
  const made = instrument(source, dumps);
  const compiled = await clang(compileArguments(file, flags),
                               {[file]: made.text, [RUNTIME_FILE]: RUNTIME});
  if (!compiled.files || !compiled.files["program.wasm"]) {
    return {error: "the recorder could not build this source", messages: compiled.stderr};
  }
  const ran = await run(compiled.files["program.wasm"], input);
  const trace = assemble(ran.events, made.steps);
  if (made.notShown.length) trace.not_shown = made.notShown;
  if (ran.stopped) trace.stopped = ran.stopped;
  trace.status = ran.status;
  if (ran.trap) trace.trap = ran.trap;
  return trace;
}
