/*
 * Fills the gallery's folder with the files its pages load, either copied from build folders and
 * the gallery's own web/ sources or generated as text. Each optional part first looks for a marker
 * file, such as judge.js or bundle.js, and reports false when it is missing, so the caller can
 * leave that feature out. Failed reads, writes and copies throw instead. The target folder must
 * already exist, since only its subfolders are created here.
 */
#include "assets.hpp"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "files.hpp"
#include "source_view.hpp"
#include "suite.hpp"

namespace fs = std::filesystem;

namespace {

std::string web_asset(const std::string& name)
{
    return read_file(std::string(GALLERY_SOURCES) + "/web/" + name);
}

// A JavaScript string literal that holds text exactly.
std::string js_string(std::string_view text)
{
    std::string js = "\"";
    for (char ch : text) {
        // Unsigned, so that UTF-8 bytes from 128 up are not negative where char is signed; they
        // would then pass the test below 32 and be escaped.
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            js += '\\';
            js += ch;
        } else if (byte < 32 || byte == 127) {
            char hex[8];
            // Always two hex digits, as \x takes exactly two in JavaScript: a line end (10)
            // becomes \x0a, even when a digit follows it.
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            js += hex;
        } else {
            js += ch;
        }
    }
    return js + "\"";
}

// programs/NAME.js of the gallery: the program's code, built by emscripten,
// as text, for the Worker that the Run panel makes from it.
std::string program_script(const std::string& name, const std::string& code)
{
    return "// " + name + ", compiled to WebAssembly by emscripten (the wasm preset): the code\n" +
           "// of its module as text, for the Run panel's Worker.\n" +
           "var programCode = " + js_string(code) + ";\n";
}

}  // namespace

void write_style(const std::string& folder, const std::string& pygmentize)
{
    write_file(folder + "/gallery.css", web_asset("gallery.css") + highlighting_style(pygmentize));
}

std::vector<bool> write_programs(const std::string& folder, const std::string& programs_dir)
{
    const std::vector<ProgramSource>& programs = suite_programs();
    // One flag per program, in the order of suite_programs(), so a caller can match them by index.
    std::vector<bool> runs_here(programs.size(), false);
    if (programs_dir.empty() || !fs::exists(programs_dir + "/judge.js"))
        return runs_here;
    fs::copy_file(programs_dir + "/judge.js", folder + "/judge.js",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(folder + "/programs");
    for (std::size_t i = 0; i < programs.size(); i++) {
        std::string built = programs_dir + "/" + programs[i].name + ".js";
        runs_here[i] = fs::exists(built);
        if (runs_here[i])
            write_file(folder + "/programs/" + programs[i].name + ".js",
                       program_script(programs[i].name, read_file(built)));
    }
    return runs_here;
}

// The judge is only tested for here; write_programs is what copies it, so both need the same
// programs_dir.
bool write_checker(const std::string& folder, const std::string& compiler_dir,
                   const std::string& programs_dir)
{
    if (compiler_dir.empty() || !fs::exists(compiler_dir + "/bundle.js") ||
        !fs::exists(programs_dir + "/judge.js"))
        return false;
    fs::create_directories(folder + "/compiler");
    for (const fs::directory_entry& entry : fs::directory_iterator(compiler_dir)) {
        // Replaces a copy only when the source is newer, which spares repeated runs from copying
        // the compiler again.
        fs::copy_file(entry.path(), folder + "/compiler/" + entry.path().filename().string(),
                      fs::copy_options::update_existing);
    }
    for (const char* script : {"compile-worker.js", "wasi-flags.js", "wasi-run.js"})
        write_file(folder + "/" + script, web_asset(script));
    return true;
}

bool write_binaryen(const std::string& folder, const std::string& binaryen_dir)
{
    if (binaryen_dir.empty() || !fs::exists(binaryen_dir + "/index.js"))
        return false;
    fs::create_directories(folder + "/binaryen");
    for (const char* file : {"index.js", "LICENSE"})
        fs::copy_file(binaryen_dir + "/" + file, folder + "/binaryen/" + file,
                      fs::copy_options::update_existing);
    return true;
}

bool write_scripts(const std::string& folder, const std::string& bundle)
{
    // An empty path means no bundle was given.
    if (bundle.empty() || !fs::exists(bundle))
        return false;
    fs::copy_file(bundle, folder + "/gallery.js", fs::copy_options::overwrite_existing);
    return true;
}
