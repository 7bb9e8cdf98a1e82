// What WASI needs beside the flags that check uses too (given with each
// source): its libc++abi has no exceptions, its default stack is 64 KiB,
// and %Lf needs the long double printf. For every program the page
// compiles: a version checked or run (compile-worker.js), a run recorded
// (recorder.js).
export const WASI_FLAGS = ["-fno-exceptions", "-Wl,-z,stack-size=8388608",
                           "-lc-printscan-long-double"];
