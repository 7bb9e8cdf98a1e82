// gallery-cpp.js: C++ for the page's editor (CodeMirror's lang-cpp, and
// its parser, @lezer/cpp), loaded once the editor works (parts.js).
import {cpp} from "@codemirror/lang-cpp";

(window.suiteParts ??= {}).cpp = {cpp};
