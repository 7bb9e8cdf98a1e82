// The suite's judgement built for WebAssembly (judge.js of the gallery,
// made by the wasm preset from the same sources as check): loaded when a
// panel first needs it, and kept. Its functions take and give JSON. It
// speaks the page's language (words.js), as check speaks --lang's.
import {fill, pageLanguage, tr} from "./words.js";

// Once for the page, though this module is bundled into more than one
// bundle of the page scripts: the promise is the window's.
export function loadJudge() {
  if (!window.suiteJudge) {
    window.suiteJudge = new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "judge.js";
      script.onload = () => window.judge().then((judge) => {
        judge.ccall("speak", "string", ["string"], [pageLanguage()]);
        resolve(judge);
      }, reject);
      script.onerror = () => reject(new Error(fill(tr("{} could not be loaded"), "judge.js")));
      document.head.append(script);
    });
  }
  return window.suiteJudge;
}

// Calls a function of the judge with a value, which goes as JSON.
export async function ask(name, value) {
  const judge = await loadJudge();
  return JSON.parse(judge.ccall(name, "string", ["string"],
                                [typeof value === "string" ? value : JSON.stringify(value)]));
}
