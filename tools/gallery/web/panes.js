// The workspace of a program's page: the editor on one side and, on the
// other, the panes that act on it (Run, Check, Step: each a section with
// class "pane" and its tab's name in data-pane), one shown at a time under
// a row of tabs. A pane that its panel did not show (no program, no trace)
// gets no tab. Without scripts the page stays one column, as written.

export function installPanes() {
  const workspace = document.getElementById("workspace");
  if (!workspace) return;
  const panes = Array.from(workspace.querySelectorAll("section.pane")).filter((p) => !p.hidden);
  if (panes.length === 0 || !document.querySelector("#source.editing")) return;
  const tabs = document.createElement("div");
  tabs.className = "tabs";
  tabs.setAttribute("role", "tablist");
  const buttons = panes.map((pane) => {
    const button = document.createElement("button");
    button.type = "button";
    button.id = pane.id + "-tab";
    // data-pane names the pane for scripts and tests, data-tab in the page's language.
    button.textContent = pane.dataset.tab || pane.dataset.pane;
    button.setAttribute("role", "tab");
    button.setAttribute("aria-controls", pane.id);
    pane.setAttribute("role", "tabpanel");
    pane.setAttribute("aria-labelledby", button.id);
    button.addEventListener("click", () => show(pane));
    tabs.append(button);
    return button;
  });
  // The pane shown is told ("pane-shown"): the stepper's code comes then.
  function show(shown) {
    panes.forEach((pane, i) => {
      pane.classList.toggle("inactive", pane !== shown);
      buttons[i].setAttribute("aria-selected", String(pane === shown));
      buttons[i].tabIndex = pane === shown ? 0 : -1;
    });
    shown.dispatchEvent(new Event("pane-shown"));
  }
  // Left and right move between the tabs, as in every tab row.
  tabs.addEventListener("keydown", (e) => {
    const at = buttons.indexOf(document.activeElement);
    if (at < 0 || (e.key !== "ArrowRight" && e.key !== "ArrowLeft")) return;
    const next = (at + (e.key === "ArrowRight" ? 1 : buttons.length - 1)) % buttons.length;
    buttons[next].focus();
    buttons[next].click();
    e.preventDefault();
  });
  workspace.querySelector(".panes").prepend(tabs);
  workspace.classList.add("active");
  show(panes[0]);
}
