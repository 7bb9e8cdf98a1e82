// A Worker that holds the compiler of the Check panel: Clang and LLD built
// for WebAssembly (the npm package @yowasp/clang, copied into compiler/ of
// the gallery), loaded once and kept for the next check. A module Worker:
// it needs the gallery served over HTTP.
//
// Message in: {file, source, flags, extra, waits}: extra is a source
// compiled and linked beside the student's (check-terminal-input.cpp);
// with waits, the program's reads are made to wait for input that has not
// come yet (Binaryen's asyncify pass, for the Run panel: wasi-run.js).
// Messages out: {progress: [done, total]} while the compiler is fetched,
// {preparing: true} while Binaryen is loaded, then {messages, wasm}: what
// the compiler printed, and the program (wasm32-wasip1) or null when it
// did not compile.
import {runClang} from "./compiler/bundle.js";
import {WASI_FLAGS} from "./wasi-flags.js";

// Binaryen (the npm package binaryen, copied into binaryen/ of the
// gallery: 15 MB), loaded when a run first needs it, and kept.
let binaryen = null;

// The program, its reads made to wait: asyncify instruments every
// function that can reach fd_read of WASI (through an indirect call too,
// as the C library's reads go), so that the runner can unwind the stack
// at a read and rewind it when the input comes.
async function readsThatWait(wasm) {
  if (!binaryen) {
    postMessage({preparing: true});
    binaryen = (await import("./binaryen/index.js")).default;
  }
  const module = binaryen.readBinary(wasm);
  try {
    binaryen.setOptimizeLevel(2);
    binaryen.setPassArgument("asyncify-imports", "wasi_snapshot_preview1.fd_read");
    module.runPasses(["asyncify"]);
    return module.emitBinary();
  } finally {
    module.dispose();
  }
}

// Or message in: {args, files}: any command of Clang's (the recorder's,
// recorder.js); out: {code, stdout, stderr, files}.
async function command({args, files}) {
  const decoder = new TextDecoder();
  let stdout = "";
  let stderr = "";
  const fetchProgress = ({doneLength, totalLength}) =>
    postMessage({progress: [doneLength, totalLength]});
  try {
    const made = await runClang(args, files, {
      stdout: (b) => { if (b) stdout += decoder.decode(b, {stream: true}); },
      stderr: (b) => { if (b) stderr += decoder.decode(b, {stream: true}); },
      fetchProgress});
    postMessage({code: 0, stdout, stderr, files: made});
  } catch (error) {
    postMessage({code: error.code ?? 1, stdout,
                 stderr: stderr + (error.code === undefined ? String(error) : "")});
  }
}

onmessage = async (e) => {
  if (e.data.args) {
    await command(e.data);
    return;
  }
  const {file, source, flags, extra, waits} = e.data;
  const extraFile = "check-terminal-input.cpp";
  const decoder = new TextDecoder();
  let messages = "";
  const collect = (bytes) => {
    if (bytes) messages += decoder.decode(bytes, {stream: true});
  };
  const fetchProgress = ({doneLength, totalLength}) =>
    postMessage({progress: [doneLength, totalLength]});
  try {
    const files = await runClang(
      ["clang++", ...flags, ...WASI_FLAGS, file, extraFile, "-o", "program.wasm"],
      {[file]: source, [extraFile]: extra}, {stdout: collect, stderr: collect, fetchProgress});
    const wasm = files["program.wasm"];
    postMessage({messages, wasm: waits ? await readsThatWait(wasm) : wasm});
  } catch (error) {
    // The compiler's own exit (a compile error) carries its code.
    if (error.code === undefined) messages += String(error) + "\n";
    postMessage({messages, wasm: null});
  }
};
