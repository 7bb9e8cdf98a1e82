// The stepper of a program's page: the sample run, recorded by GDB when
// the gallery was written (traces/NAME.js sets traceData), replayed step
// by step. The line about to run is marked in the editor (it carries
// aria-current="step"), the line that just ran more lightly, and kept in
// view with the stepper beside it; the variables in scope are listed with
// the changed ones marked, arrays as rows of boxes with their indices; the
// output so far is a transcript. The arrow keys step while the stepper has
// the focus: the editor keeps its own keys.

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
  if (!section || !editor || typeof traceData !== "object" || traceData.steps.length === 0) return;
  const steps = traceData.steps;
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

  // A value: text, a list (an array), or {chars: [...]} (a char array).
  function valueView(value, before) {
    if (value === undefined) return element("span", "undefined", "not yet defined");
    const items = Array.isArray(value) ? value : value.chars;
    if (!items) return element("span", "value", value);
    const table = element("table", "array");
    const indices = table.insertRow();
    const boxes = table.insertRow();
    const old = before && (Array.isArray(before) ? before : before.chars);
    items.forEach((item, i) => {
      indices.append(element("th", "", String(i)));
      const shown = value.chars ? JSON.stringify(item).slice(1, -1) : item;
      const box = element("td", old && old[i] !== item ? "changed" : "", shown);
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
    let text = "step " + (at + 1) + " of " + steps.length + ": line " + step.line + " of " +
      step.function;
    if (at === steps.length - 1 && traceData.beyond !== 0) {
      text += traceData.beyond > 0
        ? " (the run goes on for " + traceData.beyond + " more steps, not shown)"
        : " (the run goes on for many more steps, not shown)";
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
  const edited = section.querySelector(".edited");
  editor.onChange(() => { edited.hidden = !editor.edited(); });
  edited.hidden = !editor.edited();
  section.hidden = false;
  show(0, false);
}
