// What the pages load besides themselves: the style sheet, the programs
// built for WebAssembly, the compiler and judge of the Check panel, and
// the page scripts (one classic script, bundled from the modules of web/).
#pragma once

#include <string>
#include <vector>

// gallery.css: the gallery's own, and Pygments' highlighting when given.
void write_style(const std::string& folder, const std::string& pygmentize);

// programs/NAME.js for every program built for WebAssembly in
// programs_dir (none when it is empty): which pages run their program.
std::vector<bool> write_programs(const std::string& folder, const std::string& programs_dir);

// The compiler (the gen/ folder of @yowasp/clang) and the judge built for
// WebAssembly (programs_dir/judge.js), with the Workers that use them:
// whether the pages can check a student's version.
bool write_checker(const std::string& folder, const std::string& compiler_dir,
                   const std::string& programs_dir);

// gallery.js, the bundle of the page scripts, and the judge they use to
// show a run (programs_dir/judge.js): whether the pages have scripts.
bool write_scripts(const std::string& folder, const std::string& bundle,
                   const std::string& programs_dir);
