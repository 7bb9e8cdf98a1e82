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
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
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

// A whole page: the frame around the title and the body.
std::string page(const std::string& title, const std::string& body)
{
    return fill("page", {{{"title", title}, {"body", body}}, {}, {}});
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
                      {"next", place.next}},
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
    return page(program.name, fill("program", fields));
}

std::string index_page(bool offline)
{
    const std::string title = "The programs of the course";
    Fields fields = {{{"title", title}, {"count", in_words(suite_programs().size())}},
                     {{"offline", offline}},
                     {}};
    std::vector<Fields>& topics = fields.lists["topics"];
    for (const ProgramSource& program : suite_programs()) {
        if (topics.empty() || topics.back().text["folder"] != program.folder)
            topics.push_back({{{"folder", program.folder}, {"topic", topic_title(program.folder)}},
                              {},
                              {{"programs", {}}}});
        Lesson lesson = lesson_of(read_file(program.path()), program.name);
        topics.back().lists["programs"].push_back(
            {{{"name", program.name}, {"lesson", lesson.line}}, {}, {}});
    }
    return page(title, fill("index", fields));
}
