// A Worker that holds the compiler of the Check panel: Clang and LLD built
// for WebAssembly (the npm package @yowasp/clang, in compiler/ of the
// gallery, its two large files gzipped), loaded once and kept for the next
// check. A module Worker: it needs the gallery served over HTTP.
//
// Message in: {file, source, flags, extra, waits, sizes}: extra is a
// source compiled and linked beside the student's
// (check-terminal-input.cpp); with waits, the program's reads are made to
// wait for input that has not come yet (Binaryen's asyncify pass, for the
// Run panel: wasi-run.js); sizes are the bytes to fetch of the compiler
// and of Binaryen, as the gallery measured them ({compiler, binaryen}).
// Or message in: {prepare: true, sizes}: the compiler loaded, if it is
// not yet; out: {ready}.
// Messages out: {progress: {step, done, total}}: step "compiler" or
// "binaryen" while that is fetched (done bytes of total, from the first
// byte), "compiling", "preparing" (Binaryen's pass); then {messages,
// wasm}: what the compiler printed, and the program (wasm32-wasip1) or
// null when it did not compile.
import {WASI_FLAGS} from "./wasi-flags.js";

const say = (progress) => postMessage({progress});

// The Worker's own fetch, before the compiler's module is given another.
const fetchFromNetwork = self.fetch.bind(self);

// A fetched file's bytes as they arrive, each chunk counted (counted(n)),
// and unpacked when they are gzip's: a host that compresses by itself
// (Content-Encoding) hands the Worker the file already unpacked, and then
// the bytes are taken as they come.
async function arriving(url, counted) {
  const response = await fetchFromNetwork(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const reader = response.body.getReader();
  let first = await reader.read();
  // The test of gzip's two magic bytes needs both.
  while (!first.done && first.value.length < 2) {
    const more = await reader.read();
    if (more.done) break;
    const joined = new Uint8Array(first.value.length + more.value.length);
    joined.set(first.value);
    joined.set(more.value, first.value.length);
    first = {done: false, value: joined};
  }
  const head = first.done ? new Uint8Array(0) : first.value;
  const gzipped = head[0] === 0x1f && head[1] === 0x8b;
  const stream = new ReadableStream({
    start(controller) {
      if (head.length > 0) {
        counted(head.length);
        controller.enqueue(head);
      }
      if (first.done) controller.close();
    },
    async pull(controller) {
      const {done, value} = await reader.read();
      if (done) {
        controller.close();
      } else {
        counted(value.length);
        controller.enqueue(value);
      }
    },
    cancel: (reason) => reader.cancel(reason),
  });
  return gzipped ? stream.pipeThrough(new DecompressionStream("gzip")) : stream;
}

// The bytes fetched of a step, told to the page as they arrive.
function counter(step, total) {
  let done = 0;
  say({step, done, total});
  return (n) => {
    done += n;
    say({step, done, total});
  };
}

// An ES module fetched as text (counted) and imported from a Blob, with
// import.meta.url its own address, so that what it fetches beside itself
// is found where it lies.
async function moduleOf(url, counted) {
  const address = new URL(url, self.location.href).href;
  const text = await new Response(await arriving(address, counted)).text();
  const blob = new Blob([text.replaceAll("import.meta.url", JSON.stringify(address))],
                        {type: "text/javascript"});
  const made = URL.createObjectURL(blob);
  try {
    return await import(made);
  } finally {
    URL.revokeObjectURL(made);
  }
}

// The compiler, fetched and compiled at its first use, and kept: its
// module (compiler/bundle.js) and everything it fetches (its WebAssembly
// modules and its resources) are counted from the first byte, before its
// first call (the driver's -### pass) asks for any of them. The module
// fetches with fetch as it finds it when it is loaded: that fetch takes
// the gzipped files for the names it asks for.
let compiler = null;
function loadCompiler(sizes) {
  if (!compiler) {
    compiler = (async () => {
      const counted = counter("compiler", sizes.compiler);
      const plain = self.fetch;
      self.fetch = async (input, init) => {
        const url = new URL(input instanceof Request ? input.url : input, self.location.href);
        if (!/\/compiler\/[^/]+$/.test(url.pathname)) return fetchFromNetwork(input, init);
        const packed = /\/(llvm\.core\.wasm|llvm-resources\.tar)$/.test(url.pathname);
        const body = await arriving(packed ? url.href + ".gz" : url.href, counted);
        return new Response(body, {headers: {"Content-Type": url.pathname.endsWith(".wasm")
          ? "application/wasm" : "application/octet-stream"}});
      };
      try {
        const bundle = await moduleOf("compiler/bundle.js", counted);
        await bundle.runLLVM(null, {}, {fetchProgress: () => {}});
        return bundle;
      } finally {
        self.fetch = plain;
      }
    })();
    compiler.catch(() => { compiler = null; });
  }
  return compiler;
}

// Binaryen (the npm package binaryen, gzipped in binaryen/ of the
// gallery), loaded when a run first needs it, and kept.
let binaryen = null;
function loadBinaryen(sizes) {
  if (!binaryen) {
    binaryen = moduleOf("binaryen/index.js.gz", counter("binaryen", sizes.binaryen))
      .then((module) => module.default);
    binaryen.catch(() => { binaryen = null; });
  }
  return binaryen;
}

// The program, its reads made to wait: asyncify instruments every
// function that can reach fd_read of WASI (through an indirect call too,
// as the C library's reads go), so that the runner can unwind the stack
// at a read and rewind it when the input comes.
async function readsThatWait(wasm, sizes) {
  const tools = await loadBinaryen(sizes);
  say({step: "preparing"});
  const module = tools.readBinary(wasm);
  try {
    tools.setOptimizeLevel(2);
    // The functions' names are kept: a trap says in which one it stopped.
    tools.setDebugInfo(true);
    tools.setPassArgument("asyncify-imports", "wasi_snapshot_preview1.fd_read");
    module.runPasses(["asyncify"]);
    return module.emitBinary();
  } finally {
    module.dispose();
  }
}

// Or message in: {args, files}: any command of Clang's (the recorder's,
// recorder.js); out: {code, stdout, stderr, files}.
async function command({args, files, sizes}) {
  const decoder = new TextDecoder();
  let stdout = "";
  let stderr = "";
  try {
    const {runClang} = await loadCompiler(sizes);
    say({step: "compiling"});
    const made = await runClang(args, files, {
      stdout: (b) => { if (b) stdout += decoder.decode(b, {stream: true}); },
      stderr: (b) => { if (b) stderr += decoder.decode(b, {stream: true}); }});
    postMessage({code: 0, stdout, stderr, files: made});
  } catch (error) {
    postMessage({code: error.code ?? 1, stdout,
                 stderr: stderr + (error.code === undefined ? String(error) : "")});
  }
}

onmessage = async (e) => {
  if (e.data.prepare) {
    try {
      await loadCompiler(e.data.sizes);
      postMessage({ready: true});
    } catch (error) {
      postMessage({ready: false, error: String(error)});
    }
    return;
  }
  if (e.data.args) {
    await command(e.data);
    return;
  }
  const {file, source, flags, c, extra, waits, sizes} = e.data;
  const extraFile = c ? "check-terminal-input.c" : "check-terminal-input.cpp";
  const decoder = new TextDecoder();
  let messages = "";
  const collect = (bytes) => {
    if (bytes) messages += decoder.decode(bytes, {stream: true});
  };
  try {
    const {runClang} = await loadCompiler(sizes);
    say({step: "compiling"});
    const files = await runClang(
      [c ? "clang" : "clang++", ...flags, ...WASI_FLAGS, file, extraFile, "-o", "program.wasm"],
      {[file]: source, [extraFile]: extra}, {stdout: collect, stderr: collect});
    const wasm = files["program.wasm"];
    postMessage({messages, wasm: waits ? await readsThatWait(wasm, sizes) : wasm});
  } catch (error) {
    // The compiler's own exit (a compile error) carries its code.
    if (error.code === undefined) messages += String(error) + "\n";
    postMessage({messages, wasm: null});
  }
};
