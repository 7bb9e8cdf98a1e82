#include "class.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include <unistd.h>

#include "outcomes.hpp"
#include "parallel.hpp"
#include "process.hpp"
#include "submission.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, not an exception; check_one relies on this.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test reports both.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

namespace {

// The only source file in a student's folder, or empty.
fs::path only_source(const fs::path& folder)
{
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || !is_source(entry.path()))
            continue;
        // A second source makes the choice unclear, so the answer is the same empty path as for
        // none.
        if (!found.empty())
            return {};
        found = entry.path();
    }
    return found;
}

// check on one version: its report and results.json.
void check_one(Student& student, const GradeOptions& options, const fs::path& check,
               const fs::path& out)
{
    if (student.source.empty()) {
        student.report = std::string(tr("no single C or C++ source file in the folder")) + "\n";
        student.results = compile_failed_results(student.report);
        return;
    }
    fs::path json = fs::absolute(out / "students" / (student.slug + ".json"));
    std::vector<std::string> argv = {
        check.string(), "--timeout", std::to_string(options.timeout), "--json",
        json.string(),  "--lang",    std::string(language_in_use())};
    if (options.slow)
        argv.emplace_back("--slow");
    if (options.no_sanitize)
        argv.emplace_back("--no-sanitize");
    if (!options.course.empty())
        argv.insert(argv.end(), {"--course", options.course, "--course-checked"});
    // check runs in the folder of the source, given its name: its report
    // names the file as the student named it, and no folder of the machine.
    // After "--", a file named -ana.cpp is a file, not an option of check.
    argv.insert(argv.end(), {"--", options.program, student.source.filename().string()});
    RunOptions running;
    running.working_directory = student.source.parent_path().string();
    running.timeout = std::chrono::minutes(30);
    RunResult run = run_command(argv, "", running);
    student.report = run.out + run.err;
    try {
        student.results = nlohmann::json::parse(read_text(json));
    } catch (const nlohmann::json::exception&) {
        student.results = compile_failed_results(
            fill(tr("check did not write its results: {}"), {describe_end(run)}) + "\n" + run.err);
    }
    for (const auto& test : student.results["tests"])
        student.passed += kind_named(test.value("kind", "")) == Kind::passed ? 1 : 0;
}

}  // namespace

std::vector<Student> students_of(const fs::path& folder)
{
    std::vector<Student> students;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        if (file.empty() || file[0] == '.')
            continue;
        if (entry.is_directory())
            students.push_back({file, only_source(entry.path()), {}, {}, {}, 0});
        else if (entry.is_regular_file() && is_source(entry.path()))
            students.push_back({entry.path().stem().string(), entry.path(), {}, {}, {}, 0});
    }
    std::sort(students.begin(), students.end(),
              [](const Student& a, const Student& b) { return a.name < b.name; });
    // Numbered after sorting, so the numbers follow the names' order. The number also keeps slugs
    // apart when the names become alike: "Ana B" and "Ana_B" could be 3-Ana_B and 4-Ana_B.
    for (std::size_t i = 0; i < students.size(); i++) {
        std::string slug = std::to_string(i + 1) + "-";
        for (char ch : students[i].name)
            slug += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        students[i].slug = slug;
    }
    return students;
}

namespace {

fs::path check_beside_grade()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "check";
}

}  // namespace

std::string reference_fails(const GradeOptions& options)
{
    RunOptions running;
    running.timeout = std::chrono::minutes(30);
    std::vector<std::string> argv = {
        check_beside_grade().string(),  "--course", options.course, "--no-sanitize", "--timeout",
        std::to_string(options.timeout)};
    if (options.slow)
        argv.emplace_back("--slow");
    argv.insert(argv.end(), {"--", options.program, table_of(options.program)->source});
    RunResult run = run_command(argv, "", running);
    return run.exited() && run.status == 0 ? "" : run.out + run.err;
}

void check_all(std::vector<Student>& students, const GradeOptions& options, const fs::path& out)
{
    fs::path check = check_beside_grade();
    std::atomic<std::size_t> done{0};
    std::mutex printing;
    const bool terminal = ::isatty(2) != 0;
    std::size_t cores = usable_cores();
    for_each_at_once(students.size(), cores, [&](std::size_t i) {
        check_one(students[i], options, check, out);
        std::size_t now = ++done;
        if (terminal) {
            std::lock_guard<std::mutex> lock(printing);
            std::size_t width = 30, filled = now * width / students.size();
            std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                         std::string(width - filled, ' ').c_str(), now, students.size());
            std::fflush(stderr);
        }
    });
    if (terminal)
        std::fprintf(stderr, "\n");
}
