// The Check panel of a program's page: the student's own version, compiled
// in the page (compile-worker.js), run on the quick cases of the program's
// table (wasi-run.js, a Worker a run), and judged by check's own code built
// for WebAssembly (judge.js), so the report is the one check gives, shown
// as a page (report.js) and as check's text. The version is the editor's
// text; the compiler's messages are marked in the editor. How a
// version is compiled and run (the flags, the time limits, the output cap)
// is check's too, given by the judge.
//
// For tests and teachers: suite.check(source) gives a promise of the
// results in the shape of check --json (exercism's results.json, version 2).
import {fromBytes} from "./bytes.js";
import {compileSource} from "./compiler.js";
import {ask} from "./judgement.js";
import {compilerMessages, showReport} from "./report.js";

// A trap of WebAssembly, as the signal that ends a native program for
// the same fault (the numbers are Linux's). An integer division's traps
// are worded by the browser: Chromium says "divide by zero", "remainder by
// zero" (of %) and "divide result unrepresentable" (INT_MIN / -1), Firefox
// "integer divide by zero" and "integer overflow".
const DIVISION = /divide by zero|remainder by zero|divide result unrepresentable|integer overflow/;
function signalOf(trap) {
  if (/unreachable/.test(trap)) return 6;                 // abort()
  if (DIVISION.test(trap)) return 8;
  return 11;                                               // memory, or the stack
}

// One run of a case, in a Worker of its own, ended at the time limit.
function runCase(module, c, outputCap) {
  return new Promise((resolve) => {
    const worker = new Worker("wasi-run.js");
    const out = {1: [], 2: []};
    let written = 0;
    const started = performance.now();
    const text = (chunks) => chunks.map(fromBytes).join("");
    const end = (how) => {
      clearTimeout(limit);
      worker.terminate();
      resolve(Object.assign({stdout: text(out[1]), stderr: text(out[2]),
                             seconds: (performance.now() - started) / 1000,
                             timeout_ms: c.timeout_ms}, how));
    };
    const limit = setTimeout(() => end({timed_out: true}), c.timeout_ms);
    worker.onmessage = (e) => {
      if (e.data.end) {
        end(e.data.trap ? {signal: signalOf(e.data.trap)} : {status: e.data.status});
        return;
      }
      written += e.data.chunk.length;
      out[e.data.fd].push(e.data.chunk);
      if (written > outputCap) end({output_cut: true});
    };
    worker.postMessage({module, input: Uint8Array.from(c.input, (ch) => ch.charCodeAt(0) & 0xff)});
  });
}

// Text of results.json (UTF-8) as one character per byte, as the judge
// takes it.
const asBytes = (text) => fromBytes(new TextEncoder().encode(text));

export function installCheckPanel(suite, editor, stepper) {
  const panel = document.getElementById("check-it");
  if (!panel || !editor) return;
  panel.hidden = false;
  if (location.protocol === "file:") {
    panel.querySelector(".served").hidden = false;
    panel.querySelector("button.check").disabled = true;
    return;
  }
  const program = panel.dataset.program;
  const file = panel.dataset.file;
  const progress = panel.querySelector("progress");
  const state = panel.querySelector(".state");
  const view = panel.querySelector(".report-view");
  const text = panel.querySelector(".report");
  const tools = panel.querySelector(".report-tools");

  // The compiler is loaded when first asked for, and kept (compiler.js).
  const compile = (source, settings) => compileSource(file, source, settings, {
    progress: ({done, total}) => {
      if (total === undefined) return;
      progress.hidden = false;
      progress.max = total;
      progress.value = done;
      state.textContent = "loading the compiler: " + Math.round(done / 1048576) + " of " +
        Math.round(total / 1048576) + " MB";
    },
  }).finally(() => { progress.hidden = true; });

  async function check(source) {
    const settings = await ask("check_settings", program);
    const cases = settings.cases;
    const checks = Object.fromEntries(cases.map((c) => [c.name, c.checks]));
    state.textContent = "compiling";
    const compiled = await compile(source, settings);
    const head = "compiling " + file + "\n" + compiled.messages;
    const messages = compilerMessages(compiled.messages, file);
    if (!compiled.wasm) {
      const failed = await ask("compile_failed", {file, messages: compiled.messages});
      return {report: head + failed.report, results: failed.results, messages, checks};
    }
    state.textContent = "running " + cases.length + " cases";
    const wasm = await WebAssembly.compile(compiled.wasm);
    const runs = await Promise.all(cases.map((c) => runCase(wasm, c, settings.output_cap)));
    const judged = await ask("judge_runs", {program, runs, file, source,
                                            messages: compiled.messages});
    return {report: head + judged.report, results: judged.results, alike: judged.alike,
            messages, checks};
  }

  suite.check = (source) => check(source).then((checked) => checked.results);

  // A run of a case as the page shows runs: what was expected, and what
  // the version printed (how it ended is in check's account above it).
  const transcript = (test, stdout, stderr, status) => ask("transcript_html", {
    program, prompt: panel.dataset.prompt, reads: panel.dataset.reads === "true",
    input: asBytes(test.input), stdout: asBytes(stdout), stderr: asBytes(stderr),
    status: status ?? -1,
  }).then((shown) => status === null ? shown.html.replace(/<p class="end">[^<]*<\/p>\n?/, "")
                                     : shown.html);
  const transcripts = async (test) => ({
    expected: await transcript(test, test.expected, "", test.expected_exit_status),
    actual: await transcript(test, test.actual, test.stderr, test.exit_status),
  });

  const button = panel.querySelector("button.check");
  button.addEventListener("click", () => {
    button.disabled = true;
    view.replaceChildren();
    text.textContent = "";
    tools.hidden = true;
    editor.markMessages([]);
    check(editor.text()).then((checked) => {
      state.textContent = "";
      text.textContent = checked.report;
      editor.markMessages(checked.messages.filter((m) => m.severity !== "info"));
      showReport(view, {...checked, editor, transcripts,
                        stepThrough: stepper ? stepper.stepThrough : undefined});
      tools.hidden = false;
    }, (error) => {
      state.textContent = "The check could not be made: " + error;
    }).finally(() => { button.disabled = false; });
  });

  // check's own text, to read or to paste into a question to a teacher.
  const asText = tools.querySelector("button.as-text");
  asText.addEventListener("click", () => {
    const shown = asText.getAttribute("aria-pressed") !== "true";
    asText.setAttribute("aria-pressed", String(shown));
    text.hidden = !shown;
    view.hidden = shown;
  });
  tools.querySelector("button.copy").addEventListener("click", () => {
    navigator.clipboard.writeText(text.textContent).then(
      () => { state.textContent = "the report is copied"; },
      () => { state.textContent = "the report could not be copied: select it under text"; });
  });
}
