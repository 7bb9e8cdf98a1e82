// Every page of the served gallery: its service worker (sw.js) registered
// on the first visit, and a line (#offline) that says what works without
// the network once the worker has kept it: the pages, Run and Step at
// once; Check, and Run of a version of one's own, once they have used the
// compiler and Binaryen. When the compiler is kept, the browser is asked
// once to keep the gallery's storage (navigator.storage.persist()): a
// browser may otherwise clear it when the disk fills. A page opened from
// disk registers nothing and says nothing. Each visit asks whether the
// gallery has changed; a new version takes over as the worker says. A
// bundle of its own (offline.js), loaded by every page, the index too.
import {fill, tr} from "./words.js";

(function () {
  if (location.protocol !== "http:" && location.protocol !== "https:") return;
  if (!("serviceWorker" in navigator)) return;
  const line = document.getElementById("offline");
  let persisted = false;

  function say(state) {
    if (line && state.pages) {
      const works = [tr("these pages"), tr("Run"), tr("Step")];
      if (state.tools.compiler) works.push(tr("Check"));
      if (state.tools.binaryen) works.push(tr("Run of your own version"));
      line.textContent =
        fill(tr("Ready to work offline: {} and {} work without the network."),
             works.slice(0, -1).join(", "), works[works.length - 1]) +
        (state.has.compiler && !state.tools.compiler
          ? " " + tr("Check works offline once it has fetched the compiler.") : "");
      line.hidden = false;
      line.dataset.kept = Object.keys(state.tools).filter((group) => state.tools[group])
        .concat("pages").join(" ");
    }
    if (state.tools.compiler && !persisted && navigator.storage && navigator.storage.persist) {
      persisted = true;
      navigator.storage.persisted().then((already) => {
        if (!already) return navigator.storage.persist();
        return true;
      }).catch(() => {});
    }
  }

  navigator.serviceWorker.addEventListener("message", (event) => {
    if (event.data && event.data.offline) say(event.data.offline);
  });
  const ask = () => navigator.serviceWorker.ready.then((registration) => {
    if (registration.active) registration.active.postMessage({ask: "state"});
  });
  // A controller that takes over later (the first visit's, once
  // installed) is asked again.
  navigator.serviceWorker.addEventListener("controllerchange", ask);
  // After the page's own files, which the worker's first fetches would
  // otherwise slow down.
  // Each visit also asks whether the gallery has changed (sw.js), as a
  // navigation may not.
  const register = () => navigator.serviceWorker.register("sw.js").then((registration) => {
    ask();
    return registration.update();
  }).catch(() => {});
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register);
})();
