#include "reports.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "kinds.hpp"
#include "process.hpp"
#include "sandbox.hpp"
#include "template.hpp"
#include "words.hpp"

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
    // Widens the match to its whole line: in "In f:\na.c:3: error: x\n" it returns "a.c:3: error:
    // x". No line break before the match means it is on the first line, which starts at 0.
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

// Puts a right-aligned number before each line and ends each with a line break. "a\nb" and
// "a\nb\n" both give two lines, since a final line break starts no new one; an empty source gives
// an empty text.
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

// A student's test of a case in check's results.json, or nullptr when
// check gave none (the version did not compile).
const nlohmann::json* test_of(const Student& student, const Case& c)
{
    for (const auto& test : student.results["tests"]) {
        if (test["name"] == c.name)
            return &test;
    }
    return nullptr;
}

// How the case went for the student, as a kind: does_not_compile when
// check gave no test of it.
Kind kind_of(const Student& student, const Case& c)
{
    const nlohmann::json* test = test_of(student, c);
    return test == nullptr ? Kind::does_not_compile : kind_named(test->value("kind", ""));
}

int points_of(const Student& student, const std::vector<const Case*>& cases)
{
    int score = 0;
    for (const Case* c : cases)
        score += kind_of(student, *c) == Kind::passed ? c->points : 0;
    return score;
}

int most_points(const std::vector<const Case*>& cases)
{
    int most = 0;
    for (const Case* c : cases)
        most += c->points;
    return most;
}

// A student's results in Gradescope's shape (results.json of an
// autograder): a test a case, worth its points, with check's message as
// its output and its time; the score of the whole and its time. With
// --hide-expected only the kind and what the case checks (the message's
// first two lines), not the input or the texts. A version that does not
// compile scores 0 on every case, the compiler's messages the output of
// the whole.
nlohmann::json gradescope_results(const Student& student, const std::vector<const Case*>& cases,
                                  const GradeOptions& options)
{
    nlohmann::json tests = nlohmann::json::array();
    double seconds = 0;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const nlohmann::json* test = test_of(student, *cases[i]);
        std::string output(tr("not run: the version does not compile"));
        double duration = 0;
        if (test != nullptr) {
            output = (*test)["message"].is_string() ? (*test)["message"].get<std::string>() : "";
            duration = test->value("duration", 0.0);
        }
        seconds += duration;
        if (options.hide_expected) {
            std::size_t second = output.find('\n');
            if (second != std::string::npos)
                second = output.find('\n', second + 1);
            if (second != std::string::npos)
                output.resize(second);
        }
        bool passed = kind_of(student, *cases[i]) == Kind::passed;
        tests.push_back({{"name", cases[i]->name},
                         {"number", std::to_string(i + 1)},
                         {"score", passed ? cases[i]->points : 0},
                         {"max_score", cases[i]->points},
                         {"status", passed ? "passed" : "failed"},
                         {"execution_time", duration},
                         {"output", output},
                         {"visibility", options.visibility}});
    }
    nlohmann::json results = {{"score", points_of(student, cases)},
                              {"execution_time", seconds},
                              {"tests", tests},
                              {"stdout_visibility", "hidden"}};
    if (student.results["status"] == "error")
        results["output"] = student.results["message"];
    return results;
}

// Two places in the list of students, and how much of a is found in b. The direction counts: a
// short version may lie wholly in a long one, but not the reverse, so the same two students can
// appear twice.
struct Pair {
    std::size_t a, b;
    int percent;
};

// The pairs of versions alike by sim_c at the threshold or more, most alike
// first; false when sim_c could not be run.
bool alike_pairs(const std::vector<Student>& students, int threshold, std::vector<Pair>& pairs)
{
    // sim_c applies the threshold itself; the percentages are not filtered again below.
    std::vector<std::string> argv = {"sim_c", "-p", "-e", "-t", std::to_string(threshold)};
    for (const Student& s : students) {
        if (!s.source.empty())
            argv.push_back(s.source.string());
    }
    RunResult run;
    // An exception from starting or running sim_c only means that there is no comparison; the rest
    // of the report is still written.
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
        // For "x/ana.c consists for 97 % of x/bo.c material", a is the text before the first mark,
        // b lies between the second and the last, and the number starts 14 characters after the
        // first mark, the length of " consists for ". Searching for " material" from the end
        // allows that word within b's path. Lines without all three marks are skipped.
        std::size_t consists = line.find(" consists for ");
        std::size_t of = line.find(" % of ");
        std::size_t material = line.rfind(" material");
        if (consists == std::string::npos || of == std::string::npos ||
            material == std::string::npos)
            continue;
        std::string a = line.substr(0, consists);
        std::string b = line.substr(of + 6, material - of - 6);
        int percent = std::atoi(line.c_str() + consists + 14);
        // students.size() means not found. Paths are compared as text, so they must come back from
        // sim_c exactly as they were passed to it.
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
    // Stable, so pairs of equal percentage stay in sim_c's order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& x, const Pair& y) { return x.percent > y.percent; });
    return true;
}

// The versions alike as groups: the versions joined by pairs alike, each
// group once, the largest first (then the most alike), with its pairs.
struct Group {
    std::vector<std::size_t> members;
    std::vector<Pair> pairs;
    int most = 0;  // the highest likeness of its pairs
};

std::vector<Group> groups_of(const std::vector<Pair>& pairs, std::size_t count)
{
    std::vector<std::size_t> root(count);
    for (std::size_t i = 0; i < count; i++)
        root[i] = i;
    auto find = [&root](std::size_t i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (const Pair& p : pairs)
        root[find(p.a)] = find(p.b);
    std::vector<Group> groups;
    std::vector<std::size_t> group_of(count, count);
    for (const Pair& p : pairs) {
        std::size_t r = find(p.a);
        if (group_of[r] == count) {
            group_of[r] = groups.size();
            groups.emplace_back();
        }
        Group& g = groups[group_of[r]];
        g.pairs.push_back(p);
        g.most = std::max(g.most, p.percent);
    }
    for (std::size_t i = 0; i < count; i++) {
        if (group_of[find(i)] != count)
            groups[group_of[find(i)]].members.push_back(i);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& x, const Group& y) {
        return x.members.size() != y.members.size() ? x.members.size() > y.members.size()
                                                    : x.most > y.most;
    });
    return groups;
}

// The versions alike, in the index's fields: groups, each with its
// members; each group's pairs on a page of its own (alike/N.html), a click
// away, so that a large class's index stays small.
void add_alike(Fields& index, const std::vector<Student>& students, const GradeOptions& options,
               const fs::path& out)
{
    std::vector<Pair> pairs;
    bool available = alike_pairs(students, options.threshold, pairs);
    index.flags["alike_available"] = available;
    index.flags["any_alike"] = !pairs.empty();
    index.lists["groups"] = {};  // none alike is a list too
    index.text["alike_missing"] =
        tr("sim_c (the Debian package similarity-tester) could not be run: no versions compared.");
    index.text["no_pair_alike"] =
        fill(tr("No pair alike at {} % or more."), {std::to_string(options.threshold)});
    const std::string page_template = translated(read_text(GRADE_TEMPLATES "/alike.html"));
    std::size_t number = 0;
    for (const Group& g : groups_of(pairs, students.size())) {
        Fields group;
        group.text["program"] = options.program;
        group.text["language"] = std::string(language_in_use());
        group.text["size"] = std::to_string(g.members.size());
        group.text["most"] = std::to_string(g.most);
        group.text["pair_count"] = std::to_string(g.pairs.size());
        group.text["group_page"] = "alike/" + std::to_string(++number) + ".html";
        group.text["alike"] = fill(
            tr_n("{} version alike, up to {} %", "{} versions alike, up to {} %", g.members.size()),
            {group.text["size"], group.text["most"]});
        for (std::size_t m : g.members) {
            Fields member;
            member.text["name"] = students[m].name;
            member.text["page"] = "students/" + students[m].slug + ".html";
            group.lists["members"].push_back(member);
        }
        Fields page = group;
        for (const Pair& p : g.pairs) {
            Fields pair;
            pair.text["name_a"] = students[p.a].name;
            pair.text["name_b"] = students[p.b].name;
            pair.text["page_a"] = "students/" + students[p.a].slug + ".html";
            pair.text["page_b"] = "students/" + students[p.b].slug + ".html";
            pair.text["percent"] = std::to_string(p.percent);
            page.lists["pairs"].push_back(pair);
        }
        fs::create_directories(out / "alike");
        write_text(out / group.text["group_page"], fill_text(page_template, page));
        index.lists["groups"].push_back(group);
    }
}

// The row of counts under the table: for each case, how many versions
// failed it, and by which kinds ("3: 2 text, 1 crash").
void add_counts(Fields& index, const std::vector<Student>& students,
                const std::vector<const Case*>& cases)
{
    for (const Case* c : cases) {
        std::map<Kind, std::size_t> by_kind;
        std::size_t failed = 0;
        for (const Student& s : students) {
            Kind kind = kind_of(s, *c);
            if (kind != Kind::passed) {
                by_kind[kind]++;
                failed++;
            }
        }
        std::string text = std::to_string(failed);
        std::string sep = ": ";
        for (const auto& [kind, count] : by_kind) {
            text += sep + std::to_string(count) + " " + std::string(tr(words_of(kind).word));
            sep = ", ";
        }
        Fields count;
        count.text["failed"] = text;
        count.flags["any"] = failed > 0;
        index.lists["counts"].push_back(count);
    }
}

// What check saw the version do, in a few words: "2 processes, 4
// threads, the network, wrote 1 file, still running at the time limit",
// or empty.
std::string behaviour_of(const Student& student)
{
    const nlohmann::json& seen = student.results.value("behaviour", nlohmann::json::object());
    std::vector<std::string> said;
    const int processes = seen.value("processes_started", 0);
    const int threads = seen.value("threads_started", 0);
    if (processes > 0)
        said.push_back(fill(tr_n("{} process", "{} processes", static_cast<std::size_t>(processes)),
                            {std::to_string(processes)}));
    if (threads > 0)
        said.push_back(fill(tr_n("{} thread", "{} threads", static_cast<std::size_t>(threads)),
                            {std::to_string(threads)}));
    if (seen.value("network", false))
        said.emplace_back(tr("the network"));
    const std::size_t files = seen.value("files_written", nlohmann::json::array()).size();
    if (files > 0)
        said.push_back(
            fill(tr_n("wrote {} file", "wrote {} files", files), {std::to_string(files)}));
    // The limits by the kinds' names in results.json, said in words.
    for (const auto& limit : seen.value("limits", nlohmann::json::array()))
        said.emplace_back(tr(words_of(kind_named(limit.get<std::string>())).words));
    std::string text;
    for (const std::string& s : said)
        text += (text.empty() ? "" : ", ") + s;
    return text;
}

// A cell of the index's table: the kind of a case in a word and a colour.
Fields cell_of(const KindWords& kind)
{
    Fields cell;
    cell.text["status"] = std::string(kind.status);
    cell.text["kind"] = std::string(kind.name);
    cell.text["word"] = std::string(tr(kind.word));
    cell.text["words"] = std::string(tr(kind.words));
    cell.flags["passed"] = kind.kind == Kind::passed;
    return cell;
}

// The fields of the index's heading, in the language in use, and of the
// table's: a column a case.
Fields index_heading(const std::vector<Student>& students, const std::vector<const Case*>& cases,
                     const GradeOptions& options)
{
    Fields index;
    index.text["program"] = options.program;
    index.text["students"] = std::to_string(students.size());
    index.text["sandbox"] = sandbox_protection();
    index.text["threshold"] = std::to_string(options.threshold);
    index.text["language"] = std::string(language_in_use());
    // English keeps one form for every number in the heading, as it was.
    index.text["versions"] = fill(tr_n("{} versions", "{} versions", students.size()),
                                  {std::to_string(students.size())});
    for (const Case* c : cases) {
        Fields column;
        column.text["case"] = c->name;
        index.lists["cases"].push_back(column);
    }
    return index;
}

}  // namespace

bool write_reports(const std::vector<Student>& students, const std::vector<const Case*>& cases,
                   const GradeOptions& options, const fs::path& out)
{
    Fields index = index_heading(students, cases, options);
    std::string csv = "name,passed,total,score,max_score";
    for (const Case* c : cases)
        csv += "," + csv_field(c->name);
    csv += "\n";
    bool all_passed = true;
    const std::string page_template = translated(read_text(GRADE_TEMPLATES "/student.html"));
    const std::string max_score = std::to_string(most_points(cases));
    for (const Student& s : students) {
        bool compiled = s.results["status"] != "error";
        Fields row;
        row.text["name"] = s.name;
        row.text["page"] = "students/" + s.slug + ".html";
        row.text["passed"] = std::to_string(s.passed);
        row.text["total"] = std::to_string(cases.size());
        row.text["score"] = std::to_string(points_of(s, cases));
        row.text["max_score"] = max_score;
        row.text["columns"] = std::to_string(cases.size());
        row.flags["compiled"] = compiled;
        std::string message =
            s.results["message"].is_string() ? s.results["message"].get<std::string>() : "";
        row.text["message"] = first_error(message);
        row.text["behaviour"] = behaviour_of(s);
        csv += csv_field(s.name) + "," + std::to_string(s.passed) + "," +
               std::to_string(cases.size()) + "," + row.text["score"] + "," + max_score;
        for (const Case* c : cases) {
            const KindWords& kind = words_of(kind_of(s, *c));
            row.lists["cells"].push_back(cell_of(kind));
            csv += "," + std::string(kind.name);
        }
        csv += "\n";
        index.lists["rows"].push_back(row);
        all_passed = all_passed && compiled && s.passed == cases.size();

        Fields page = row;
        page.text["program"] = options.program;
        page.text["language"] = index.text["language"];
        page.text["report"] = s.report;
        page.text["file"] = s.source.filename().string();
        page.text["source"] = s.source.empty() ? "" : numbered(read_text(s.source));
        write_text(out / "students" / (s.slug + ".html"), fill_text(page_template, page));
        if (options.format == "gradescope")
            write_text(out / "students" / (s.slug + ".gradescope.json"),
                       gradescope_results(s, cases, options).dump(2) + "\n");
    }
    add_alike(index, students, options, out);
    add_counts(index, students, cases);
    write_text(out / "index.html",
               fill_text(translated(read_text(GRADE_TEMPLATES "/index.html")), index));
    write_text(out / "results.csv", csv);
    return all_passed;
}
