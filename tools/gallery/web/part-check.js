// gallery-check.js: the Check panel (check-panel.js, its report), loaded
// when Check is first pressed (parts.js).
import {installCheckPanel} from "./check-panel.js";

(window.suiteParts ??= {}).check = {installCheckPanel};
