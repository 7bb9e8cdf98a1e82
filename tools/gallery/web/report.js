// The Check panel's report as a page, from results.json: a summary line,
// a row per case (its status in colour and in a word, its name, what it
// checks), the failures open with check's account of them (the input,
// the first difference with its caret, how the run ended) and both runs as
// transcripts, whose blanks the page's switch shows; failures alike an
// earlier one grouped under it, as check's text groups them; and the
// compiler's messages as a list whose places go to the editor's line; the
// hints of a likely mistake above them, each going to its line too.
//
// Each case's row carries data-case="NAME" and data-status="pass|fail|error".

import {fill, tr, trN} from "./words.js";

const element = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// The compiler's messages, "FILE:LINE:COLUMN: error: what", each with the
// lines that follow it (the source line and its caret).
export function compilerMessages(text, file) {
  const messages = [];
  const head = /^(.*?):(\d+):(\d+): (fatal error|error|warning|note): (.*)$/;
  for (const line of text.split("\n")) {
    const m = head.exec(line);
    if (m && m[1].endsWith(file)) {
      messages.push({line: Number(m[2]), column: Number(m[3]),
                     severity: m[4] === "fatal error" ? "error" : m[4] === "note" ? "info" : m[4],
                     message: m[5], place: m[1] + ":" + m[2] + ":" + m[3], more: []});
    } else if (messages.length > 0 && line !== "") {
      messages[messages.length - 1].more.push(line);
    }
  }
  return messages;
}

function messageList(messages, editor) {
  const list = element("ul", "messages");
  for (const m of messages) {
    const item = element("li", "message " + m.severity);
    const place = element("a", "place", m.place);
    place.href = "#L-" + m.line;
    place.addEventListener("click", (e) => {
      e.preventDefault();
      editor.goTo(m.line, m.column);
    });
    item.append(place, ": ", element("span", "severity", severityWords[m.severity] ?? m.severity),
                ": " + m.message);
    if (m.more.length) {
      item.append(element("pre", "", m.more.join("\n")));
      item.lastChild.tabIndex = 0;
    }
    list.append(item);
  }
  return list;
}

// The compiler's words for a message's severity, in the page's language.
const severityWords = {
  get error() { return tr("error"); },
  get warning() { return tr("warning"); },
  get info() { return tr("note"); },
};

// A case's status (results.json's word, which tools read) as a person reads it.
const statusWords = {
  get pass() { return tr("pass"); },
  get fail() { return tr("fail"); },
  get error() { return tr("error"); },
};

// check's account of a failure: its caret lines (the mark under the first
// difference) carry class "caret". The box scrolls by itself, so it takes
// the focus (the keyboard scrolls it too); on a narrow screen it is
// scrolled to the caret, once it is laid out and whenever its width changes.
function accountView(text) {
  const pre = element("pre", "account");
  pre.tabIndex = 0;
  text.split("\n").forEach((line, i) => {
    if (i > 0) pre.append("\n");
    if (/^ *\^ *$/.test(line)) pre.append(element("span", "caret", line));
    else pre.append(line);
  });
  const caret = pre.querySelector(".caret");
  if (caret && typeof ResizeObserver === "function") {
    new ResizeObserver(() => {
      const mark = document.createRange();
      const at = caret.textContent.indexOf("^");
      mark.setStart(caret.firstChild, at);
      mark.setEnd(caret.firstChild, at + 1);
      const box = mark.getBoundingClientRect();
      const view = pre.getBoundingClientRect();
      if (view.width === 0) return;
      if (box.right > view.right - 8 || box.left < view.left) {
        pre.scrollLeft += box.left - view.left - pre.clientWidth / 2;
      }
    }).observe(pre);
  }
  return pre;
}

// One case's row; a failure is open, with check's account and both runs,
// and, when the page can record a run, a button that steps through it.
function caseRow(test, checks, transcripts, stepThrough) {
  const row = element("details", "case " + test.status);
  row.dataset.case = test.name;
  row.dataset.status = test.status;
  const summary = element("summary");
  const status = statusWords[test.status] ?? test.status;
  summary.append(element("span", "status " + test.status, status), " ",
                 element("code", "name", test.name));
  if (test.status !== "pass") summary.append(" ", element("span", "kind", test.summary));
  if (checks) summary.append(element("span", "checks", checks));
  row.append(summary);
  if (test.status === "pass") return row;
  row.open = true;
  const account = test.message.slice(test.message.indexOf("\n") + 1);
  row.append(accountView(account));
  if (stepThrough) {
    const step = element("button", "step-through", tr("step through this case"));
    step.type = "button";
    step.addEventListener("click", () => stepThrough(test.input));
    row.append(element("p", "", ""));
    row.lastChild.append(step);
  }
  const runs = element("div", "runs");
  row.append(runs);
  transcripts(test).then(({expected, actual}) => {
    const side = (title, html) => {
      const part = element("div", "run");
      part.append(element("h4", "", title));
      const body = element("div");
      body.innerHTML = html;
      part.append(body);
      return part;
    };
    runs.append(side(tr("expected"), expected), side(tr("your version"), actual));
  }, () => {});
  return row;
}

// results: results.json; alike: {NAME: FIRST} of the failures alike an
// earlier one; checks: {NAME: what the case checks}; warnings: the
// compiler's messages on a version that compiled; transcripts(test): a
// promise of {expected, actual}, the two runs as the page's HTML;
// stepThrough(input), when given: the stepper on the editor's text with
// a case's input.
export function showReport(view, {results, alike = {}, checks = {}, messages = [], editor,
                                  transcripts, stepThrough}) {
  view.replaceChildren();
  const tests = results.tests;
  const summary = element("p", "summary");
  summary.setAttribute("role", "status");
  if (results.status === "error") {
    const errors = messages.filter((m) => m.severity === "error").length;
    const warnings = messages.filter((m) => m.severity === "warning").length;
    summary.textContent = fill(tr("does not compile: {}"),
                               fill(trN("{} error", "{} errors", errors), errors) +
      (warnings > 0 ? ", " + fill(trN("{} warning", "{} warnings", warnings), warnings) : ""));
    summary.classList.add("error");
  } else {
    const count = (status) => tests.filter((t) => t.status === status).length;
    const [passed, failed, errors] = [count("pass"), count("fail"), count("error")];
    const parts = [fill(trN("{} passed", "{} passed", passed), passed),
                   fill(trN("{} failed", "{} failed", failed), failed)];
    if (count("error") > 0) {
      parts.push(fill(trN("{} ended in error", "{} ended in error", errors), errors));
    }
    summary.textContent = parts.join(", ");
    summary.classList.add(results.status);
  }
  view.append(summary);
  // The likely mistakes, each at its line (check's hints: those of the
  // compiler's messages, the source and the output).
  if (results.hints && results.hints.length > 0) {
    const list = element("ul", "hints");
    for (const hint of results.hints) {
      const place = element("a", "place", fill(tr("line {}"), hint.line));
      place.href = "#L-" + hint.line;
      place.addEventListener("click", (e) => {
        e.preventDefault();
        editor.goTo(hint.line, 1);
      });
      const item = element("li", "hint");
      item.append(element("span", "severity", tr("hint")), ": ", place, ": " + hint.text);
      list.append(item);
    }
    view.append(element("h3", "", tr("Likely mistakes")), list);
  }
  if (messages.length > 0) {
    const title = element("h3", "", results.status === "error" ? tr("The compiler's errors")
                                                               : tr("The compiler's warnings"));
    view.append(title, messageList(messages, editor));
  }
  const rows = element("div", "cases");
  const groups = {};
  for (const test of tests) {
    const row = caseRow(test, checks[test.name], transcripts, stepThrough);
    const first = alike[test.name];
    if (first === undefined) {
      rows.append(row);
      continue;
    }
    // The first of the failures alike is open; the rest wait in a group.
    row.open = false;
    if (!groups[first]) {
      groups[first] = element("details", "alike");
      groups[first].append(element("summary"));
      rows.querySelector(`[data-case="${CSS.escape(first)}"]`).append(groups[first]);
    }
    groups[first].append(row);
    const n = groups[first].querySelectorAll("details.case").length;
    groups[first].firstChild.textContent =
      fill(trN("the same difference in {} more case",
               "the same difference in {} more cases", n), n);
  }
  view.append(rows);
}
