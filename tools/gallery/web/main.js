// The page scripts of a program's page, bundled into classic scripts so
// that a page opened from disk loads them too. This one (gallery.js) holds
// what a page needs first: the editor, which takes the highlighted
// source's place, and the Run panel; the rest comes as it is needed
// (bundles.js): C++ for the editor right after, the program's build for
// WebAssembly (programs/NAME.js) for Run, the Check panel when Check is
// first pressed, the stepper, its trace (traces/NAME.js) and the recorder
// when Step is first opened. Each panel shows itself when the page holds
// it and what it needs, acts on the editor, and adds what it offers to the
// one window.suite (for tests and teachers); the panes then stand beside
// the editor. suite.load(name) gives a promise of a bundle ("check", "step")
// once it is installed.
import {installEditor} from "./editor.js";
import {installPanes} from "./panes.js";
import {prepareCompiler} from "./compiler.js";
import {loadBundle, loadScript} from "./bundles.js";
import {showSteps} from "./progress.js";
import {installRunPanel} from "./run-panel.js";
import {tr} from "./words.js";

const named = document.querySelector("[data-program]");
const suite = {program: named ? named.dataset.program : undefined};
window.suite = suite;
const editor = installEditor(suite);
if (editor) loadBundle("cpp").then((bundle) => editor.useLanguage(bundle.cpp()), () => {});

// The Run panel, once the program's build has come; its pane shows at once.
const runPane = document.getElementById("run-it");
const running = runPane
  ? loadScript("programs/" + runPane.dataset.program + ".js").then(
      () => installRunPanel(suite, editor),
      () => {
        runPane.querySelector(".state").textContent = tr("The program could not be loaded.");
      })
  : Promise.resolve();
// Until then suite.run and suite.start wait for it; a stand-in that is
// still there once its bundle is in says that the page lacks what it stood for.
function standIn(name, ready) {
  const waiting = (...given) => ready().then(() => {
    if (suite[name] === waiting) throw new Error("this page has no " + name);
    return suite[name](...given);
  });
  suite[name] = waiting;
}
if (runPane) {
  runPane.hidden = false;
  standIn("run", () => running);
  standIn("start", () => running);
}

// The stepper and the recorder: suite.trace needs the Check panel's
// compiler; the stepper needs its pane and the trace of the sample run.
const stepPane = document.getElementById("step-it");
const checkPane = document.getElementById("check-it");
let stepping = null;
function step() {
  if (!stepping) {
    const trace = stepPane && typeof traceData !== "object"
      ? loadScript(stepPane.dataset.trace) : Promise.resolve();
    stepping = Promise.all([loadBundle("step"), trace]).then(([bundle]) => {
      bundle.installTrace(suite, editor);
      return {stepper: bundle.installStepper(suite, editor)};
    });
    stepping.catch(() => { stepping = null; });
  }
  return stepping;
}
if (editor && checkPane) standIn("trace", step);
if (editor && stepPane) {
  stepPane.hidden = false;
  stepPane.addEventListener("pane-shown", () => { step(); });
}

// The Check panel: its pane and button at once, its code when Check is
// first pressed (or suite.check first called).
let checking = null;
function check() {
  if (!checking) {
    checking = loadBundle("check").then((bundle) => {
      // The stepper says at once that it is coming, as it says it records.
      const stepThrough = stepPane
        ? (input) => {
          const recording = stepPane.querySelector(".recording");
          if (recording) recording.textContent = tr("loading the stepper\u2026");
          return step().then(({stepper}) => stepper && stepper.stepThrough(input));
        }
        : undefined;
      bundle.installCheckPanel(suite, editor, stepThrough);
    });
    checking.catch(() => { checking = null; });
  }
  return checking;
}
if (editor && checkPane) {
  checkPane.hidden = false;
  const button = checkPane.querySelector("button.check");
  if (location.protocol === "file:") {
    checkPane.querySelector(".served").hidden = false;
    button.disabled = true;
  } else {
    standIn("check", check);
    // The first press loads the panel, which then takes the press itself.
    // The compiler's fetch starts with the press, beside the panel's code.
    const first = (e) => {
      e.stopImmediatePropagation();
      button.removeEventListener("click", first, true);
      button.disabled = true;
      prepareCompiler(showSteps(checkPane.querySelector(".state"),
                                checkPane.querySelector("progress")));
      check().then(() => {
        button.disabled = false;
        button.click();
      }, (error) => {
        button.disabled = false;
        button.addEventListener("click", first, true);
        checkPane.querySelector(".state").textContent = String(error);
      });
    };
    button.addEventListener("click", first, true);
  }
}

suite.load = (name) => (name === "check" ? check() : name === "step" ? step()
                                         : Promise.reject(new Error("no bundle " + name)));
installPanes();
