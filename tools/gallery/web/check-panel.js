// The Check panel of a program's page: the student's own version, compiled
// in the page (compile-worker.js), run on the quick cases of the program's
// table (wasi-run.js, a Worker a run), and judged by check's own code built
// for WebAssembly (judge.js), so the report is the one check gives, shown
// as a page (report.js) and as check's text. The version is the editor's
// text; the compiler's messages are marked in the editor. How a
// version is compiled and run (the flags, the time limits, the output cap)
// is check's too, given by the judge.
//
// For tests and teachers: suite.check(source, language) gives a promise of
// the results in the shape of check --json (exercism's results.json,
// version 2); language is "c" or "c++", the editor's choice unless given.
import {fromBytes} from "./bytes.js";
import {compileSource, fileFor, prepareCompiler} from "./compiler.js";
import {ask} from "./judgement.js";
import {showSteps} from "./progress.js";
import {trappedOnUndefinedBehaviour} from "./traps.js";
import {compilerMessages, showReport} from "./report.js";
import {fill, tr, trN} from "./words.js";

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

// How a trap ended a run: undefined behaviour (traps.js), or the signal.
function endOf(trap, trappedIn) {
  if (trappedOnUndefinedBehaviour(trap, trappedIn)) {
    return {status: 1, undefined_behaviour: fill(tr(
      "a check stopped the program in {} (a signed overflow, a shift or a division out of " +
      "range, an index past an array's end, or a function that ends without its return)"),
                                                 trappedIn)};
  }
  return {signal: signalOf(trap)};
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
        end(e.data.trap ? endOf(e.data.trap, e.data.trapped_in) : {status: e.data.status});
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

// stepThrough(input), when the page has a stepper: the editor's text
// recorded on a case's input, in the Step pane.
export function installCheckPanel(suite, editor, stepThrough) {
  const panel = document.getElementById("check-it");
  if (!panel || !editor) return;
  panel.hidden = false;
  if (location.protocol === "file:") {
    panel.querySelector(".served").hidden = false;
    panel.querySelector("button.check").disabled = true;
    return;
  }
  const program = panel.dataset.program;
  // The version's file: its name says its language (editor.language()).
  const fileNow = () => fileFor(program, editor.language());
  const progress = panel.querySelector("progress");
  const state = panel.querySelector(".state");
  const view = panel.querySelector(".report-view");
  const text = panel.querySelector(".report");
  const tools = panel.querySelector(".report-tools");

  // The compiler is loaded when first asked for, and kept (compiler.js).
  const compile = (file, source, settings) => compileSource(file, source, settings, {
    progress: showSteps(state, progress),
  }).finally(() => { progress.hidden = true; });

  async function check(source, language) {
    // The compiler's fetch starts at once, beside the judge's.
    const told = showSteps(state, progress);
    const prepared = prepareCompiler(told);
    const settings = await ask("check_settings", program);
    const cases = settings.cases;
    const checks = Object.fromEntries(cases.map((c) => [c.name, c.checks]));
    await prepared;
    const file = language ? fileFor(program, language) : fileNow();
    const compiled = await compile(file, source, settings);
    const head = fill(tr("compiling {}"), file) + "\n" + compiled.messages;
    const messages = compilerMessages(compiled.messages, file);
    if (!compiled.wasm) {
      const failed = await ask("compile_failed", {file, messages: compiled.messages});
      return {report: head + failed.report, results: failed.results, messages, checks};
    }
    let ran = 0;
    const sayRan = () => {
      state.textContent = fill(trN("running the {} case: {} done", "running the {} cases: {} done",
                                   cases.length), cases.length, ran);
    };
    sayRan();
    const wasm = await WebAssembly.compile(compiled.wasm);
    const runs = await Promise.all(cases.map((c) => runCase(wasm, c, settings.output_cap)
      .then((run) => {
        ran++;
        sayRan();
        return run;
      })));
    const judged = await ask("judge_runs", {program, runs, file, source,
                                            messages: compiled.messages});
    return {report: head + judged.report, results: judged.results, alike: judged.alike,
            messages, checks};
  }

  // suite.check(source, language): language "c" or "c++", the editor's unless given.
  suite.check = (source, language) => check(source, language).then((checked) => checked.results);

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
                        stepThrough});
      tools.hidden = false;
    }, (error) => {
      state.textContent = fill(tr("The check could not be made: {}"), error);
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
      () => { state.textContent = tr("the report is copied"); },
      () => { state.textContent = tr("the report could not be copied: select it under text"); });
  });
}
