// What the pages load besides themselves: the style sheet, the programs
// built for WebAssembly, the compiler and judge of the Check panel, and
// the page scripts (one classic script, bundled from the modules of web/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// gallery.css: the gallery's own, and Pygments' highlighting when given.
void write_style(const std::string& folder, const std::string& pygmentize);

// programs/NAME.js for every program built for WebAssembly in
// programs_dir, and the judge built beside them (judge.js), which shows
// their runs: which pages run their program (none without the judge, or
// when programs_dir is empty).
std::vector<bool> write_programs(const std::string& folder, const std::string& programs_dir);

// The compiler (the gen/ folder of @yowasp/clang as pack-compiler.mjs
// packs it: its two large files gzipped) and the Workers that compile and
// run a student's version: whether the pages can check one (they need the
// judge too).
bool write_checker(const std::string& folder, const std::string& compiler_dir,
                   const std::string& programs_dir);

// Binaryen (the index.js of the npm package binaryen, gzipped by
// pack-compiler.mjs, and its licence), which the compiler's Worker loads
// to make a student's program wait at its reads: whether it was there to
// copy.
bool write_binaryen(const std::string& folder, const std::string& binaryen_dir);

// The bytes a page fetches for the compiler (every file of compiler/) and
// for Binaryen (binaryen/index.js.gz), as written: the sizes the pages
// show and count their progress against.
std::uintmax_t compiler_bytes(const std::string& folder);
std::uintmax_t binaryen_bytes(const std::string& folder);

// sw.js, the gallery's service worker (web/service-worker.js) with what
// it keeps: every file written into folder so far, the pages' at once,
// the compiler's and Binaryen's after their first use, each group under a
// version that is a hash of its files' names and contents.
void write_service_worker(const std::string& folder);

// gallery.js, the bundle of the page scripts, the bundles beside it that it
// loads when needed (gallery-NAME.js), offline.js, which registers the
// service worker, and languages.js, which takes a reader to the page in
// the language they chose: whether the pages have scripts.
bool write_scripts(const std::string& folder, const std::string& bundle);
