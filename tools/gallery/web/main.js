// The page scripts of a program's page, bundled into one classic script
// (gallery.js) so that a page opened from disk loads them too. Each panel
// shows itself when the page holds it and what it needs, and adds what it
// offers to the one window.suite (for tests and teachers).
import {installCheckPanel} from "./check-panel.js";
import {installRunPanel} from "./run-panel.js";
import {installStepper} from "./stepper.js";
import {installTrace} from "./trace-api.js";

const named = document.querySelector("[data-program]");
const suite = {program: named ? named.dataset.program : undefined};
window.suite = suite;
installRunPanel(suite);
installCheckPanel(suite);
installStepper(suite);
installTrace(suite);
