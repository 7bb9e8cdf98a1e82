// The page scripts of a program's page, bundled into one classic script
// (gallery.js) so that a page opened from disk loads them too. The editor
// takes the highlighted source's place; each panel shows itself when the
// page holds it and what it needs, acts on the editor, and adds what it
// offers to the one window.suite (for tests and teachers); the panes then
// stand beside the editor.
import {installCheckPanel} from "./check-panel.js";
import {installEditor} from "./editor.js";
import {installPanes} from "./panes.js";
import {installRunPanel} from "./run-panel.js";
import {installStepper} from "./stepper.js";
import {installTrace} from "./trace-api.js";

const named = document.querySelector("[data-program]");
const suite = {program: named ? named.dataset.program : undefined};
window.suite = suite;
const editor = installEditor(suite);
installRunPanel(suite, editor);
installTrace(suite, editor);
const stepper = installStepper(suite, editor);
installCheckPanel(suite, editor, stepper);
installPanes();
