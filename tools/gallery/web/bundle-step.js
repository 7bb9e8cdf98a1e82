// gallery-step.js: the stepper and the page's recorder (stepper.js,
// trace-api.js, recorder*.js), loaded when Step is first opened, or when a
// run is first recorded (bundles.js).
import {installStepper} from "./stepper.js";
import {installTrace} from "./trace-api.js";

(window.suiteBundles ??= {}).step = {installStepper, installTrace};
