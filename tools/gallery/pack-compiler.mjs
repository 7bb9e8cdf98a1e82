#!/usr/bin/env node
// The Check panel's compiler and Binaryen as the gallery ships them: each
// large file gzipped (level 9), which the page's compiler Worker unpacks
// as it arrives (DecompressionStream), so that a static host that
// compresses nothing still sends a fraction of the bytes; and the
// compiler's resources (its tar of headers and libraries) without what no
// compile of the page reads. What is read is measured here, with the same
// compiler under Node:
//   - every header a standard header of C++ or C includes, with the flags
//     of a student's version (each standard header preprocessed on its
//     own, -M), so that a student may include any of them;
//   - what the linker reads, as the driver names it for a program of each
//     language (-###) and as --trace shows it.
// Clang's own headers for other targets (x86's intrinsics, AltiVec,
// OpenCL, CUDA, HLSL, the sanitizers'), libc++'s frozen C++03 headers and
// its module sources, and the libraries no link names are left out. The
// headers of libc++ and of wasi-libc stay whole, as a student's include
// of a header that is not standard (<unistd.h>) finds it as before.
//
//   node tools/gallery/pack-compiler.mjs COMPILER_DIR BINARYEN_DIR OUT_DIR
//
// writes OUT_DIR/compiler/ (bundle.js as it is, the small modules as
// they are, llvm.core.wasm.gz, llvm-resources.tar.gz), OUT_DIR/binaryen/
// (index.js.gz, LICENSE) and OUT_DIR/resources-read.txt (what was kept of
// the tar, and why the rest was left out).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [compilerDir, binaryenDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: pack-compiler.mjs COMPILER_DIR BINARYEN_DIR OUT_DIR");
  process.exit(2);
}
const {runClang} = await import(path.resolve(compilerDir, "bundle.js"));

// The flags of a student's version (harness/student_build.hpp) and WASI's
// (web/wasi-flags.js).
const STUDENT = (c) => [c ? "-std=c17" : "-std=c++20", "-O2", "-Wall", "-Wextra",
                        "-ffp-contract=off", "-fno-finite-loops"];
const {WASI_FLAGS} = await import("./web/wasi-flags.js");

async function clang(args, files) {
  const decoder = new TextDecoder();
  let output = "";
  const collect = (b) => { if (b) output += decoder.decode(b, {stream: true}); };
  try {
    const made = await runClang(args, files, {stdout: collect, stderr: collect,
                                              fetchProgress: () => {}});
    return {ok: true, output, files: made};
  } catch (error) {
    return {ok: false, output: output + (error.code === undefined ? String(error) : "")};
  }
}

// The entries of a tar (ustar): name, type, and where its header and data
// lie, so that a kept entry is copied as it is.
function tarEntries(tar) {
  const entries = [];
  const text = (at, length) => {
    const bytes = tar.subarray(at, at + length);
    const end = bytes.indexOf(0);
    return Buffer.from(end < 0 ? bytes : bytes.subarray(0, end)).toString("latin1");
  };
  let at = 0;
  while (at + 512 <= tar.length && tar[at] !== 0) {
    const size = parseInt(text(at + 124, 12).trim() || "0", 8);
    const prefix = text(at + 345, 155);
    const name = (prefix ? prefix + "/" : "") + text(at, 100);
    const type = String.fromCharCode(tar[at + 156] || 48);
    const length = 512 + Math.ceil(size / 512) * 512;
    entries.push({name: name.replace(/\/$/, ""), type, at, length, size});
    at += length;
  }
  return entries;
}

const tarPath = path.join(compilerDir, "llvm-resources.tar");
const tar = fs.readFileSync(tarPath);
const entries = tarEntries(tar);
const files = entries.filter((e) => e.type !== "5");

// The standard headers a student may include: every header at the top of
// libc++ (C++'s, and its C headers) and of wasi-libc, and C's.
const topHeaders = (folder) => files.map((e) => e.name)
  .filter((name) => name.startsWith(folder + "/") && !name.slice(folder.length + 1).includes("/"))
  .map((name) => name.slice(folder.length + 1))
  .filter((name) => !name.startsWith("__") && !/\.(modulemap|json|cppm|inc)$/.test(name));
const C_HEADERS = ["assert", "complex", "ctype", "errno", "fenv", "float", "inttypes", "iso646",
                   "limits", "locale", "math", "setjmp", "signal", "stdalign", "stdarg",
                   "stdatomic", "stdbool", "stddef", "stdint", "stdio", "stdlib", "stdnoreturn",
                   "string", "tgmath", "threads", "time", "uchar", "wchar", "wctype"]
  .map((h) => h + ".h");
const probes = [
  ...topHeaders("include/c++/v1").map((h) => ({header: h, c: false})),
  ...[...new Set([...topHeaders("include/wasm32-wasip1"), ...C_HEADERS])]
    .filter((h) => h.endsWith(".h"))
    .flatMap((h) => [{header: h, c: true}, {header: h, c: false}]),
];

const read = new Set();
const asEntry = (file) => file.replace(/^\/usr\//, "");
let preprocessed = 0;
const refused = [];
for (const {header, c} of probes) {
  const source = c ? "probe.c" : "probe.cpp";
  const made = await clang([c ? "clang" : "clang++", ...STUDENT(c), "-M", source],
                           {[source]: `#include <${header}>\n`});
  if (!made.ok) {
    // A header this configuration refuses: an error either way.
    const said = made.output.split("\n").find((line) => /error/.test(line)) ?? "";
    refused.push(`${header} (${c ? "C" : "C++"}): ${said.replace(/^[^ ]* /, "")}`);
    continue;
  }
  preprocessed++;
  for (const file of made.output.replace(/\\\n/g, " ").split(/\s+/)) {
    if (file.startsWith("/usr/")) read.add(asEntry(file));
  }
}

// What the linker reads: the files the driver gives it (its objects, and
// each -l as the first library of that name in its search path), and what
// --trace shows it took.
const linked = [];
for (const c of [false, true]) {
  const source = c ? "probe.c" : "probe.cpp";
  const program = c ? "#include <stdio.h>\nint main(void) { printf(\"%Lf\\n\", 1.0L); return 0; }\n"
                    : "#include <cstdio>\n#include <vector>\n#include <string>\n" +
                      "int main() { std::vector<std::string> v{\"a\"}; std::printf(\"%s %Lf\\n\", v[0].c_str(), 1.0L); }\n";
  const args = [c ? "clang" : "clang++", ...STUDENT(c), ...WASI_FLAGS, source, "-o", "probe.wasm"];
  const driver = await clang([...args, "-###"], {[source]: program});
  const traced = await clang([...args, "-Wl,--trace"], {[source]: program});
  if (!driver.ok || !traced.ok) {
    console.error("pack-compiler: the probe does not link:\n" + driver.output + traced.output);
    process.exit(1);
  }
  const command = driver.output.split("\n").find((line) => line.includes("wasm-ld")) ?? "";
  const searched = [...command.matchAll(/"-L([^"]+)"/g)].map((m) => asEntry(m[1]));
  for (const m of command.matchAll(/"([^"]+)"/g)) {
    const word = m[1];
    if (word.startsWith("/usr/")) linked.push(asEntry(word));
    if (word.startsWith("-l")) {
      const found = searched.map((folder) => `${path.posix.normalize(folder)}/lib${word.slice(2)}.a`)
        .find((library) => files.some((e) => e.name === library));
      if (found) linked.push(found);
    }
  }
  for (const line of traced.output.split("\n")) {
    const m = /^(\/usr\/[^(]+)/.exec(line.trim());
    if (m) linked.push(asEntry(m[1]));
  }
}
for (const file of linked) read.add(path.posix.normalize(file));

// What is kept: the headers of libc++ and wasi-libc (but libc++'s frozen
// C++03 ones, which a C++20 or C17 compile never reads), every other file
// a probe read, and the folders.
const why = (name) => {
  if (read.has(name)) return "";
  if (name.startsWith("include/c++/v1/__cxx03/")) return "libc++'s C++03 headers";
  if (name.startsWith("include/c++/") || name.startsWith("include/wasm32-wasip1/")) return "";
  if (name.startsWith("include/")) return "Clang's headers for other targets and languages";
  if (name.startsWith("share/")) return "libc++'s module sources";
  return "libraries no link names";
};
for (const name of read) {
  if (!files.some((e) => e.name === name)) {
    console.error(`pack-compiler: the compiler read ${name}, which its resources do not hold`);
    process.exit(1);
  }
}
const kept = [];
const left = new Map();
for (const entry of entries) {
  const reason = entry.type === "5" ? "" : why(entry.name);
  if (reason) {
    const [count, bytes] = left.get(reason) ?? [0, 0];
    left.set(reason, [count + 1, bytes + entry.size]);
  } else {
    kept.push(entry);
  }
}
const trimmed = Buffer.concat([...kept.map((e) => tar.subarray(e.at, e.at + e.length)),
                               Buffer.alloc(1024)]);

const gzip = (data) => zlib.gzipSync(data, {level: 9});
fs.rmSync(outDir, {recursive: true, force: true});
fs.mkdirSync(path.join(outDir, "compiler"), {recursive: true});
fs.mkdirSync(path.join(outDir, "binaryen"), {recursive: true});
for (const name of fs.readdirSync(compilerDir)) {
  const from = path.join(compilerDir, name);
  if (name === "llvm-resources.tar") {
    fs.writeFileSync(path.join(outDir, "compiler", name + ".gz"), gzip(trimmed));
  } else if (name === "llvm.core.wasm") {
    fs.writeFileSync(path.join(outDir, "compiler", name + ".gz"), gzip(fs.readFileSync(from)));
  } else {
    fs.copyFileSync(from, path.join(outDir, "compiler", name));
  }
}
fs.writeFileSync(path.join(outDir, "binaryen", "index.js.gz"),
                 gzip(fs.readFileSync(path.join(binaryenDir, "index.js"))));
fs.copyFileSync(path.join(binaryenDir, "LICENSE"), path.join(outDir, "binaryen", "LICENSE"));

const keptBytes = kept.reduce((n, e) => n + e.size, 0);
const lines = [
  `The compiler's resources: ${files.length} files, ${tar.length} bytes as a tar.`,
  `${preprocessed} of ${probes.length} standard headers preprocessed; ${read.size} files read.`,
  `Kept: ${kept.filter((e) => e.type !== "5").length} files, ${keptBytes} bytes (${trimmed.length} as a tar).`,
  ...[...left].map(([reason, [count, bytes]]) => `Left out: ${reason}: ${count} files, ${bytes} bytes.`),
  "",
  "Not preprocessed:",
  ...refused,
  "",
  "Read:",
  ...[...read].sort(),
];
fs.writeFileSync(path.join(outDir, "resources-read.txt"), lines.join("\n") + "\n");
console.log(lines.slice(0, 3 + left.size).join("\n"));
