#include "submission.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "build_cache.hpp"
#include "cases.hpp"
#include "course.hpp"
#include "paths.hpp"
#include "student_build.hpp"
#include "suite.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

namespace {

std::string in_lower_case(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool is_c_source(const fs::path& file)
{
    return in_lower_case(file.extension().string()) == ".c";
}

// The names of the suite close to a word typed, closest first, three at
// most: a name the word holds (greeting_system_pause holds greeting), or
// names that hold the word (prime), or else names a few edits away from
// it (prime_by_trail); none when no name is close.
std::vector<std::string> close_programs(const std::string& typed)
{
    const std::string word = in_lower_case(typed);
    const std::size_t few = std::max<std::size_t>(2, word.size() / 4);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const ProgramCases& table : case_tables()) {
        std::size_t distance = edit_distance(word, table.program);
        if (word.find(table.program) != std::string::npos)
            ranked.emplace_back(0, table.program);
        else if (word.size() >= 3 && table.program.find(word) != std::string::npos)
            ranked.emplace_back(1, table.program);
        else if (distance <= few)
            ranked.emplace_back(2 + distance, table.program);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Those of the closest kind, or no more than one edit further than
    // the closest.
    std::vector<std::string> names;
    for (const auto& [rank, name] : ranked) {
        std::size_t bound = ranked[0].first < 2 ? ranked[0].first : ranked[0].first + 1;
        if (rank <= bound && names.size() < 3)
            names.push_back(name);
    }
    return names;
}

// "a, b or c".
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); i++)
        text += (i == 0 ? "" : i + 1 == names.size() ? std::string(tr(" or ")) : ", ") + names[i];
    return text;
}

// What follows a name that is no program of the suite: "; did you mean
// a, b or c?", or the programs by topic when no name is close.
std::string after_unknown_name(const std::string& typed)
{
    std::vector<std::string> names = close_programs(typed);
    if (names.empty())
        return std::string(tr(". The programs, by topic:")) + "\n" + programs_by_topic();
    return fill(tr("; did you mean {}?"), {listed(names)});
}

// Which program a file is a version of, asked when it was given alone.
std::string which_program(const std::string& file)
{
    std::vector<std::string> names = close_programs(fs::path(file).stem().string());
    std::string question = fill(tr("which program is {} a version of? "), {file});
    if (names.empty()) {
        return question + fill(tr("Give the program's name first: check PROGRAM {}"), {file}) +
               std::string(tr(". The programs, by topic:")) + "\n" + programs_by_topic();
    }
    return question + fill(tr("Give the program's name first: check {} {}"), {names[0], file}) +
           (names.size() == 1
                ? ""
                : " " + fill(tr("(or {})"), {listed({names.begin() + 1, names.end()})}));
}

bool is_windows_executable(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    return in && magic[0] == 'M' && magic[1] == 'Z';
}

// Advice for a compile that failed, or empty: a C file that includes a
// C++ header (<iostream>, <cstdio>: no ".h") is C++ by another name.
std::string hint_for(const Options& options, const std::string& messages)
{
    if (!is_c_source(options.file))
        return {};
    for (const char* header : {"iostream", "cstdio", "cmath", "cstdlib", "string: No such"}) {
        if (messages.find(header) != std::string::npos)
            return std::string(
                tr("it includes a C++ header, and a .c file is compiled as C: name it .cpp"));
    }
    if (messages.find("std::") != std::string::npos || messages.find("'std'") != std::string::npos)
        return std::string(
            tr("it uses std::, which is C++, and a .c file is compiled as C: name it .cpp"));
    return {};
}

// A file's name as a command's operand: one that begins with '-' would be
// read as an option (-o..., say), so it is named from its folder.
std::string as_operand(const std::string& file)
{
    return file.rfind('-', 0) == 0 ? "./" + file : file;
}

// The file of terminal_input beside the executable, written there.
fs::path write_terminal_input(const fs::path& executable)
{
    fs::path source = executable.string() + "-input.c";
    std::ofstream out(source, std::ios::binary);
    out << terminal_input;
    if (!out)
        throw std::runtime_error("cannot write " + source.string());
    return source;
}

}  // namespace

bool is_source(const fs::path& file)
{
    std::string ext = in_lower_case(file.extension().string());
    return ext == ".c" || ext == ".cpp" || ext == ".cc" || ext == ".cxx";
}

std::string programs_by_topic()
{
    std::string text;
    for (const Topic& topic : topics()) {
        std::string line = "  " + std::string(tr(topic.title)) + ":";
        for (const ProgramSource& program : suite_programs()) {
            if (program.folder != topic.folder)
                continue;
            bool first = line.back() == ':';
            if (line.size() + 2 + program.name.size() > 78) {
                text += line + ",\n";
                line = "   ";
                first = true;
            }
            line += (first ? " " : ", ") + program.name;
        }
        text += line + "\n";
    }
    return text;
}

std::string usage()
{
    return std::string(
        tr("usage: check PROGRAM FILE\n"
           "  runs the cases of PROGRAM, a program of the suite, against FILE, your version\n"
           "  of it (a .c, .cpp, .cc or .cxx source file, or an executable), for example:\n"
           "    check prime_by_trial moj.cpp\n"
           "  check --help lists the programs and the options\n"));
}

std::string usage_problem(const Options& options)
{
    bool program_known = table_of(options.program) != nullptr;
    if (options.file.empty()) {
        if (program_known)
            return fill(tr("which file? Give your version after the program's name: check {} "
                           "moj.cpp"),
                        {options.program});
        std::error_code error;
        if (is_source(options.program) || fs::exists(options.program, error))
            return which_program(options.program);
    }
    if (!program_known) {
        if (table_of(options.file) != nullptr)
            return fill(tr("the program's name comes first, then your file: check {} {}"),
                        {options.file, options.program});
        return fill(tr("no program {} in the course"), {options.program}) +
               after_unknown_name(options.program);
    }
    fs::path file = options.file;
    std::error_code error;
    if (!fs::exists(file, error))
        return fill(tr("no such file: {}"), {options.file});
    if (fs::is_directory(file, error))
        return fill(tr("{} is a folder; give the file of your program in it"), {options.file});
    if (is_source(file) || (fs::is_regular_file(file) && ::access(file.c_str(), X_OK) == 0))
        return {};
    return fill(
        tr("{} is neither a C nor a C++ source file (.c, .cpp, .cc, .cxx) nor an executable"),
        {options.file});
}

Compiled compile(const Options& options, const fs::path& executable, bool sanitizers)
{
    bool c = is_c_source(options.file);
    std::string compiler = c ? SUITE_C_COMPILER : SUITE_CXX_COMPILER;
    const bool clang = compiler.find("clang") != std::string::npos;
    std::vector<std::string> argv = {compiler, "-x", c ? "c" : "c++"};
    for (std::string& flag : student_flags(c))
        argv.push_back(std::move(flag));
    // GCC warns of a use of an uninitialised value with -Wall at -O2;
    // Clang needs this for the cases that only some paths reach.
    if (clang)
        argv.emplace_back("-Wconditional-uninitialized");
    if (sanitizers) {
        for (std::string& flag : sanitizer_flags())
            argv.push_back(std::move(flag));
        // GCC's two runtimes, linked into the program: one copy of what
        // they share, and no two libraries to load at each start. At the
        // end, LeakSanitizer reads the globals of every library loaded, and
        // each runtime holds megabytes of them.
        if (!clang)
            argv.insert(argv.end(), {"-static-libasan", "-static-libubsan"});
    }
    const fs::path terminal = write_terminal_input(executable);
    argv.insert(argv.end(), {"-o", executable.string(), as_operand(options.file), terminal.string(),
                             "-x", "none", "-lm"});

    RunOptions compiling;
    compiling.timeout = std::chrono::minutes(2);
    // The compiler's temporary files go beside the executable, so that
    // they go with check's folder when check is stopped.
    compiling.environment = {"TMPDIR=" + executable.parent_path().string()};
    RunResult run = compile_once(argv, {options.file, terminal}, executable, compiling);
    Compiled compiled;
    // Files are named as the student named them, from the folder check
    // runs in, as a run's standard error names them (runs.cpp).
    compiled.messages =
        without_prefixes(run.out + run.err, {executable.parent_path().string() + "/",
                                             fs::current_path().string() + "/"});
    compiled.ok = run.exited() && run.status == 0;
    for (std::size_t at = compiled.messages.find(": warning: "); at != std::string::npos;
         at = compiled.messages.find(": warning: ", at + 1))
        compiled.warnings++;
    if (!compiled.ok)
        compiled.hint = hint_for(options, compiled.messages);
    return compiled;
}

std::vector<std::string> command_of_executable(const fs::path& file, bool& windows)
{
    windows = is_windows_executable(file);
    std::vector<std::string> command;
    if (windows)
        command.emplace_back("wine");
    command.push_back(fs::absolute(file).string());
    return command;
}

bool runs_under_wine(const std::vector<std::string>& command)
{
    return !command.empty() && command.front() == "wine";
}
