/*
 * Reads a course from its TOML files into one Course value and stops with a CourseError at the
 * first rule it finds broken. load_course takes the topics from the course file, then goes through
 * their folders and builds an exercise with its cases for each listed name. use_course stores a
 * root and a mode that course() reads when it loads the shared course, so it must come before the
 * first course(). write_recorded goes the other way: it adds recorded outputs to a cases file as
 * text, then parses the result to check it.
 */
#include "course.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>

// Both switches must stand before the include. With exceptions on, parse_file throws
// toml::parse_error, which parsed() catches; with them off it would return a result object to be
// tested instead.
#define TOML_EXCEPTIONS 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "words.hpp"

namespace fs = std::filesystem;

namespace {

// The place of a node in its file, as a teacher's editor shows it.
std::string place(const fs::path& file, const toml::source_region& region)
{
    return file.string() + ":" + std::to_string(region.begin.line) + ":" +
           std::to_string(region.begin.column) + ": ";
}

// Never returns, so the code after a failed test may rely on what was tested, for example that a
// node is not null.
[[noreturn]] void fail(const std::string& why)
{
    throw CourseError(why);
}

toml::table parsed(const fs::path& file)
{
    // Tested first, so that a missing file gets its own message and not a parse error.
    if (!fs::is_regular_file(file))
        fail(fill(tr("{}: no such file"), {file.string()}));
    try {
        return toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        fail(place(file, e.source()) +
             fill(tr("not valid TOML: {}"), {std::string(e.description())}));
    }
}

// "; did you mean `output`?" for a field a few letters off one of those
// allowed, or empty.
std::string did_you_mean(std::string_view typed, const std::vector<std::string_view>& allowed)
{
    std::string_view best;
    // One more than the largest distance accepted, which is 2 or a third of the typed length,
    // whichever is larger. For `ouput` (5 letters) the limit is 2: `input` is 2 away, `output`
    // only 1, so `output` is suggested.
    std::size_t best_distance = std::max<std::size_t>(2, typed.size() / 3) + 1;
    for (std::string_view name : allowed) {
        std::size_t distance = edit_distance(typed, name);
        // Strictly less: on a tie the name that comes first in the allowed list stays.
        if (distance < best_distance) {
            best = name;
            best_distance = distance;
        }
    }
    return best.empty() ? "" : fill(tr(" (did you mean `{}`?)"), {std::string(best)});
}

// Every key of the table is one of those allowed; else the message
// `unknown`, untranslated, its "{}" the key (N_("unknown field `{}` in a
// [[case]]")), or the plain one when it is empty.
void only_fields(const fs::path& file, const toml::table& table,
                 const std::vector<std::string_view>& allowed, std::string_view unknown)
{
    for (auto&& [key, node] : table) {
        if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
            fail(place(file, key.source()) +
                 fill(unknown.empty() ? tr("unknown field `{}`") : tr(unknown),
                      {std::string(key.str())}) +
                 did_you_mean(key.str(), allowed));
        }
    }
}

// Keeps a missing key (nullopt) apart from an empty string (a value). cases_of needs the
// difference: a case with no output is still to be recorded, while an empty output is a real
// expectation.
std::optional<std::string> text_field(const fs::path& file, const toml::table& table,
                                      std::string_view key)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return std::nullopt;
    if (!node->is_string())
        fail(place(file, node->source()) + fill(tr("`{}` must be a string"), {std::string(key)}));
    return node->as_string()->get();
}

// Only a missing key fails; an empty string passes. The message gives the place of the whole
// table, as a missing key has no place of its own.
std::string required_text(const fs::path& file, const toml::table& table, std::string_view key,
                          std::string_view what)
{
    std::optional<std::string> text = text_field(file, table, key);
    if (!text)
        fail(place(file, table.source()) +
             fill(tr("{} has no `{}`"), {std::string(what), std::string(key)}));
    return *text;
}

// Both bounds are themselves allowed. cases_of narrows the result to int, which loses nothing
// because its ranges, 0 to 255 and 0 to 1000, fit.
std::optional<long long> number_field(const fs::path& file, const toml::table& table,
                                      std::string_view key, long long least, long long most)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return std::nullopt;
    if (!node->is_integer())
        fail(place(file, node->source()) +
             fill(tr("`{}` must be a whole number"), {std::string(key)}));
    long long value = node->as_integer()->get();
    if (value < least || value > most) {
        fail(place(file, node->source()) +
             fill(tr("`{}` must be from {} to {}"),
                  {std::string(key), std::to_string(least), std::to_string(most)}));
    }
    return value;
}

// Topic and exercise names are joined into paths, so refusing dots and slashes keeps those paths
// inside the course's folder. The ranges are written out because isalnum would depend on the
// locale.
bool is_name(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_';
    });
}

void check_name(const fs::path& file, const toml::node& node, const std::string& name,
                std::string_view what)
{
    if (!is_name(name)) {
        fail(place(file, node.source()) +
             fill(tr("{} \"{}\" is not a name: letters, digits and '_' only"),
                  {std::string(what), name}));
    }
}

// The reference source of an exercise: NAME.cpp or NAME.c, one of them.
std::string reference_source(const fs::path& folder, const std::string& name)
{
    fs::path cpp = folder / (name + ".cpp");
    fs::path c = folder / (name + ".c");
    bool has_cpp = fs::is_regular_file(cpp);
    bool has_c = fs::is_regular_file(c);
    if (has_cpp && has_c)
        fail(fill(tr("{}: two reference sources, {}.cpp and {}.c"), {folder.string(), name, name}));
    if (!has_cpp && !has_c)
        fail(fill(tr("{}: no reference source {}.cpp or {}.c"), {folder.string(), name, name}));
    return (has_cpp ? cpp : c).string();
}

// Builds the cases in file order. Names need to be unique only within this one file, as the set
// starts empty on each call.
std::vector<Case> cases_of(const fs::path& file, const toml::table& table, Outputs outputs)
{
    const toml::node* list = table.get("case");
    if (list == nullptr || !list->is_array_of_tables())
        fail(fill(tr("{}: no cases: each case is a [[case]] table"), {file.string()}));
    std::vector<Case> cases;
    std::set<std::string> names;
    for (const toml::node& node : *list->as_array()) {
        const toml::table& entry = *node.as_table();
        // Runs before the fields are read, so that a misspelt required field is reported as
        // unknown, with a suggestion, and not as missing.
        only_fields(file, entry, {"name", "checks", "input", "output", "status", "slow", "points"},
                    N_("unknown field `{}` in a [[case]]"));
        Case c;
        c.name = required_text(file, entry, "name", tr("a [[case]]"));
        // required_text has already thrown if the name is missing, so get returns a node here.
        check_name(file, *entry.get("name"), c.name, tr("the case's name"));
        if (!names.insert(c.name).second)
            fail(place(file, entry.get("name")->source()) +
                 fill(tr("a second case named {}"), {c.name}));
        const std::string what = fill(tr("the case {}"), {c.name});
        c.checks = required_text(file, entry, "checks", what);
        c.input = text_field(file, entry, "input").value_or("");
        std::optional<std::string> output = text_field(file, entry, "output");
        // Taken from the optional itself: after value_or below, a missing output and an empty one
        // look the same. When outputs are not required, a case without one is kept with recorded
        // set to false.
        c.recorded = output.has_value();
        if (!output && outputs == Outputs::required) {
            fail(place(file, entry.source()) +
                 fill(tr("{} has no `output`: write it, or record it from the reference source "
                         "(check --course COURSE --record EXERCISE)"),
                      {what}));
        }
        c.output = output.value_or("");
        c.status = static_cast<int>(number_field(file, entry, "status", 0, 255).value_or(0));
        c.points = static_cast<int>(number_field(file, entry, "points", 0, 1000).value_or(1));
        if (const toml::node* slow = entry.get("slow")) {
            if (!slow->is_boolean())
                fail(place(file, slow->source()) + std::string(tr("`slow` must be true or false")));
            c.slow = slow->as_boolean()->get();
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

ProgramCases exercise_of(const fs::path& root, const Topic& topic, const std::string& name,
                         Outputs outputs)
{
    fs::path folder = root / topic.folder / name;
    if (!fs::is_directory(folder)) {
        fail(fill(tr("{}: the exercise {} of the topic {} has no folder {}"),
                  {(root / course_file).string(), name, topic.folder,
                   (fs::path(topic.folder) / name).string()}));
    }
    fs::path file = folder / cases_file;
    toml::table table = parsed(file);
    // The empty last argument selects the plain message, as these keys stand at the top of the
    // file and not in a [[case]].
    only_fields(file, table, {"prompt", "case"}, {});
    ProgramCases exercise;
    exercise.program = name;
    exercise.topic = topic.folder;
    exercise.source = reference_source(folder, name);
    exercise.prompt = text_field(file, table, "prompt").value_or("");
    exercise.cases = cases_of(file, table, outputs);
    return exercise;
}

Topic topic_of(const fs::path& file, const toml::table& entry)
{
    only_fields(file, entry, {"name", "title", "exercises"},
                N_("unknown field `{}` in a [[topic]]"));
    Topic topic;
    topic.folder = required_text(file, entry, "name", tr("a [[topic]]"));
    check_name(file, *entry.get("name"), topic.folder, tr("the topic's name"));
    topic.title = required_text(file, entry, "title", fill(tr("the topic {}"), {topic.folder}));
    const toml::node* list = entry.get("exercises");
    // The null test must come first, since the others dereference the list. An empty list is
    // refused too, so a topic that gets through has at least one exercise.
    if (list == nullptr || !list->is_array() || list->as_array()->empty()) {
        fail(place(file, list == nullptr ? entry.source() : list->source()) +
             fill(tr("the topic {} needs `exercises`, a list of the names of its exercises"),
                  {topic.folder}));
    }
    for (const toml::node& node : *list->as_array()) {
        if (!node.is_string())
            fail(place(file, node.source()) + std::string(tr("an exercise is named by a string")));
        topic.exercises.push_back(node.as_string()->get());
        check_name(file, node, topic.exercises.back(), tr("the exercise's name"));
    }
    return topic;
}

// Every folder inside a topic's folder is one of its exercises.
void no_folder_unlisted(const fs::path& root, const Topic& topic)
{
    fs::path folder = root / topic.folder;
    // Without this test directory_iterator would throw a filesystem error of its own, and not a
    // CourseError that names the topic.
    if (!fs::is_directory(folder))
        fail(fill(tr("{}: the topic {} has no folder"),
                  {(root / course_file).string(), topic.folder}));
    std::vector<std::string> unlisted;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // Plain files and folders whose name starts with a dot may lie here unlisted.
        if (entry.is_directory() && name[0] != '.' &&
            std::find(topic.exercises.begin(), topic.exercises.end(), name) ==
                topic.exercises.end())
            unlisted.push_back(name);
    }
    // A directory is read in no particular order; sorting makes the message name the same folder
    // on each run.
    std::sort(unlisted.begin(), unlisted.end());
    if (!unlisted.empty()) {
        fail(fill(tr("{}: a folder of the topic {} that course.toml does not list among its "
                     "exercises"),
                  {(folder / unlisted[0]).string(), topic.folder}));
    }
}

// What use_course leaves for course() to pick up. With no root set, course() takes
// SUITE_COURSE_DIR, and outputs are required unless the caller says otherwise.
struct Chosen {
    std::optional<fs::path> root;
    Outputs outputs = Outputs::required;
};

Chosen& chosen()
{
    static Chosen course;
    return course;
}

bool is_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // How many bytes follow the lead byte of a character: 4 for none valid.
        std::size_t more = 4;
        // The high bits of the lead byte give the length. For the bytes C5 A1, C5 shifted right by
        // 5 is 6, so one byte follows; A1 shifted right by 6 is 2, the mark of a following byte. A
        // following byte in the lead position matches no branch and leaves 4.
        if (lead < 0x80)
            more = 0;
        else if ((lead >> 5) == 6)
            more = 1;
        else if ((lead >> 4) == 14)
            more = 2;
        else if ((lead >> 3) == 30)
            more = 3;
        // The second test catches a character cut off by the end of the text, before the loop
        // below reads past it.
        if (more == 4 || i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; k++) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        }
        i += more + 1;
    }
    return true;
}

}  // namespace

Course load_course(const fs::path& root, Outputs outputs)
{
    fs::path file = root / course_file;
    toml::table table = parsed(file);
    only_fields(file, table, {"title", "topic"}, {});
    Course course;
    course.root = root;
    course.title = required_text(file, table, "title", tr("the course"));
    const toml::node* list = table.get("topic");
    if (list == nullptr || !list->is_array_of_tables())
        fail(fill(tr("{}: no topics: each topic is a [[topic]] table"), {file.string()}));
    // Both sets span the whole course, not one topic: table_of finds an exercise by its name
    // alone, so two topics cannot share one.
    std::set<std::string> folders;
    std::set<std::string> names;
    for (const toml::node& node : *list->as_array()) {
        course.topics.push_back(topic_of(file, *node.as_table()));
        const Topic& topic = course.topics.back();
        if (!folders.insert(topic.folder).second)
            fail(place(file, node.source()) + fill(tr("a second topic named {}"), {topic.folder}));
        for (const std::string& name : topic.exercises) {
            if (!names.insert(name).second)
                fail(place(file, node.source()) +
                     fill(tr("the exercise {} is listed twice"), {name}));
        }
    }
    // A second pass, so that mistakes in the course file are reported before any exercise's folder
    // is read. Exercises end up in the order of the topics, and within a topic in the order of its
    // list.
    for (const Topic& topic : course.topics) {
        no_folder_unlisted(root, topic);
        for (const std::string& name : topic.exercises)
            course.exercises.push_back(exercise_of(root, topic, name, outputs));
    }
    return course;
}

// Has an effect only before course() has loaded; after that the stored course stays as it is.
// Nothing here locks, so it must not run at the same time as the first course().
void use_course(const fs::path& root, Outputs outputs)
{
    chosen() = {root, outputs};
}

const Course& course()
{
    static std::once_flag loaded;
    static Course the_course;
    // Threads that arrive together wait for a single load. If load_course throws, the flag stays
    // unset and the next call tries again, so a failed load is not remembered as an empty course.
    std::call_once(loaded, [] {
        the_course =
            load_course(chosen().root.value_or(fs::path(SUITE_COURSE_DIR)), chosen().outputs);
    });
    return the_course;
}

fs::path cases_path(const Course& course, const ProgramCases& exercise)
{
    return course.root / exercise.topic / exercise.program / cases_file;
}

// The cases named must not hold an `output` yet: TOML refuses a key given twice, so the parse
// after the writing would fail.
void write_recorded(const fs::path& file, const std::vector<RecordedOutput>& recorded)
{
    // All outputs are checked before the file is opened for writing, so one that cannot be stored
    // leaves the file untouched.
    for (const RecordedOutput& r : recorded) {
        if (!is_utf8(r.output)) {
            fail(fill(tr("{}: the case {}: the reference prints bytes that are not UTF-8 text, "
                         "which cases.toml cannot hold"),
                      {file.string(), r.name}));
        }
    }
    // The parse serves to find line numbers. The file itself is edited as lines of text, which
    // keeps its comments and layout; writing the table back would lose them.
    toml::table table = parsed(file);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    // Each line gets its line end back, and a last line without one gains it, so that text added
    // after it starts on a line of its own.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line + "\n");
    // Each case's new lines go after the line where its last field ends.
    std::map<std::size_t, std::string, std::greater<>> after_line;
    const toml::array& list = *table.get("case")->as_array();
    for (const RecordedOutput& r : recorded) {
        for (const toml::node& node : list) {
            const toml::table& entry = *node.as_table();
            if (entry.get("name") == nullptr ||
                entry.get("name")->value_or(std::string()) != r.name)
                continue;
            std::size_t last = entry.source().begin.line;
            for (auto&& [key, value] : entry)
                last = std::max<std::size_t>(last, value.source().end.line);
            after_line[last] +=
                "output = " + toml_string(r.output) + "\n" +
                (r.status == 0 ? "" : "status = " + std::to_string(r.status) + "\n");
        }
    }
    for (const auto& [line, text] : after_line)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(line, lines.size())),
                     text);
    {
        // The inner block closes the stream, which writes out its buffer, before the file is
        // parsed again.
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines)
            out << line;
        if (!out)
            fail(fill(tr("{}: cannot write the recorded outputs"), {file.string()}));
    }
    toml::table written = parsed(file);
    for (const RecordedOutput& r : recorded) {
        bool read_back = false;
        for (const toml::node& node : *written.get("case")->as_array()) {
            const toml::table& entry = *node.as_table();
            if (entry["name"].value_or(std::string()) == r.name)
                read_back = entry["output"].value_or(std::string("\x01")) == r.output &&
                            entry["status"].value_or(0) == r.status;
        }
        if (!read_back)
            fail(fill(tr("{}: the case {} does not read back as recorded"),
                      {file.string(), r.name}));
    }
}

std::string toml_string(std::string_view text)
{
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // Two line ends or more give the multi-line form, and one stays an escape: "12\n" is written
    // on one line. TOML drops the line end right after the opening quotes, so the one added here
    // is not part of the value.
    bool several = lines >= 2;
    std::string shown = several ? "\"\"\"\n" : "\"";
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        // Escaped in both forms, so quotes in the text cannot close the string early.
        case '"':
            shown += "\\\"";
            break;
        case '\\':
            shown += "\\\\";
            break;
        case '\n':
            shown += several ? "\n" : "\\n";
            break;
        case '\t':
            shown += several ? "\t" : "\\t";
            break;
        // Escaped even in the multi-line form, where a bare carriage return is not allowed and one
        // before a line end could be read back differently.
        case '\r':
            shown += "\\r";
            break;
        default:
            // The byte must be unsigned: as a signed char, the bytes of a letter outside ASCII
            // would be negative and fall under 0x20. The escape takes 6 characters and a
            // terminator, which fit in the 8.
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
                shown += escaped;
            } else {
                shown += ch;
            }
        }
    }
    return shown + (several ? "\"\"\"" : "\"");
}

// Counts the fewest letters to insert, delete or replace to turn a into b, keeping one row of the
// usual table. After round i, row[j] is the distance between the first i letters of a and the
// first j of b.
std::size_t edit_distance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    // Row 0: from an empty text, j letters of b take j insertions.
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); i++) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); j++) {
            // The old row[j] is saved before it is overwritten, as the next column needs it as its
            // diagonal. The three choices are a deletion, an insertion, and a replacement that
            // costs nothing when the letters agree.
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}
