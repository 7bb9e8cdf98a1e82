// The stepper of a program's page: the sample run, recorded by GDB when
// the gallery was written (traces/NAME.js sets traceData), replayed step
// by step; served with the compiler, a run recorded anew in the page, on
// the student's input, of the suite's source or of the editor's text. The line about to run is marked in the editor (it carries
// aria-current="step"), the line that just ran more lightly, and kept in
// view with the stepper beside it; the variables in scope are listed with
// the changed ones marked, arrays (std::array too) as rows of boxes with
// their indices, structs as their fields; the
// output so far is a transcript. The arrow keys step while the stepper has
// the focus: the editor keeps its own keys.

import {fromBytes} from "./bytes.js";
import {stepInWords} from "./progress.js";
import {compilerMessages} from "./report.js";
import {fill, tr, trN} from "./words.js";

// The workspace whole on the screen, when it is not: the line in the
// editor and the stepper's state are then both in sight.
function workspaceInView(section) {
  const workspace = section.closest("#workspace");
  if (!workspace) return;
  const box = workspace.getBoundingClientRect();
  if (box.top < -1 || box.bottom > window.innerHeight + 1) {
    window.scrollBy(0, box.top);
  }
}

export function installStepper(suite, editor) {
  const section = document.getElementById("step-it");
  if (!section || !editor || typeof traceData !== "object" || traceData.steps.length === 0) {
    return null;
  }
  // The trace shown, and the source whose lines its steps name.
  let trace = traceData;
  let steps = trace.steps;
  let traced = editor.original();
  const slider = section.querySelector("input[type=range]");
  const variables = section.querySelector(".variables");
  const output = section.querySelector(".output");
  const where = section.querySelector(".where");
  slider.max = steps.length - 1;
  let at = 0;

  const element = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };

  // The recorders' marks for a value they do not show, in the page's
  // language; a value itself is never one of them (a text is in quotes).
  function markInWords(value) {
    const marks = new Map([["(not shown)", tr("(not shown)")],
                           ["(a pointer: not shown)", tr("(a pointer: not shown)")],
                           ["(a lambda)", tr("(a lambda)")]]);
    return marks.get(value) ?? value;
  }

  // A value: text, a list (an array, a std::array), {chars: [...]} (a
  // char array) or {fields: [{name, value}]} (a struct, shown as its
  // fields); before, the same variable's value at the step before, whose
  // differing parts are marked.
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  function valueView(value, before) {
    if (value === undefined) return element("span", "undefined", tr("not yet defined"));
    if (value !== null && typeof value === "object" && Array.isArray(value.fields)) {
      const table = element("table", "fields");
      const old = before && Array.isArray(before.fields) ? before.fields : null;
      value.fields.forEach((field, i) => {
        const row = table.insertRow();
        const changed = old && (!old[i] || !same(old[i].value, field.value));
        row.append(element("th", changed ? "changed" : "", field.name));
        const cell = element("td", changed ? "changed" : "");
        cell.append(valueView(field.value, old && old[i] ? old[i].value : undefined));
        row.append(cell);
      });
      return table;
    }
    const items = Array.isArray(value) ? value : value.chars;
    if (!items) return element("span", "value", markInWords(value));
    const table = element("table", "array");
    const indices = table.insertRow();
    const boxes = table.insertRow();
    const old = before && (Array.isArray(before) ? before : before.chars);
    items.forEach((item, i) => {
      indices.append(element("th", "", String(i)));
      const box = element("td", old && !same(old[i], item) ? "changed" : "");
      if (value.chars) box.textContent = JSON.stringify(item).slice(1, -1);
      else if (typeof item === "string") box.textContent = item;
      else box.append(valueView(item, old ? old[i] : undefined));
      boxes.append(box);
    });
    return table;
  }

  // Scrolled into view when the student steps, not when the page loads.
  function show(i, scroll = true) {
    at = Math.max(0, Math.min(steps.length - 1, i));
    const step = steps[at];
    const before = at > 0 ? steps[at - 1] : null;
    if (scroll && section.offsetParent !== null) workspaceInView(section);
    editor.markStep(step.line, before ? before.line : 0, scroll);
    slider.value = at;
    let text = fill(tr("step {} of {}: line {} of {}"), at + 1, steps.length, step.line,
                    step.function);
    if (at === steps.length - 1 && trace.beyond !== 0) {
      text += trace.beyond > 0
        ? fill(trN(" (the run goes on for {} more step, not shown)",
                   " (the run goes on for {} more steps, not shown)", trace.beyond), trace.beyond)
        : tr(" (the run goes on for many more steps, not shown)");
    }
    where.textContent = text;
    const previous = {};
    if (before) before.variables.forEach((v) => { previous[v.name] = v.value; });
    const list = element("dl");
    for (const v of step.variables) {
      const changed = step.changed.includes(v.name);
      list.append(element("dt", changed ? "changed" : "", v.name));
      const dd = element("dd", changed ? "changed" : "");
      dd.append(valueView(v.value, previous[v.name]));
      list.append(dd);
    }
    variables.replaceChildren(list);
    output.textContent = step.output;
  }

  section.querySelector(".back").addEventListener("click", () => show(at - 1));
  section.querySelector(".forward").addEventListener("click", () => show(at + 1));
  slider.addEventListener("input", () => show(Number(slider.value)));
  // The slider moves itself with the arrow keys.
  section.addEventListener("keydown", (e) => {
    if (e.target === slider || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === "ArrowRight" || e.key === "ArrowDown") { show(at + 1); e.preventDefault(); }
    if (e.key === "ArrowLeft" || e.key === "ArrowUp") { show(at - 1); e.preventDefault(); }
  });
  // Said when the editor no longer holds the source the steps are of.
  const edited = section.querySelector(".edited");
  const sayEdited = () => { edited.hidden = editor.text() === traced; };
  editor.onChange(sayEdited);
  sayEdited();

  // A run recorded anew in the page (suite.trace, which needs the
  // compiler: served only), on the input given, of the suite's source or
  // of the editor's text; its steps replace those shown.
  const form = section.querySelector("form.record");
  const state = form && form.querySelector(".recording");
  // input: the text typed, or a case's input in results.json; handed on
  // as the bytes of its UTF-8.
  async function record(input, own) {
    const source = own ? editor.text() : editor.original();
    input = fromBytes(new TextEncoder().encode(input));
    state.textContent = tr("recording the run\u2026");
    try {
      const recorded = await suite.trace(input, {...(own ? {source} : {}),
        progress: (progress) => {
          state.textContent = progress.step === "compiling" ? tr("recording the run\u2026")
            : fill(tr("recording the run: {}"), stepInWords(progress));
        }});
      if (recorded.error) {
        editor.markMessages(compilerMessages(recorded.messages || "", "")
          .filter((m) => m.severity !== "info"));
        throw new Error(tr("the source does not compile (the Check panel shows why)"));
      }
      if (!recorded.steps.length) throw new Error(tr("the run has no step to show"));
      trace = recorded;
      steps = recorded.steps;
      traced = source;
      slider.max = steps.length - 1;
      sayEdited();
      state.textContent = "";
      show(0);
    } catch (error) {
      state.textContent = fill(tr("The run could not be recorded: {}"), error.message || error);
    }
  }
  if (form && typeof suite.trace === "function" && location.protocol !== "file:") {
    form.hidden = false;
    form.addEventListener("submit", (e) => {
      e.preventDefault();
      const box = form.querySelector("textarea");
      record(box ? box.value : "", form.querySelector("[value=editor]").checked);
    });
  } else if (form && location.protocol === "file:") {
    section.querySelector(".needs-serving").hidden = false;
  }
  section.hidden = false;
  show(0, false);
  // For the Check panel's report: a failing case stepped through, on the
  // editor's text with that case's input.
  return form && !form.hidden ? {
    stepThrough(input) {
      const box = form.querySelector("textarea");
      if (box) box.value = input;
      form.querySelector("[value=editor]").checked = true;
      document.getElementById("step-it-tab")?.click();
      return record(input, true);
    },
  } : null;
}
