#include "reports.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "process.hpp"
#include "sandbox.hpp"
#include "template.hpp"

namespace fs = std::filesystem;

namespace {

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

// A cell of results.csv. A spreadsheet program takes a cell that begins
// with =, +, - or @ for a formula, and evaluates it (a version named
// =2+3.c, or @SUM(1+1).cpp, or a formula that reaches for the network),
// and some begin one after a tab or a carriage return: such a cell is
// neutralised as they advise, a single quote first, inside quotes, so that
// it opens as the plain text it is (the quote shows as its first
// character). Quotes within a cell are doubled.
std::string csv_field(const std::string& text)
{
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    if (!formula && text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = formula ? "\"'" : "\"";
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

}  // namespace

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
        if (options.format == "gradescope")
            write_text(out / "students" / (s.slug + ".gradescope.json"),
                       gradescope_results(s, cases, options).dump(2) + "\n");
    }
    add_alike(index, students, options.threshold);
    write_text(out / "index.html", fill_text(read_text(GRADE_TEMPLATES "/index.html"), index));
    write_text(out / "results.csv", csv);
    return all_passed;
}
