// How a trap of WebAssembly stopped a student's program: the page's
// builds trap on undefined behaviour (compiler.js), which is an
// unreachable in the program's own code; abort()'s (a failed assert) is
// the C library's, in abort or __assert_fail. trappedIn is the function's
// name, as wasi-run.js reads it from the trap's stack.
export const trappedOnUndefinedBehaviour = (trap, trappedIn) =>
  /unreachable/.test(trap) && Boolean(trappedIn) && !/^(abort|__assert_fail)$/.test(trappedIn);
