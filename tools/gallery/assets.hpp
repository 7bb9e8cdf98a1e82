// What the pages load besides themselves: the style sheet, the programs
// built for WebAssembly, the compiler and judge of the Check panel, and
// the page scripts (one classic script, bundled from the modules of web/).
#pragma once

#include <string>
#include <vector>

// gallery.css: the gallery's own, and Pygments' highlighting when given.
void write_style(const std::string& folder, const std::string& pygmentize);

// programs/NAME.js for every program built for WebAssembly in
// programs_dir, and the judge built beside them (judge.js), which shows
// their runs: which pages run their program (none without the judge, or
// when programs_dir is empty).
std::vector<bool> write_programs(const std::string& folder, const std::string& programs_dir);

// The compiler (the gen/ folder of @yowasp/clang) and the Workers that
// compile and run a student's version: whether the pages can check one
// (they need the judge too).
bool write_checker(const std::string& folder, const std::string& compiler_dir,
                   const std::string& programs_dir);

// Binaryen (the index.js of the npm package binaryen, and its licence),
// which the compiler's Worker loads to make a student's program wait at
// its reads: whether it was there to copy.
bool write_binaryen(const std::string& folder, const std::string& binaryen_dir);

// gallery.js, the bundle of the page scripts: whether the pages have scripts.
bool write_scripts(const std::string& folder, const std::string& bundle);
