#include "pages.hpp"

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "files.hpp"
#include "lesson.hpp"
#include "limits.hpp"
#include "runs.hpp"
#include "source_view.hpp"
#include "templates.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

namespace {

// How long the Run panel lets a program run before it stops it.
constexpr std::chrono::milliseconds page_run_time_limit{10000};

// A count in words, as the first word of a sentence: "Twenty-eight".
std::string in_words(std::size_t n)
{
    static const char* const ones[] = {"zero",    "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    // Indexed by the tens digit. The first two entries only hold places, since numbers below 20
    // are taken from the other table.
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    // For 28, 28 / 10 picks "twenty" and 28 % 10 picks "eight", joined by a hyphen; 30 has no
    // remainder and stays "thirty". From 100 on the number is written in digits, which toupper
    // leaves as they are.
    std::string words;
    if (n < 20)
        words = ones[n];
    else if (n < 100)
        words = std::string(tens[n / 10]) + (n % 10 != 0 ? std::string("-") + ones[n % 10] : "");
    else
        words = std::to_string(n);
    words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    return words;
}

// The name of each language, in itself, as the switch of the pages shows it.
std::string language_name(std::string_view language)
{
    if (language == "en")
        return "English";
    if (language == "hr")
        return "Hrvatski";
    return std::string(language);
}

// A whole page (BASE.html in English): the frame around the title and the
// body, with a link to the page in each language; with scripted, the
// script that takes the reader to the language they chose (languages.js).
std::string page(const std::string& base, const std::string& title, const std::string& body,
                 bool scripted)
{
    Fields fields = {
        {{"title", title}, {"body", body}, {"language", std::string(language_in_use())}},
        {{"scripted", scripted}},
        {}};
    for (const std::string& language : languages()) {
        fields.lists["languages"].push_back({{{"file_name", page_file(base, language)},
                                              {"language", language},
                                              {"language_name", language_name(language)}},
                                             {{"current", language == language_in_use()}},
                                             {}});
    }
    return fill("page", fields);
}

// A size as the pages say it: megabytes of 10^6 bytes, one decimal.
std::string megabytes(std::uintmax_t bytes)
{
    const std::uintmax_t tenths = (bytes + 50000) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

// The panels that act on the program in the page: Run, Check, the stepper.
std::string panels(const ProgramCases& table, const std::string& prompt, bool reads,
                   const Place& place)
{
    std::string html;
    const Fields program = {
        {{"name", table.program},
         {"file", fs::path(table.source).filename().string()},
         {"file_name", page_file(table.program, language_in_use())},
         {"prompt", prompt},
         {"output_cap", std::to_string(case_limits.output_bytes)},
         {"time_limit_ms", std::to_string(page_run_time_limit.count())},
         {"sample", table.cases.front().name},
         {"sample_input", table.cases.front().input},
         {"compiler_bytes", std::to_string(place.compiler_bytes)},
         {"compiler_size", megabytes(place.compiler_bytes)},
         {"binaryen_bytes", std::to_string(place.binaryen_bytes)},
         {"binaryen_size", megabytes(place.binaryen_bytes)}},
        {{"reads", reads}, {"runs_own", place.runs_own}, {"records", place.checks_here}},
        {}};
    if (place.runs_here)
        html += fill("run-panel", program);
    if (place.checks_here)
        html += fill("check-panel", program);
    if (place.stepped)
        html += fill("stepper", program);
    return html;
}

}  // namespace

std::string page_file(std::string_view base, std::string_view language)
{
    return std::string(base) + (language == "en" ? "" : "." + std::string(language)) + ".html";
}

std::string program_page(const ProgramSource& program, const ProgramCases& table,
                         const std::string& pygmentize, const Place& place)
{
    std::string source = read_file(program.path());
    Lesson lesson = lesson_of(source, program.name);
    bool reads = reads_input(table);
    std::string prompt = reads ? prompt_of(program.name) : "";

    Fields fields = {{{"name", program.name},
                      {"folder", program.folder},
                      {"topic", topic_title(program.folder)},
                      {"lesson", lesson.line},
                      {"source", source_view(program, source, pygmentize)},
                      {"raw_source", source},
                      {"language", fs::path(table.source).extension() == ".c" ? "c" : "c++"},
                      {"panels", panels(table, prompt, reads, place)},
                      {"runs", runs_html(table, prompt, reads)},
                      {"previous", place.previous},
                      {"next", place.next},
                      {"file_name", page_file(program.name, language_in_use())},
                      {"index_file", page_file("index", language_in_use())},
                      {"previous_file", page_file(place.previous, language_in_use())},
                      {"next_file", page_file(place.next, language_in_use())}},
                     {{"reads", reads},
                      {"has_previous", !place.previous.empty()},
                      {"has_next", !place.next.empty()},
                      {"runs_here", place.runs_here},
                      {"scripted", place.runs_here || place.checks_here || place.stepped}},
                     {}};
    std::vector<Fields>& paragraphs = fields.lists["paragraphs"];
    for (const Lesson::Paragraph& paragraph : lesson.paragraphs) {
        paragraphs.push_back(
            {{{"text", paragraph.text}}, {{"preformatted", paragraph.preformatted}}, {}});
    }
    const bool scripted = place.runs_here || place.checks_here || place.stepped;
    return page(program.name, program.name, fill("program", fields), scripted);
}

std::string index_page(bool offline)
{
    const std::string title(tr("The programs of the course"));
    // English writes a count that begins a sentence in words; the others
    // in digits.
    const std::size_t n = suite_programs().size();
    const std::string count =
        fill(tr_n("{} small console program", "{} small console programs", n),
             std::vector<std::string>{language_in_use() == "en" ? in_words(n) : std::to_string(n)});
    Fields fields = {{{"title", title}, {"count", count}}, {{"offline", offline}}, {}};
    std::vector<Fields>& topics = fields.lists["topics"];
    for (const ProgramSource& program : suite_programs()) {
        if (topics.empty() || topics.back().text["folder"] != program.folder)
            topics.push_back({{{"folder", program.folder}, {"topic", topic_title(program.folder)}},
                              {},
                              {{"programs", {}}}});
        Lesson lesson = lesson_of(read_file(program.path()), program.name);
        topics.back().lists["programs"].push_back(
            {{{"name", program.name},
              {"file_name", page_file(program.name, language_in_use())},
              {"lesson", lesson.line}},
             {},
             {}});
    }
    return page("index", title, fill("index", fields), offline);
}
