// gallery-cpp.js: C++ for the page's editor (CodeMirror's lang-cpp, and
// its parser, @lezer/cpp), loaded once the editor works (bundles.js).
import {cpp} from "@codemirror/lang-cpp";

(window.suiteBundles ??= {}).cpp = {cpp};
