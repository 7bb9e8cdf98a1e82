/*
 * Fills the gallery's folder with the files its pages load, copying or generating each group and
 * reporting through return values which features the pages can offer. The groups share no state in
 * memory: what links them is the folder on disk. write_checker, for one, tests for the judge but
 * leaves copying it to write_programs, and the two byte counts measure what write_checker and
 * write_binaryen left there. write_service_worker lists the folder as it stands, so it must run
 * after everything else is written.
 */
#include "assets.hpp"

#include <algorithm>
#include <cstdint>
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
        // Where char is signed, a byte of 128 or more would be negative and pass the test for
        // control bytes below. As unsigned it falls through to the last branch, which keeps UTF-8
        // sequences whole.
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            js += '\\';
            js += ch;
        } else if (byte < 32 || byte == 127) {
            // Always two digits, so a hexadecimal digit that follows in the text is not taken into
            // the escape: a line end before "a" gives \x0aa, read as byte 10 and then "a". The
            // escape takes four characters and the terminating null.
            char hex[8];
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

// FNV-1a, 64 bits: a version of files that two writes of the same files
// give alike.
struct Fingerprint {
    // The offset basis of 64-bit FNV; the multiplier in add is its prime. The product wraps modulo
    // 2^64, which is defined for unsigned types and part of the algorithm.
    std::uint64_t hash = 14695981039346656037u;
    void add(std::string_view bytes)
    {
        for (char ch : bytes) {
            hash ^= static_cast<unsigned char>(ch);
            hash *= 1099511628211u;
        }
        // "ab" then "c" hashes a, b, ff, c, ff, while "a" then "bc" hashes a, ff, b, c, ff.
        add_end();
    }
    // Ends a field, so that "ab" "c" and "a" "bc" differ.
    void add_end() { hash = (hash ^ 0xffu) * 1099511628211u; }
    std::string hex() const
    {
        // Sixteen digits, padded with zeros, and the terminating null.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }
};

// A JavaScript array of the files, and their version.
std::string file_list(const std::string& folder, const std::vector<std::string>& files,
                      Fingerprint& version)
{
    // The order of files goes into both the array and the hash, so the caller sorts them first.
    // Passing the same version to two calls hashes both lists into one value.
    std::string js = "[";
    for (const std::string& file : files) {
        version.add(file);
        version.add(read_file((fs::path(folder) / file).string()));
        // Longer than the opening bracket alone means that a name is already there.
        if (js.size() > 1)
            js += ", ";
        js += js_string(file);
    }
    return js + "]";
}

}  // namespace

void write_service_worker(const std::string& folder)
{
    std::vector<std::string> pages;
    std::vector<std::string> compiler;
    std::vector<std::string> binaryen;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // Relative to folder and with forward slashes on every platform, as in
        // "compiler/bundle.js", so the comparisons below hold.
        std::string file = entry.path().lexically_relative(folder).generic_string();
        // An earlier run's sw.js holds the versions of that run; counting it would change the
        // version though no other file had changed.
        if (file == "sw.js")
            continue;
        // Only the packed index.js.gz counts as Binaryen's; its LICENSE, in the same folder, goes
        // with the pages.
        if (file.rfind("compiler/", 0) == 0)
            compiler.push_back(file);
        else if (file == "binaryen/index.js.gz")
            binaryen.push_back(file);
        else
            pages.push_back(file);
    }
    // Directory iteration has no specified order; sorting makes the same files give the same lists
    // and versions.
    for (std::vector<std::string>* files : {&pages, &compiler, &binaryen})
        std::sort(files->begin(), files->end());
    Fingerprint pages_version;
    Fingerprint tools_version;
    std::string pages_list = file_list(folder, pages, pages_version);
    std::string compiler_list = file_list(folder, compiler, tools_version);
    std::string binaryen_list = file_list(folder, binaryen, tools_version);
    // The gallery's version counts the tools' files too.
    pages_version.add(tools_version.hex());
    write_file(folder + "/sw.js",
               "// The gallery's service worker, written by the gallery's writer: what it\n"
               "// keeps, and the versions of those files.\n"
               "const GALLERY = {\n  version: \"" +
                   pages_version.hex() + "\",\n  toolsVersion: \"" + tools_version.hex() +
                   "\",\n  pages: " + pages_list + ",\n  tools: {compiler: " + compiler_list +
                   ", binaryen: " + binaryen_list + "},\n};\n" + web_asset("service-worker.js"));
}

void write_style(const std::string& folder, const std::string& pygmentize)
{
    // The highlighting rules come last, so they win over rules of equal specificity in
    // gallery.css.
    write_file(folder + "/gallery.css", web_asset("gallery.css") + highlighting_style(pygmentize));
}

std::vector<bool> write_programs(const std::string& folder, const std::string& programs_dir)
{
    const std::vector<ProgramSource>& programs = suite_programs();
    // Parallel to suite_programs(): element i tells whether program i has a build. Without the
    // judge it stays all false and nothing is written.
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

bool write_checker(const std::string& folder, const std::string& compiler_dir,
                   const std::string& programs_dir)
{
    if (compiler_dir.empty() || !fs::exists(compiler_dir + "/bundle.js") ||
        !fs::exists(programs_dir + "/judge.js"))
        return false;
    // Afresh: what another write left there would be counted as fetched.
    fs::remove_all(folder + "/compiler");
    fs::create_directories(folder + "/compiler");
    // The folder must be flat, since copy_file throws on a subdirectory. It also throws on an
    // existing target, which cannot occur in the folder just emptied.
    for (const fs::directory_entry& entry : fs::directory_iterator(compiler_dir)) {
        fs::copy_file(entry.path(), folder + "/compiler/" + entry.path().filename().string());
    }
    for (const char* script : {"compile-worker.js", "wasi-flags.js", "wasi-run.js"})
        write_file(folder + "/" + script, web_asset(script));
    return true;
}

bool write_binaryen(const std::string& folder, const std::string& binaryen_dir)
{
    if (binaryen_dir.empty() || !fs::exists(binaryen_dir + "/index.js.gz"))
        return false;
    fs::remove_all(folder + "/binaryen");
    fs::create_directories(folder + "/binaryen");
    for (const char* file : {"index.js.gz", "LICENSE"})
        fs::copy_file(binaryen_dir + "/" + file, folder + "/binaryen/" + file,
                      fs::copy_options::update_existing);
    return true;
}

std::uintmax_t compiler_bytes(const std::string& folder)
{
    // Stays 0 when there is no compiler folder, so a total of 0 means there is nothing to fetch.
    std::uintmax_t bytes = 0;
    if (fs::exists(folder + "/compiler")) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder + "/compiler"))
            bytes += entry.file_size();
    }
    return bytes;
}

std::uintmax_t binaryen_bytes(const std::string& folder)
{
    const std::string packed = folder + "/binaryen/index.js.gz";
    return fs::exists(packed) ? fs::file_size(packed) : 0;
}

bool write_scripts(const std::string& folder, const std::string& bundle)
{
    if (bundle.empty() || !fs::exists(bundle))
        return false;
    fs::copy_file(bundle, folder + "/gallery.js", fs::copy_options::overwrite_existing);
    // The bundles that gallery.js loads when a page needs them, beside it.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(bundle).parent_path())) {
        // The name is tested at both ends: "gallery-x.js" is copied, but "gallery-x.js.map" is
        // not, its extension being ".map", nor gallery.js, which has no hyphen.
        const std::string name = entry.path().filename().string();
        if (name.rfind("gallery-", 0) == 0 && entry.path().extension() == ".js")
            fs::copy_file(entry.path(), fs::path(folder) / name,
                          fs::copy_options::overwrite_existing);
    }
    // offline.js, bundled beside them (it speaks the page's language), and
    // languages.js, which needs nothing.
    fs::copy_file(fs::path(bundle).parent_path() / "offline.js", folder + "/offline.js",
                  fs::copy_options::overwrite_existing);
    write_file(folder + "/languages.js", web_asset("languages.js"));
    return true;
}
