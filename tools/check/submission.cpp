#include "submission.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "cases.hpp"
#include "paths.hpp"
#include "student_build.hpp"
#include "suite.hpp"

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

// How many single-letter edits turn one word into the other.
std::size_t edit_distance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); i++) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); j++) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "did you mean a, b or c?", with the names of the suite closest to the
// word typed: those that hold it first, then the fewest edits away.
std::string closest_programs(const std::string& typed)
{
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const ProgramCases& table : case_tables()) {
        bool holds = table.program.find(in_lower_case(typed)) != std::string::npos;
        ranked.emplace_back(holds ? 0 : 1 + edit_distance(in_lower_case(typed), table.program),
                            table.program);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The names that hold the word, or else those no more than one edit
    // further than the closest; three at most.
    std::string names;
    for (std::size_t i = 0; i < ranked.size() && i < 3; i++) {
        if (ranked[i].first > (ranked[0].first == 0 ? 0 : ranked[0].first + 1))
            break;
        bool last = i + 1 == std::min<std::size_t>(3, ranked.size()) ||
                    ranked[i + 1].first > (ranked[0].first == 0 ? 0 : ranked[0].first + 1);
        names += (i == 0 ? "" : last ? " or " : ", ") + ranked[i].second;
    }
    return "did you mean " + names + "?";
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
            return "it includes a C++ header, and a .c file is compiled as C: name it .cpp";
    }
    if (messages.find("std::") != std::string::npos || messages.find("'std'") != std::string::npos)
        return "it uses std::, which is C++, and a .c file is compiled as C: name it .cpp";
    return {};
}

// Linked into every version check compiles: standard input made
// line-buffered before main, as the C library makes it when it is a
// terminal. The C library then writes out a line-buffered standard output
// (a terminal in check's runs) before each read, so a prompt without a line
// end is shown as the student saw it, even when the program crashes or is
// stopped right after it; what the program prints is not changed. Valid C
// and C++, compiled in the language of the student's file.
const char* const line_buffered_input = R"src(#include <stdio.h>
__attribute__((constructor)) static void check_line_buffered_input(void)
{
    setvbuf(stdin, NULL, _IOLBF, BUFSIZ);
}
)src";

// The file of line_buffered_input beside the executable, written there.
fs::path write_line_buffered_input(const fs::path& executable)
{
    fs::path source = executable.string() + "-input.c";
    std::ofstream out(source, std::ios::binary);
    out << line_buffered_input;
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

std::string usage_problem(const Options& options)
{
    if (table_of(options.program) == nullptr) {
        if (table_of(options.file) != nullptr)
            return "the program's name comes first, then your file: check " + options.file + " " +
                   options.program;
        return "no program " + options.program + " in the suite; " +
               closest_programs(options.program);
    }
    fs::path file = options.file;
    std::error_code error;
    if (!fs::exists(file, error))
        return "no such file: " + options.file;
    if (fs::is_directory(file, error))
        return options.file + " is a folder; give the file of your program in it";
    if (is_source(file) || (fs::is_regular_file(file) && ::access(file.c_str(), X_OK) == 0))
        return {};
    return options.file +
           " is neither a C or C++ source file (.c, .cpp, .cc, .cxx) nor an executable";
}

Compiled compile(const Options& options, const fs::path& executable, bool sanitizers)
{
    bool c = is_c_source(options.file);
    std::string compiler = c ? SUITE_C_COMPILER : SUITE_CXX_COMPILER;
    std::vector<std::string> argv = {compiler, "-x", c ? "c" : "c++"};
    for (std::string& flag : student_flags(c))
        argv.push_back(std::move(flag));
    // GCC warns of a use of an uninitialised value with -Wall at -O2;
    // Clang needs this for the cases that only some paths reach.
    if (compiler.find("clang") != std::string::npos)
        argv.emplace_back("-Wconditional-uninitialized");
    if (sanitizers) {
        for (std::string& flag : sanitizer_flags())
            argv.push_back(std::move(flag));
    }
    argv.insert(argv.end(), {"-o", executable.string(), options.file,
                             write_line_buffered_input(executable).string(), "-x", "none", "-lm"});

    RunOptions compiling;
    compiling.timeout = std::chrono::minutes(2);
    // The compiler's temporary files go beside the executable, so that
    // they go with check's folder when check is stopped.
    compiling.environment = {"TMPDIR=" + executable.parent_path().string()};
    RunResult run = run_command(argv, "", compiling);
    Compiled compiled;
    compiled.messages =
        without_prefixes(run.out + run.err, {executable.parent_path().string() + "/"});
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
