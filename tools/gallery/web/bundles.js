// The bundles of the page scripts that a page loads when it first needs
// them, each a classic script of its own, so that a page opened from disk
// loads them too: gallery-cpp.js (C++ for the editor, right after the
// editor works), gallery-check.js (the Check panel, when Check is first
// pressed) and gallery-step.js (the stepper and the recorder, when Step is
// first opened). Each sets window.suiteBundles[NAME]. They take
// CodeMirror from this bundle (suiteRequire, which each of them is
// given as its require), since the editor's extensions work only with the
// one copy of its packages that made the editor; and the catalogues of the
// pages' words (words.js), of which one copy is enough.
import * as common from "@lezer/common";
import * as highlight from "@lezer/highlight";
import * as language from "@codemirror/language";
import * as state from "@codemirror/state";
import * as view from "@codemirror/view";
import catalogues from "suite-catalogues";
import {fill, tr} from "./words.js";

const shared = {
  "@codemirror/language": language, "@codemirror/state": state, "@codemirror/view": view,
  "@lezer/common": common, "@lezer/highlight": highlight,
  // The catalogues: a bundle's require gives them as the default export
  // that words.js imports.
  "suite-catalogues": catalogues,
};
window.suiteRequire = (name) => {
  if (!(name in shared)) throw new Error("the page scripts do not share " + name);
  return shared[name];
};

// A promise of a classic script's loading (a page's trace, its program).
export function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error(fill(tr("{} could not be loaded"), src)));
    document.body.append(script);
  });
}

const loading = {};

// A promise of a bundle's exports, the bundle loaded once.
export function loadBundle(name) {
  if (!loading[name]) {
    loading[name] = loadScript("gallery-" + name + ".js").then(() => window.suiteBundles[name]);
    loading[name].catch(() => { delete loading[name]; });
  }
  return loading[name];
}
