// check: runs the cases of one program's table against your own version.
//
//   check [options] PROGRAM FILE
//
// FILE is a C or C++ source file (.c, .cpp, .cc, .cxx), which check
// compiles with the compiler the suite was built with, or an executable,
// which it runs as it is (a Windows .exe through Wine, its CR LF line ends
// read as LF). Every case prints PASS or FAIL with the kind of difference
// and, for a failure, the input, both texts at the first difference, the
// standard error and how the run ended. Exit status: 0 when every case
// passed, 1 when any failed, 2 on a usage or compile error.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "cases.hpp"
#include "suite.hpp"
#include "verdict.hpp"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string program;
    std::string file;
    bool sanitize = false;
    bool slow = false;
    double timeout = 10;
    std::string json;
};

// The program to run: a command, and whether its line ends are Windows'.
struct Submission {
    std::vector<std::string> command;
    bool windows = false;
    std::string compiler_output;
    bool compile_error = false;
};

bool is_source(const fs::path& file)
{
    std::string ext = file.extension().string();
    return ext == ".c" || ext == ".cpp" || ext == ".cc" || ext == ".cxx";
}

bool is_windows_executable(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    return in && magic[0] == 'M' && magic[1] == 'Z';
}

// A folder of its own for the compiled program, removed at the end.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder()
    {
        std::string name = (fs::temp_directory_path() / "check-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path = name;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

Submission compile(const Options& options, const fs::path& folder)
{
    bool c = fs::path(options.file).extension() == ".c";
    std::vector<std::string> argv = {c ? SUITE_C_COMPILER : SUITE_CXX_COMPILER,
                                     c ? "-std=c17" : "-std=c++20", "-O2", "-Wall", "-Wextra"};
    if (options.sanitize) {
        for (const char* flag : {"-g", "-fsanitize=address,undefined", "-fno-sanitize-recover=all",
                                 "-fno-omit-frame-pointer"})
            argv.emplace_back(flag);
    }
    fs::path executable = folder / "program";
    argv.insert(argv.end(), {"-o", executable.string(), options.file, "-lm"});

    RunOptions compiling;
    compiling.timeout = std::chrono::minutes(2);
    RunResult run = run_command(argv, "", compiling);
    Submission s;
    s.command = {executable.string()};
    s.compiler_output = run.out + run.err;
    s.compile_error = !run.exited() || run.status != 0;
    return s;
}

nlohmann::json case_json(const Case& c, const RunResult& run, const Verdict& v)
{
    bool error = run.timed_out || run.output_cut || run.signal != 0;
    nlohmann::json t = {
        {"name", c.name},
        {"status", v.passed ? "pass" : (error ? "error" : "fail")},
        {"message", v.passed ? nlohmann::json(nullptr) : nlohmann::json(v.kind + "\n" + v.details)},
        {"output", run.out},
        {"input", c.input},
        {"expected", c.output},
        {"actual", run.out},
        {"stderr", run.err},
        {"expected_exit_status", c.status},
        {"exit_status", run.exited() ? nlohmann::json(run.status) : nlohmann::json(nullptr)},
        {"signal", run.signal != 0 ? nlohmann::json(run.signal) : nlohmann::json(nullptr)},
        {"duration", run.seconds},
    };
    return t;
}

void write_json(const std::string& path, const nlohmann::json& results)
{
    std::ofstream out(path, std::ios::binary);
    // Invalid UTF-8 in a program's output is kept readable, not refused.
    out << results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// The program to run: FILE compiled when it is a source, or FILE itself
// when it is an executable. Empty when there is nothing to run, after
// saying why.
std::optional<Submission> prepare(const Options& options, const fs::path& folder)
{
    fs::path file = options.file;
    Submission submission;
    if (is_source(file)) {
        std::printf("compiling %s\n", options.file.c_str());
        std::fflush(stdout);
        submission = compile(options, folder);
        std::fwrite(submission.compiler_output.data(), 1, submission.compiler_output.size(),
                    stdout);
        if (!submission.compile_error)
            return submission;
        std::printf("check: %s does not compile\n", options.file.c_str());
        if (!options.json.empty()) {
            write_json(options.json, {{"version", 2},
                                      {"status", "error"},
                                      {"message", submission.compiler_output},
                                      {"tests", nlohmann::json::array()}});
        }
        return std::nullopt;
    }
    if (fs::is_regular_file(file) && ::access(file.c_str(), X_OK) == 0) {
        submission.windows = is_windows_executable(file);
        if (submission.windows)
            submission.command = {"wine"};
        submission.command.push_back(fs::absolute(file).string());
        return submission;
    }
    std::fprintf(stderr,
                 "check: %s is neither a C or C++ source file (.c, .cpp, .cc, .cxx) nor an "
                 "executable\n",
                 options.file.c_str());
    return std::nullopt;
}

// The settings of every run of the submission. A Windows program runs
// under a quiet Wine, its CR LF read as LF.
RunOptions settings_of(const Submission& submission)
{
    RunOptions every_run;
    if (submission.windows) {
        every_run.environment.emplace_back("WINEDEBUG=-all");
        every_run.windows_line_ends = true;
        // Wine's first run in a prefix makes the prefix and starts its
        // background processes, which can take longer than a case may.
        // wineboot does that first, with a limit of its own, so that the
        // cases time only the program.
        std::printf("starting Wine\n");
        std::fflush(stdout);
        RunOptions start = every_run;
        start.timeout = std::chrono::minutes(2);
        run_command({"wine", "wineboot"}, "", start);
    }
    return every_run;
}

// Runs the cases and reports each; the exit status of check.
int run_cases(const ProgramCases& table, const Submission& submission, const Options& options)
{
    const RunOptions every_run = settings_of(submission);
    int passed = 0;
    int failed = 0;
    int left_out = 0;
    nlohmann::json tests = nlohmann::json::array();
    for (const Case& c : table.cases) {
        if (c.slow && !options.slow) {
            left_out++;
            continue;
        }
        RunOptions run_options = every_run;
        run_options.timeout =
            std::chrono::milliseconds(static_cast<long long>(options.timeout * 1000));
        if (c.slow)
            run_options.timeout =
                std::max<std::chrono::milliseconds>(run_options.timeout, time_limit(c));
        RunResult run = run_command(submission.command, c.input, run_options);
        Verdict v = judge(c, run);
        if (v.passed) {
            passed++;
            std::printf("PASS %s\n", c.name.c_str());
        } else {
            failed++;
            std::printf("FAIL %s: %s\n%s", c.name.c_str(), v.kind.c_str(), v.details.c_str());
        }
        std::fflush(stdout);
        tests.push_back(case_json(c, run, v));
    }
    if (left_out > 0)
        std::printf("(%d slow case%s left out: --slow runs %s)\n", left_out,
                    left_out == 1 ? "" : "s", left_out == 1 ? "it" : "them");
    std::printf("%d passed, %d failed\n", passed, failed);

    if (!options.json.empty()) {
        write_json(options.json, {{"version", 2},
                                  {"status", failed == 0 ? "pass" : "fail"},
                                  {"message", nullptr},
                                  {"tests", tests}});
    }
    return failed == 0 ? 0 : 1;
}

int check(const Options& options)
{
    const ProgramCases* table = table_of(options.program);
    if (table == nullptr) {
        std::fprintf(stderr, "check: no program %s in the suite; the programs are:\n",
                     options.program.c_str());
        for (const ProgramCases& t : case_tables())
            std::fprintf(stderr, "  %s\n", t.program.c_str());
        return 2;
    }
    TemporaryFolder folder;
    std::optional<Submission> submission = prepare(options, folder.path);
    if (!submission)
        return 2;
    return run_cases(*table, *submission, options);
}

}  // namespace

int main(int argc, char** argv)
try {
    Options options;
    CLI::App app{"Runs the cases of one program of the suite against your own version of it."};
    app.add_option("PROGRAM", options.program, "the name of a program of the suite")->required();
    app.add_option("FILE", options.file,
                   "your version: a .c, .cpp, .cc or .cxx source file, or an executable")
        ->required();
    app.add_flag("--sanitize", options.sanitize,
                 "compile with AddressSanitizer and UndefinedBehaviorSanitizer");
    app.add_flag("--slow", options.slow, "run the slow cases too (about 2^31 loop steps each)");
    app.add_option("--timeout", options.timeout, "seconds a case may run (default 10)")
        ->check(CLI::PositiveNumber);
    app.add_option("--json", options.json, "write the results as JSON to this file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return check(options);
} catch (const std::exception& e) {
    std::fprintf(stderr, "check: %s\n", e.what());
    return 2;
}
