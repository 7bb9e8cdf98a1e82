// The page's compiler (compile-worker.js), shared by the Check and Run
// panels: one Worker, started when first asked for and kept, so that the
// compiler is loaded once a page. It compiles one source at a time, as
// check does (the flags and the file linked beside it are check's:
// check_settings of the judge).
//
// compileSource(file, source, settings, {waits, progress}) gives a promise
// of {messages, wasm}: what the compiler printed, and the program
// (wasm32-wasip1) or null when it did not compile. With waits, its reads
// wait for input (for a run at the prompt). progress({step, done, total})
// is told each step as it comes: "compiler" or "binaryen" while that is
// fetched (done bytes of total, the sizes the gallery measured and wrote
// into the page, data-compiler-bytes and data-binaryen-bytes), then
// "compiling", and "preparing" while Binaryen's pass runs.

// One Worker for the page, though this module is bundled into more than
// one bundle of the page scripts (gallery.js, gallery-check.js,
// gallery-step.js): its state is the window's.
const shared = window.suiteCompiler ??= {worker: null, queue: Promise.resolve(), kept: {}};

// The bytes to fetch, as the page says them.
function sizes() {
  const given = document.querySelector("[data-compiler-bytes]");
  return {compiler: Number(given?.dataset.compilerBytes ?? 0),
          binaryen: Number(given?.dataset.binaryenBytes ?? 0)};
}

// A message to the Worker, once those before it are answered: a promise of
// its answer (progress is told what loads before it).
function ask(message, progress = () => {}) {
  if (!shared.worker) {
    shared.worker = new Worker("compile-worker.js", {type: "module"});
  }
  const answered = shared.queue.then(() => new Promise((done) => {
    shared.worker.onmessage = (e) => {
      if (e.data.progress) {
        progress(e.data.progress);
        // What was fetched is kept for a visit without the network (the
        // service worker, sw.js), from the step after it.
        if (e.data.progress.step === "compiling") keep("compiler");
        if (e.data.progress.step === "preparing") keep("binaryen");
      } else {
        done(e.data);
      }
    };
    shared.worker.postMessage({...message, sizes: sizes()});
  }));
  shared.queue = answered;
  return answered;
}

// The service worker is asked once to keep a group of tools; it fetches
// what did not pass through it (a first visit, before it took over: a
// Worker's fetches pass through the service worker that controlled the
// page when the Worker was made).
function keep(group) {
  if (shared.kept[group] || !navigator.serviceWorker) return;
  shared.kept[group] = true;
  navigator.serviceWorker.ready.then((registration) => {
    if (registration.active) registration.active.postMessage({keep: group});
  });
}

// clangCommand(args, files) gives a promise of {code, stdout, stderr,
// files}: any command of Clang's (the recorder's).
export const clangCommand = (args, files, progress) => ask({args, files}, progress);

// prepareCompiler(progress): the compiler fetched now, if it is not yet,
// its steps told to progress: a check starts it at the press, before the
// judge it needs first has come.
// Until the compiler is loaded, progress is told at once that its fetch
// begins.
export function prepareCompiler(progress) {
  if (!shared.loaded) progress({step: "compiler", done: 0, total: sizes().compiler});
  return ask({prepare: true}, progress).then((answer) => {
    if (answer.ready) shared.loaded = true;
    return answer;
  });
}

// The file's name says its language, as check takes it from the extension:
// a .c file is compiled as C with check's flags for C, any other as C++;
// both with the flags that trap on undefined behaviour.
export function compileSource(file, source, settings, {waits = false, progress = () => {}} = {}) {
  const c = file.endsWith(".c");
  const flags = [...(c ? settings.c_flags : settings.flags), ...(settings.trap_flags || [])];
  return ask({file, source, flags, c, extra: settings.terminal_input, waits}, progress);
}

// The name a version is compiled under: the program's, with the
// extension of the language chosen for it.
export const fileFor = (program, language) => program + (language === "c" ? ".c" : ".cpp");
