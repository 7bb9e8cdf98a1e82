// The one editor of a program's page (CodeMirror 6, from npm, bundled into
// gallery.js): it takes the place of the highlighted source, shows the
// suite's source first, and keeps what the student writes in the browser's
// storage, per program, so that a reload keeps it. Run, Check and the
// stepper act on it through what installEditor gives:
//
//   text() / setText(text)     the editor's text
//   original()                 the suite's source
//   restore()                  the suite's source again
//   edited()                   whether the text is not the suite's source
//   onChange(f)                f() after each change of the text
//   markStep(now, ran, scroll) the line about to run (aria-current="step")
//                              and the line that just ran; scrolled into
//                              view when scroll
//   markMessages(list)         the compiler's errors and warnings, each
//                              {line, column, severity, message}
//   goTo(line, column)         the cursor there, in view
//   language() / setLanguage(l)  "c" or "c++": how Check, Run and Step
//                              compile the text; the program's own unless
//                              the student chose another (the choice beside
//                              the editor), kept with the text
//   useLanguage(extension)     C++'s highlighting and indentation, once
//                              its part of the page scripts has come
//                              (gallery-cpp.js): the editor works before
import {defaultKeymap, history, historyKeymap, indentWithTab} from "@codemirror/commands";
import {HighlightStyle, bracketMatching, defaultHighlightStyle, indentOnInput, indentUnit,
        syntaxHighlighting} from "@codemirror/language";
import {setDiagnostics} from "@codemirror/lint";
import {Compartment, EditorState, StateEffect, StateField} from "@codemirror/state";
import {Decoration, EditorView, drawSelection, highlightActiveLineGutter, keymap,
        lineNumbers} from "@codemirror/view";
import {tr} from "./words.js";

// The step's lines: {now, ran}, line numbers from 1 (0: none).
const setStep = StateEffect.define();
// Each marked line's element carries its number (data-line).
const nowLine = (n) => Decoration.line({class: "cm-step-now",
                                        attributes: {"aria-current": "step", "data-line": String(n)}});
const ranLine = (n) => Decoration.line({class: "cm-step-ran", attributes: {"data-line": String(n)}});

const stepField = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    marks = marks.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setStep)) continue;
      const {now, ran} = effect.value;
      const lines = [];
      if (ran && ran !== now && ran <= tr.state.doc.lines) lines.push([ran, ranLine]);
      if (now && now <= tr.state.doc.lines) lines.push([now, nowLine]);
      lines.sort((a, b) => a[0] - b[0]);
      marks = Decoration.set(lines.map(([n, mark]) => mark(n).range(tr.state.doc.line(n).from)));
    }
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// The lines of the compiler's messages, marked whole as well (a message
// at the end of a line has no text to underline): each line's element
// carries data-message="error" or "warning".
const setMessageLines = StateEffect.define();
const messageLines = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    marks = marks.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setMessageLines)) continue;
      const worst = new Map();
      for (const {line, severity} of effect.value) {
        if (line <= tr.state.doc.lines && worst.get(line) !== "error") worst.set(line, severity);
      }
      marks = Decoration.set([...worst].sort((a, b) => a[0] - b[0]).map(([n, severity]) =>
        Decoration.line({class: "cm-message-" + severity,
                         attributes: {"data-message": severity, "data-line": String(n)}})
          .range(tr.state.doc.line(n).from)));
    }
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// The page's look: its monospace type, its grey gutter, its colours.
// CodeMirror's colours of the source, each darkened where needed to a
// contrast of at least 4.5 to 1 (WCAG's AA for text) on the editor's white
// and on the mark of the line about to run (STEP_NOW), the darker.
const STEP_NOW = "#b8dcff";
const rgbOf = (colour) => {
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(colour || "");
  if (!hex) return null;
  const digits = hex[1].length === 3 ? hex[1].replace(/./g, "$&$&") : hex[1];
  return [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16));
};
const luminance = (rgb) => {
  const linear = (c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
};
function readable(colour) {
  let rgb = rgbOf(colour);
  if (!rgb) return colour;
  const behind = luminance(rgbOf(STEP_NOW));
  while ((behind + 0.05) / (luminance(rgb) + 0.05) < 4.6) rgb = rgb.map((c) => Math.floor(c * 0.9));
  return "#" + rgb.map((c) => c.toString(16).padStart(2, "0")).join("");
}
const sourceColours = HighlightStyle.define(defaultHighlightStyle.specs.map(
  (style) => (style.color ? {...style, color: readable(style.color)} : style)));

const look = EditorView.theme({
  "&": {fontSize: "0.875rem", height: "100%", backgroundColor: "#fff", color: "#222"},
  ".cm-scroller": {fontFamily: "monospace, monospace", lineHeight: "1.45"},
  ".cm-gutters": {backgroundColor: "#f4f4f4", color: "#555", borderRight: "1px solid #ddd"},
  "&.cm-focused": {outline: "2px solid #0645ad"},
  ".cm-step-now": {backgroundColor: STEP_NOW},
  ".cm-step-ran": {backgroundColor: "#e6f2ff"},
  ".cm-message-error": {backgroundColor: "#fde7e7"},
  ".cm-message-warning": {backgroundColor: "#fff4d6"},
});

function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;  // storage refused (a private window, a policy)
  }
}

function store(key, text, original) {
  try {
    if (text === original) localStorage.removeItem(key);
    else localStorage.setItem(key, text);
  } catch {
    // Not kept: the page works on without storage.
  }
}

export function installEditor(suite) {
  const source = document.getElementById("source");
  const given = document.getElementById("source-text");
  if (!source || !given) return null;
  const original = given.value;
  const key = "suite-source:" + suite.program;
  const tools = document.getElementById("editor-tools");
  const kept = tools && tools.querySelector(".kept");

  const listeners = [];
  const language = new Compartment();
  const showKept = (text) => {
    if (kept) kept.hidden = text === original;
  };
  const view = new EditorView({
    state: EditorState.create({
      doc: stored(key) ?? original,
      extensions: [
        lineNumbers(), highlightActiveLineGutter(), history(), drawSelection(),
        indentUnit.of("    "), indentOnInput(), bracketMatching(), language.of([]),
        syntaxHighlighting(sourceColours, {fallback: true}),
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
        stepField, messageLines, look,
        // The text says itself that it takes the focus (a contenteditable
        // alone is not taken so by every checker): its scrolling box is
        // reached by the keyboard.
        EditorView.contentAttributes.of({"aria-label": tr("the program's source"), lang: "en",
                                         tabindex: "0"}),
        EditorView.updateListener.of((update) => {
          if (!update.docChanged) return;
          const text = update.state.doc.toString();
          store(key, text, original);
          showKept(text);
          for (const f of listeners) f();
        }),
      ],
    }),
  });
  // The editor takes the highlighted source's place; the page without
  // scripts keeps that.
  for (const child of source.children) child.hidden = true;
  source.append(view.dom);
  source.classList.add("editing");
  showKept(view.state.doc.toString());

  const line = (n) => view.state.doc.line(Math.max(1, Math.min(n, view.state.doc.lines)));
  const editor = {
    view,
    text: () => view.state.doc.toString(),
    setText(text) {
      view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text}});
    },
    original: () => original,
    restore() { editor.setText(original); },
    edited: () => view.state.doc.toString() !== original,
    onChange(f) { listeners.push(f); },
    markStep(now, ran, scroll = true) {
      view.dispatch({effects: setStep.of({now, ran})});
      // The line to the middle of the editor's own box: the page itself
      // does not move (CodeMirror's scrollIntoView would move it too).
      if (now && scroll) {
        const block = view.lineBlockAt(line(now).from);
        view.scrollDOM.scrollTop = block.top + block.height / 2 - view.scrollDOM.clientHeight / 2;
      }
    },
    markMessages(list) {
      const diagnostics = list.map((m) => {
        const at = line(m.line);
        const from = Math.min(at.from + Math.max(0, m.column - 1), at.to);
        return {from, to: Math.max(from, Math.min(at.to, from + 1)), severity: m.severity,
                message: m.message};
      });
      const marked = setDiagnostics(view.state, diagnostics);
      marked.effects = [].concat(marked.effects || [], setMessageLines.of(list));
      view.dispatch(marked);
    },
    useLanguage(extension) {
      view.dispatch({effects: language.reconfigure(extension)});
    },
    goTo(n, column = 1) {
      const at = line(n);
      const pos = Math.min(at.from + Math.max(0, column - 1), at.to);
      view.dispatch({selection: {anchor: pos}, effects: EditorView.scrollIntoView(pos, {y: "center"})});
      view.focus();
    },
  };
  // The language of the text: the program's own (the page says which),
  // or the one chosen for it, kept with it.
  const ownLanguage = (tools && tools.dataset.language) || "c++";
  const languageKey = "suite-language:" + suite.program;
  const choice = tools && tools.querySelector("select.language");
  let chosen = stored(languageKey) ?? ownLanguage;
  editor.language = () => chosen;
  editor.setLanguage = (wanted) => {
    chosen = wanted === "c" ? "c" : "c++";
    if (choice) choice.value = chosen;
    store(languageKey, chosen, ownLanguage);
  };
  const restoreText = editor.restore;
  editor.restore = () => {
    restoreText();
    editor.setLanguage(ownLanguage);
  };
  if (choice) {
    choice.value = chosen;
    choice.addEventListener("change", () => editor.setLanguage(choice.value));
  }
  if (tools) {
    tools.hidden = false;
    tools.querySelector("button.restore").addEventListener("click", () => editor.restore());
  }
  // A link to a line of the source (NAME.html#L-12) goes to it in the editor.
  const linked = /^#L-(\d+)$/.exec(location.hash);
  if (linked) editor.goTo(Number(linked[1]));

  Object.defineProperty(suite, "language", {
    get: () => editor.language(),
    set: (wanted) => editor.setLanguage(String(wanted)),
    enumerable: true,
  });
  Object.defineProperty(suite, "source", {
    get: () => editor.text(),
    set: (text) => editor.setText(String(text)),
    enumerable: true,
  });
  return editor;
}
