// gallery-check.js: the Check panel (check-panel.js, its report), loaded
// when Check is first pressed (bundles.js).
import {installCheckPanel} from "./check-panel.js";

(window.suiteBundles ??= {}).check = {installCheckPanel};
