// The gallery: static pages that show every program of the suite, what it
// teaches, its source and its runs, made from the case tables.
//
//   gallery_writer FOLDER [--pygmentize PATH] [--scripts BUNDLE]
//                  [--programs WASM_BIN_DIR] [--compiler DIR] [--binaryen DIR]
//                  [--traced DIR]
//
// writes FOLDER/index.html, FOLDER/NAME.html for every program (and
// index.LANGUAGE.html, NAME.LANGUAGE.html in each other language of the
// catalogues, po/) and FOLDER/gallery.css; the markup is in templates/, the style sheet and the
// page scripts in web/ (GALLERY_SOURCES). The lesson of a program is the
// opening comment of its source; its runs are its quick cases, run now
// and checked against the table. The source is highlighted by Pygments
// when the path of pygmentize is given. The pages need no network and no
// server, and show all this without JavaScript. With the page scripts
// bundled (--scripts), each page also gets:
//   a Run panel, given the programs built for WebAssembly (the wasm
//     preset, which builds the judge beside them);
//   a Check panel, given also the compiler for WebAssembly (the gen/
//     folder of @yowasp/clang); and Run runs the editor's text when it is
//     not the suite's source, given also Binaryen (the npm package's
//     folder), which makes the compiled program's reads wait;
//   a stepper through its sample run, given the programs built -O0 -g
//     (--traced), recorded by GDB with trace.py.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets.hpp"
#include "files.hpp"
#include "pages.hpp"
#include "parallel.hpp"
#include "traces.hpp"
#include "words.hpp"

namespace {

// The command line: the gallery's folder and the tools it may use.
struct Arguments {
    std::string folder;
    std::string pygmentize;
    std::string scripts;
    std::string programs_dir;
    std::string compiler_dir;
    std::string binaryen_dir;
    std::string traced_dir;
};

std::optional<Arguments> arguments(int argc, char** argv)
{
    Arguments given;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string* value = arg == "--pygmentize" ? &given.pygmentize
                             : arg == "--scripts"  ? &given.scripts
                             : arg == "--programs" ? &given.programs_dir
                             : arg == "--compiler" ? &given.compiler_dir
                             : arg == "--binaryen" ? &given.binaryen_dir
                             : arg == "--traced"   ? &given.traced_dir
                                                   : nullptr;
        if (value != nullptr && i + 1 < argc)
            *value = argv[++i];
        else if (value == nullptr && given.folder.empty() && arg.rfind("--", 0) != 0)
            given.folder = arg;
        else
            return std::nullopt;
    }
    if (given.folder.empty())
        return std::nullopt;
    return given;
}

// The page of the i-th program in the language in use, with a trace of its
// sample run when the programs built for GDB are given (recorded in the
// first language's round; stepped says which pages have one): whether it
// has one.
bool write_page(const Arguments& given, std::size_t i, const std::vector<bool>& runs_here,
                bool checks_here, bool runs_own, bool tracing, bool stepped)
{
    const std::vector<ProgramSource>& programs = suite_programs();
    const ProgramSource& program = programs[i];
    const ProgramCases& table = *table_of(program.name);
    std::string trace;
    if (tracing)
        trace =
            record_trace(program, table.cases.front(), given.traced_dir, given.folder + "/traces");
    if (!trace.empty())
        write_file(given.folder + "/traces/" + program.name + ".js",
                   "var traceData = " + trace + ";\n");
    stepped = stepped || !trace.empty();
    Place place{i > 0 ? programs[i - 1].name : "",
                i + 1 < programs.size() ? programs[i + 1].name : "",
                runs_here[i],
                checks_here,
                runs_own,
                stepped,
                checks_here ? compiler_bytes(given.folder) : 0,
                runs_own ? binaryen_bytes(given.folder) : 0};
    write_file(given.folder + "/" + page_file(program.name, language_in_use()),
               program_page(program, table, given.pygmentize, place));
    return stepped;
}

// Every program's page and the index in each language of the catalogues,
// one language after another (the language in use is the program's), the
// pages of one several at a time (most of the time of a page is Pygments
// or GDB starting up): how many have a trace.
std::size_t write_pages(const Arguments& given, const std::vector<bool>& runs_here,
                        bool checks_here, bool runs_own, bool scripted)
{
    const std::size_t count = suite_programs().size();
    bool tracing = scripted && !given.traced_dir.empty();
    if (tracing)
        std::filesystem::create_directories(given.folder + "/traces");
    std::vector<char> stepped(count, 0);
    for (const std::string& language : languages()) {
        if (!use_language(language))
            throw std::runtime_error("the catalogue of the language " + language +
                                     " cannot be read");
        write_file(given.folder + "/" + page_file("index", language), index_page(scripted));
        for_each_at_once(count, std::max<std::size_t>(2, usable_cores()), [&](std::size_t i) {
            stepped[i] =
                write_page(given, i, runs_here, checks_here, runs_own, tracing, stepped[i] != 0)
                    ? 1
                    : 0;
        });
        tracing = false;
    }
    use_language("en");
    return static_cast<std::size_t>(std::count(stepped.begin(), stepped.end(), 1));
}

// Every file and folder the command line names must be there, with the
// file the writer reads from each folder: a path mistyped, or a build that
// did not make it, stops the writer instead of leaving a page without its
// panel. (A program missing from --programs or --traced is a page without
// its Run panel or trace: a build may make some programs only.)
void require_inputs(const Arguments& given)
{
    const struct {
        const char* option;
        const std::string& path;
        const char* inside;
    } inputs[] = {
        {"--pygmentize", given.pygmentize, ""},
        {"--scripts", given.scripts, ""},
        {"--programs", given.programs_dir, "judge.js"},
        {"--compiler", given.compiler_dir, "bundle.js"},
        {"--binaryen", given.binaryen_dir, "index.js.gz"},
        {"--traced", given.traced_dir, ""},
    };
    for (const auto& input : inputs) {
        if (input.path.empty())
            continue;
        std::string file = *input.inside ? input.path + "/" + input.inside : input.path;
        if (!std::filesystem::exists(file))
            throw std::runtime_error(std::string(input.option) + " " + input.path + ": no such " +
                                     (*input.inside ? "file " + file : std::string("file")));
    }
}

void say_what_was_written(const Arguments& given, const std::vector<bool>& runs_here,
                          bool checks_here, std::size_t stepped)
{
    std::printf("gallery: %zu pages in %s/", suite_programs().size() + 1, given.folder.c_str());
    auto running = std::count(runs_here.begin(), runs_here.end(), true);
    if (running > 0)
        std::printf(", %zu of them run their program", static_cast<std::size_t>(running));
    if (checks_here)
        std::printf(", and check a student's version when served (tools/serve.py %s, "
                    "as ./setup-and-serve serves it)",
                    given.folder.c_str());
    if (!given.traced_dir.empty())
        std::printf("; %zu with a trace of their sample run", stepped);
    if (given.scripts.empty())
        std::printf("; no page scripts given (--scripts), so no panels");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
try {
    const std::optional<Arguments> given = arguments(argc, argv);
    if (!given) {
        std::fprintf(stderr, "usage: gallery_writer FOLDER [--pygmentize PATH] [--scripts BUNDLE] "
                             "[--programs WASM_BIN_DIR] [--compiler DIR] [--binaryen DIR] "
                             "[--traced DIR]\n");
        return 2;
    }
    require_inputs(*given);
    write_style(given->folder, given->pygmentize);
    const bool scripted = write_scripts(given->folder, given->scripts);
    std::vector<bool> runs_here =
        write_programs(given->folder, scripted ? given->programs_dir : "");
    const bool checks_here =
        scripted && write_checker(given->folder, given->compiler_dir, given->programs_dir);
    const bool runs_own = checks_here && write_binaryen(given->folder, given->binaryen_dir);
    std::size_t stepped = write_pages(*given, runs_here, checks_here, runs_own, scripted);
    if (scripted)
        write_service_worker(given->folder);
    say_what_was_written(*given, runs_here, checks_here, stepped);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
}
