// grade: check for a whole class.
//
//   grade [options] PROGRAM FOLDER
//
// FOLDER holds one version a student: a source file, or a folder holding
// one source file; the student's name is the file's (without its
// extension) or the folder's. Each version is checked by check (beside
// grade in the same folder), several at once, each run in check's
// sandbox, and grade writes to --out DIR (default grade-PROGRAM/):
// index.html (students by cases, and the pairs of versions most alike),
// results.csv, and for each student check's results.json and a page of
// check's report with the source. Exit status: 0 when every version passed
// every case, 1 when any failed or did not compile, 2 on a usage error.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cases.hpp"
#include "outcomes.hpp"
#include "parallel.hpp"
#include "process.hpp"
#include "sandbox.hpp"
#include "submission.hpp"
#include "template.hpp"
#include "transcript.hpp"

namespace fs = std::filesystem;

namespace {

struct GradeOptions {
    std::string program;
    std::string folder;
    std::string out;
    bool slow = false;
    bool no_sanitize = false;
    double timeout = 3;
    int threshold = 60;  // per cent of likeness shown
    std::string format = "html";
    std::string visibility = "visible";  // of each test, in Gradescope's words
    bool hide_expected = false;
};

struct Student {
    std::string name;
    fs::path source;     // empty when the folder holds no single source
    std::string slug;    // the student's files in the output: NUMBER-name
    std::string report;  // check's output
    nlohmann::json results;
    std::size_t passed = 0;
};

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The only source file in a student's folder, or empty.
fs::path only_source(const fs::path& folder)
{
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || !is_source(entry.path()))
            continue;
        if (!found.empty())
            return {};
        found = entry.path();
    }
    return found;
}

// The versions of FOLDER, sorted by name.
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
    for (std::size_t i = 0; i < students.size(); i++) {
        std::string slug = std::to_string(i + 1) + "-";
        for (char ch : students[i].name)
            slug += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        students[i].slug = slug;
    }
    return students;
}

// check on one version: its report and results.json.
void check_one(Student& student, const GradeOptions& options, const fs::path& check,
               const fs::path& out)
{
    if (student.source.empty()) {
        student.report = "no single C or C++ source file in the folder\n";
        student.results = compile_failed_results(student.report);
        return;
    }
    fs::path json = fs::absolute(out / "students" / (student.slug + ".json"));
    std::vector<std::string> argv = {check.string(), "--timeout", std::to_string(options.timeout),
                                     "--json", json.string()};
    if (options.slow)
        argv.emplace_back("--slow");
    if (options.no_sanitize)
        argv.emplace_back("--no-sanitize");
    // check runs in the folder of the source, given its name: its report
    // names the file as the student named it, and no folder of the machine.
    argv.insert(argv.end(), {options.program, student.source.filename().string()});
    RunOptions running;
    running.working_directory = student.source.parent_path().string();
    running.timeout = std::chrono::minutes(30);
    RunResult run = run_command(argv, "", running);
    student.report = run.out + run.err;
    try {
        student.results = nlohmann::json::parse(read_text(json));
    } catch (const nlohmann::json::exception&) {
        student.results = compile_failed_results(
            "check did not write its results: " + describe_end(run) + "\n" + run.err);
    }
    for (const auto& test : student.results["tests"])
        student.passed += test["status"] == "pass" ? 1 : 0;
}

// The first line of the compiler's messages that holds an error (the
// word alone may be a part of a file's name), else the first line.
std::string first_error(const std::string& messages)
{
    std::size_t at = messages.find(": error");
    if (at == std::string::npos)
        at = messages.find("error:");
    if (at == std::string::npos)
        return messages.substr(0, messages.find('\n'));
    std::size_t start = messages.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return messages.substr(start, messages.find('\n', at) - start);
}

std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text)
        quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
}

std::string numbered(const std::string& source)
{
    std::string text;
    std::size_t line = 1;
    for (std::size_t at = 0; at < source.size(); line++) {
        std::size_t end = source.find('\n', at);
        char number[16];
        std::snprintf(number, sizeof number, "%4zu | ", line);
        text += number + source.substr(at, end == std::string::npos ? end : end - at) + "\n";
        at = end == std::string::npos ? source.size() : end + 1;
    }
    return text;
}

// A student's results in Gradescope's shape (results.json of an
// autograder): a test a case, worth a point, with check's message as its
// output; with --hide-expected only the kind and what the case checks (the
// message's first two lines), not the input or the texts. A version that
// does not compile scores 0 on every case, the compiler's messages the
// output of the whole.
nlohmann::json gradescope_results(const Student& student, const std::vector<const Case*>& cases,
                                  const GradeOptions& options)
{
    nlohmann::json tests = nlohmann::json::array();
    for (std::size_t i = 0; i < cases.size(); i++) {
        std::string status = "error";
        std::string output = "not run: the version does not compile";
        for (const auto& test : student.results["tests"]) {
            if (test["name"] != cases[i]->name)
                continue;
            status = test["status"];
            output = test["message"].is_string() ? test["message"].get<std::string>() : "";
        }
        if (options.hide_expected) {
            std::size_t second = output.find('\n');
            if (second != std::string::npos)
                second = output.find('\n', second + 1);
            if (second != std::string::npos)
                output.resize(second);
        }
        bool passed = status == "pass";
        tests.push_back({{"name", cases[i]->name},
                         {"number", std::to_string(i + 1)},
                         {"score", passed ? 1 : 0},
                         {"max_score", 1},
                         {"status", passed ? "passed" : "failed"},
                         {"output", output},
                         {"visibility", options.visibility}});
    }
    nlohmann::json results = {{"tests", tests}, {"stdout_visibility", "hidden"}};
    if (student.results["status"] == "error")
        results["output"] = student.results["message"];
    return results;
}

struct Pair {
    std::size_t a, b;
    int percent;
};

// The pairs of versions alike by sim_c at the threshold or more, most alike
// first; false when sim_c could not be run.
bool alike_pairs(const std::vector<Student>& students, int threshold, std::vector<Pair>& pairs)
{
    std::vector<std::string> argv = {"sim_c", "-p", "-e", "-t", std::to_string(threshold)};
    for (const Student& s : students) {
        if (!s.source.empty())
            argv.push_back(s.source.string());
    }
    RunResult run;
    try {
        RunOptions options;
        options.timeout = std::chrono::minutes(5);
        options.output_cap = std::size_t{64} << 20;
        run = run_command(argv, "", options);
    } catch (const std::exception&) {
        return false;
    }
    if (!run.exited() || run.status != 0)
        return false;
    // "A consists for 97 % of B material"
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::size_t consists = line.find(" consists for ");
        std::size_t of = line.find(" % of ");
        std::size_t material = line.rfind(" material");
        if (consists == std::string::npos || of == std::string::npos ||
            material == std::string::npos)
            continue;
        std::string a = line.substr(0, consists);
        std::string b = line.substr(of + 6, material - of - 6);
        int percent = std::atoi(line.c_str() + consists + 14);
        std::size_t ia = students.size(), ib = students.size();
        for (std::size_t i = 0; i < students.size(); i++) {
            if (students[i].source.string() == a)
                ia = i;
            if (students[i].source.string() == b)
                ib = i;
        }
        if (ia < students.size() && ib < students.size() && ia != ib)
            pairs.push_back({ia, ib, percent});
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& x, const Pair& y) { return x.percent > y.percent; });
    return true;
}

// check on every version, several at once, with a progress bar on a
// terminal; each one's Gradescope results when asked.
void check_all(std::vector<Student>& students, const std::vector<const Case*>& cases,
               const GradeOptions& options, const fs::path& out)
{
    fs::path check = fs::read_symlink("/proc/self/exe").parent_path() / "check";
    std::atomic<std::size_t> done{0};
    std::mutex printing;
    const bool terminal = ::isatty(2) != 0;
    std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    for_each_at_once(students.size(), cores, [&](std::size_t i) {
        check_one(students[i], options, check, out);
        if (options.format == "gradescope")
            write_text(out / "students" / (students[i].slug + ".gradescope.json"),
                       gradescope_results(students[i], cases, options).dump(2) + "\n");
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

// The pairs of versions alike, in the index's fields.
void add_alike(Fields& index, const std::vector<Student>& students, int threshold)
{
    std::vector<Pair> pairs;
    bool available = alike_pairs(students, threshold, pairs);
    index.flags["alike_available"] = available;
    index.flags["any_alike"] = !pairs.empty();
    index.lists["alike"] = {};  // none alike is a list too
    index.text["alike_missing"] =
        "sim_c (the Debian package similarity-tester) could not be run: no versions compared.";
    for (const Pair& p : pairs) {
        Fields pair;
        pair.text["name_a"] = students[p.a].name;
        pair.text["name_b"] = students[p.b].name;
        pair.text["page_a"] = "students/" + students[p.a].slug + ".html";
        pair.text["page_b"] = "students/" + students[p.b].slug + ".html";
        pair.text["percent"] = std::to_string(p.percent);
        index.lists["alike"].push_back(pair);
    }
}

// index.html, results.csv and each student's page; whether every version
// passed every case.
bool write_reports(const std::vector<Student>& students, const std::vector<const Case*>& cases,
                   const GradeOptions& options, const fs::path& out)
{
    Fields index;
    index.text["program"] = options.program;
    index.text["students"] = std::to_string(students.size());
    index.text["sandbox"] = sandbox_protection();
    index.text["threshold"] = std::to_string(options.threshold);
    for (const Case* c : cases) {
        Fields column;
        column.text["case"] = c->name;
        index.lists["cases"].push_back(column);
    }
    std::string csv = "name,passed,total";
    for (const Case* c : cases)
        csv += "," + csv_field(c->name);
    csv += "\n";
    bool all_passed = true;
    const std::string page_template = read_text(GRADE_TEMPLATES "/student.html");
    for (const Student& s : students) {
        bool compiled = s.results["status"] != "error";
        Fields row;
        row.text["name"] = s.name;
        row.text["page"] = "students/" + s.slug + ".html";
        row.text["passed"] = std::to_string(s.passed);
        row.text["total"] = std::to_string(cases.size());
        row.text["columns"] = std::to_string(cases.size());
        row.flags["compiled"] = compiled;
        std::string message =
            s.results["message"].is_string() ? s.results["message"].get<std::string>() : "";
        row.text["message"] = first_error(message);
        csv +=
            csv_field(s.name) + "," + std::to_string(s.passed) + "," + std::to_string(cases.size());
        for (const Case* c : cases) {
            std::string status = compiled ? "missing" : "error";
            for (const auto& test : s.results["tests"]) {
                if (test["name"] == c->name)
                    status = test["status"];
            }
            Fields cell;
            cell.text["status"] = status;
            row.lists["cells"].push_back(cell);
            csv += "," + status;
        }
        csv += "\n";
        index.lists["rows"].push_back(row);
        all_passed = all_passed && compiled && s.passed == cases.size();

        Fields page = row;
        page.text["program"] = options.program;
        page.text["report"] = s.report;
        page.text["file"] = s.source.filename().string();
        page.text["source"] = s.source.empty() ? "" : numbered(read_text(s.source));
        write_text(out / "students" / (s.slug + ".html"), fill_text(page_template, page));
    }
    add_alike(index, students, options.threshold);
    write_text(out / "index.html", fill_text(read_text(GRADE_TEMPLATES "/index.html"), index));
    write_text(out / "results.csv", csv);
    return all_passed;
}

int grade(const GradeOptions& options)
{
    const ProgramCases& table = *table_of(options.program);
    std::vector<const Case*> cases = cases_where(table, false);
    if (options.slow) {
        std::vector<const Case*> slow = cases_where(table, true);
        cases.insert(cases.end(), slow.begin(), slow.end());
    }
    std::vector<Student> students = students_of(options.folder);
    if (students.empty()) {
        std::fprintf(stderr,
                     "grade: no versions in %s: it should hold a source file or a folder with one "
                     "source file a student\n",
                     options.folder.c_str());
        return 2;
    }
    fs::path out =
        options.out.empty() ? fs::path("grade-" + options.program) : fs::path(options.out);
    fs::create_directories(out / "students");

    check_all(students, cases, options, out);
    bool all_passed = write_reports(students, cases, options, out);
    std::printf("%zu versions graded: %s\n", students.size(), (out / "index.html").c_str());
    return all_passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
try {
    GradeOptions options;
    CLI::App app{"Checks every student's version of a program of the suite, and writes a report "
                 "for the teacher."};
    app.add_option("PROGRAM", options.program, "the name of a program of the suite")->required();
    app.add_option("FOLDER", options.folder,
                   "the class: a source file or a folder with one source file a student")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--out", options.out, "the folder of the report (default grade-PROGRAM)");
    app.add_flag("--slow", options.slow, "run the slow cases too");
    app.add_flag("--no-sanitize", options.no_sanitize,
                 "leave out the second run of the cases with the sanitizers");
    app.add_option("--timeout", options.timeout, "seconds a case may run (default 3)")
        ->check(CLI::PositiveNumber);
    app.add_option("--threshold", options.threshold,
                   "the least likeness shown, in per cent (default 60)")
        ->check(CLI::Range(1, 100));
    app.add_option("--format", options.format,
                   "html (the default), or gradescope: also a Gradescope results.json a student "
                   "(students/N-name.gradescope.json)")
        ->check(CLI::IsMember({"html", "gradescope"}));
    app.add_option("--visibility", options.visibility,
                   "of each test in Gradescope: visible (the default), hidden, after_due_date or "
                   "after_published")
        ->check(CLI::IsMember({"visible", "hidden", "after_due_date", "after_published"}));
    app.add_flag("--hide-expected", options.hide_expected,
                 "Gradescope's output of a test: only the kind and what the case checks, not the "
                 "input, the expected text or the actual text");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (table_of(options.program) == nullptr) {
        std::fprintf(stderr, "grade: no program %s in the suite\n", options.program.c_str());
        return 2;
    }
    return grade(options);
} catch (const std::exception& e) {
    std::fprintf(stderr, "grade: %s\n", e.what());
    return 2;
}
