// The page's compiler (compile-worker.js), shared by the Check and Run
// panels: one Worker, started when first asked for and kept, so that the
// compiler is loaded once a page. It compiles one source at a time, as
// check does (the flags and the file linked beside it are check's:
// check_settings of the judge).
//
// compileSource(file, source, settings, {waits, progress}) gives a promise
// of {messages, wasm}: what the compiler printed, and the program
// (wasm32-wasip1) or null when it did not compile. With waits, its reads
// wait for input (for a run at the prompt). progress(what) is told what
// is loading: {done, total} bytes of the compiler, or {preparing: true}
// while Binaryen is loaded for the first run.

let compiler = null;
let queue = Promise.resolve();

// A message to the Worker, once those before it are answered: a promise of
// its answer (progress is told what loads before it).
function ask(message, progress = () => {}) {
  if (!compiler) compiler = new Worker("compile-worker.js", {type: "module"});
  const answered = queue.then(() => new Promise((done) => {
    compiler.onmessage = (e) => {
      if (e.data.progress) {
        const [loaded, total] = e.data.progress;
        progress({done: loaded, total});
      } else if (e.data.preparing) {
        progress({preparing: true});
      } else {
        done(e.data);
      }
    };
    compiler.postMessage(message);
  }));
  queue = answered;
  return answered;
}

// clangCommand(args, files) gives a promise of {code, stdout, stderr,
// files}: any command of Clang's (the recorder's).
export const clangCommand = (args, files) => ask({args, files});

export function compileSource(file, source, settings, {waits = false, progress = () => {}} = {}) {
  return ask({file, source, flags: settings.flags, extra: settings.terminal_input, waits},
             progress);
}
