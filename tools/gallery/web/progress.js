// What the page's compiler is doing, in words and on a <progress>: the
// steps that compiler.js tells (fetching the compiler or Binaryen, bytes
// fetched of the total; compiling; Binaryen's pass), for the Check and Run
// panels and the stepper alike.
import {fill, tr} from "./words.js";

// A count of bytes as the gallery says sizes: megabytes of 10^6 bytes,
// one decimal.
export const megabytes = (bytes) => (bytes / 1e6).toFixed(1) + " MB";

export function stepInWords({step, done, total}) {
  const fetched = () => fill(tr("{} of {}"), megabytes(Math.min(done, total || done)),
                             megabytes(total));
  if (step === "compiler") return fill(tr("fetching the compiler: {}"), fetched());
  if (step === "binaryen") {
    return fill(tr("fetching Binaryen, which makes the program wait for input: {}"), fetched());
  }
  if (step === "preparing") return tr("making the program wait for input (Binaryen)");
  return tr("compiling");
}

// A handler of the compiler's steps that shows them in state (its text)
// and bar (a <progress>, shown while bytes are fetched).
export function showSteps(state, bar) {
  return (progress) => {
    state.textContent = stepInWords(progress);
    if (!bar) return;
    const fetching = progress.step === "compiler" || progress.step === "binaryen";
    bar.hidden = !fetching;
    if (fetching) {
      bar.max = progress.total || 1;
      bar.value = Math.min(progress.done, bar.max);
    }
  };
}
