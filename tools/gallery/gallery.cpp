// The gallery: static pages that show every program of the suite, what it
// teaches, its source and its runs, made from the case tables.
//
//   gallery FOLDER [--pygmentize PATH] [--programs WASM_BIN_DIR] [--compiler DIR]
//
// writes FOLDER/index.html, FOLDER/NAME.html for every program and
// FOLDER/gallery.css. Every page is set in the frame page.html, and the
// stylesheet is gallery.css, both from the gallery's own folder of the
// sources (GALLERY_ASSETS). The lesson of a program is the opening comment of
// its source; its runs are its quick cases, run now and checked against
// the table (a run that differs stops the gallery, so it can never show
// what the tests do not check). The source is highlighted by Pygments
// when the path of pygmentize is given, and shown as plain text otherwise.
// The pages need no network and no server, and show all this without
// JavaScript. Given the folder of the programs built for WebAssembly (the
// wasm preset), the gallery also holds programs/NAME.js and the page
// scripts gallery.js and run-program.js, and each page gets a Run panel
// that runs the program itself on the student's input. Given also the
// compiler for WebAssembly (the gen/ folder of @yowasp/clang) and with
// check's judge built beside the programs (judge.js), each page gets a
// Check panel that compiles and checks a student's version in the page.
// Given the programs built -O0 -g (--traced), each page gets a stepper
// through its sample run, recorded by GDB with tools/trace.py.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cases.hpp"
#include "parallel.hpp"
#include "suite.hpp"
#include "transcript.hpp"
#include "verdict.hpp"

namespace {

const char* const topic_titles[][2] = {
    {"integers", "Integer exercises"},
    {"arrays", "Array exercises"},
    {"formatted_io", "Formatted input and output"},
    {"arithmetic", "Types, operators and arithmetic"},
};

std::string topic_title(const std::string& folder)
{
    for (const auto& topic : topic_titles) {
        if (folder == topic[0])
            return topic[1];
    }
    throw std::runtime_error("no title for the topic " + folder + ": add it to topic_titles");
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string escaped(std::string_view text)
{
    std::string html;
    for (char ch : text) {
        if (ch == '<')
            html += "&lt;";
        else if (ch == '>')
            html += "&gt;";
        else if (ch == '&')
            html += "&amp;";
        else if (ch == '"')
            html += "&quot;";
        else
            html += ch;
    }
    return html;
}

// Program text in a transcript: every blank, tab and line end in a span of
// its own, so that the switch can make it visible; a CR is kept as a
// character reference, other control bytes are shown as \xNN.
std::string terminal_text(std::string_view text)
{
    std::string html;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == ' ') {
            html += "<span class=\"vb\"> </span>";
        } else if (ch == '\n') {
            html += "<span class=\"vn\"></span>\n";
        } else if (ch == '\t') {
            html += "<span class=\"vt\">\t</span>";
        } else if (ch == '\r') {
            html += "<span class=\"vr\">&#13;</span>";
        } else if (byte < 32 || byte == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            html += hex;
        } else {
            html += escaped(std::string_view(&ch, 1));
        }
    }
    return html;
}

// The opening comment of a source: the one-line lesson after "name: ",
// and the paragraphs that follow it (lines indented further are kept as
// preformatted text).
struct Lesson {
    std::string line;
    std::string html;
};

Lesson lesson_of(const std::string& source, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line) && line.rfind("//", 0) == 0;)
        lines.push_back(line.size() > 3 ? line.substr(3) : "");
    Lesson lesson;
    if (lines.empty())
        return lesson;
    // The first paragraph, without the name before it.
    std::size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); i++)
        lesson.line += (i == 0 ? "" : " ") + lines[i];
    if (lesson.line.rfind(name + ": ", 0) == 0)
        lesson.line.erase(0, name.size() + 2);
    std::string paragraph;
    std::string block;
    auto flush = [&] {
        if (!paragraph.empty())
            lesson.html += "<p>" + escaped(paragraph) + "</p>\n";
        if (!block.empty())
            lesson.html += "<pre>" + escaped(block) + "</pre>\n";
        paragraph.clear();
        block.clear();
    };
    for (; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (line.empty()) {
            flush();
        } else if (line.rfind("  ", 0) == 0) {
            if (!paragraph.empty())
                flush();
            block += line + "\n";
        } else {
            if (!block.empty())
                flush();
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    flush();
    return lesson;
}

// Pygments' HTML without the spans of names, punctuation and blanks
// (classes n, p and w): they are set in the text's own colour, and their
// spans only make the page larger (the largest by a third).
std::string without_unstyled_spans(const std::string& html)
{
    const std::string close = "</span>";
    std::string kept;
    std::size_t at = 0;
    for (std::size_t open; (open = html.find("<span class=\"", at)) != std::string::npos;) {
        std::size_t text = open + 16;  // after <span class="X">
        if (text > html.size())
            break;
        bool unstyled = html.compare(open + 14, 2, "\">") == 0 &&
                        std::string_view("npw").find(html[open + 13]) != std::string_view::npos;
        std::size_t end = unstyled ? html.find('<', text) : std::string::npos;
        if (end == std::string::npos || html.compare(end, close.size(), close) != 0) {
            kept.append(html, at, text - at);
            at = text;
            continue;
        }
        kept.append(html, at, open - at).append(html, text, end - text);
        at = end + close.size();
    }
    return kept.append(html, at, std::string::npos);
}

// The source with line numbers that can be linked to (#L-12).
std::string highlighted(const ProgramSource& program, const std::string& source,
                        const std::string& pygmentize)
{
    if (!pygmentize.empty()) {
        RunOptions options;
        options.timeout = std::chrono::seconds(60);
        RunResult run = run_command({pygmentize, "-l", "cpp", "-f", "html", "-O",
                                     "linenos=table,anchorlinenos=True,lineanchors=L,wrapcode=True",
                                     program.path()},
                                    "", options);
        if (run.exited() && run.status == 0 && !run.out.empty())
            return without_unstyled_spans(run.out);
        std::fprintf(stderr, "gallery: pygmentize failed on %s (%s); plain text instead\n",
                     program.name.c_str(), describe_end(run).c_str());
    }
    std::string numbers;
    std::string code;
    std::istringstream in(source);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        n++;
        std::string anchor = "L-" + std::to_string(n);
        numbers += "<a href=\"#" + anchor + "\">" + std::to_string(n) + "</a>\n";
        code += "<a id=\"" + anchor + "\"></a>" + escaped(line) + "\n";
    }
    return "<div class=\"highlight\"><table class=\"highlighttable\"><tr><td "
           "class=\"linenos\"><pre>" +
           numbers + "</pre></td><td class=\"code\"><pre><code>" + code +
           "</code></pre></td></tr></table></div>\n";
}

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

// A whole page: the frame of page.html around the title and the body.
std::string page(const std::string& title, const std::string& body)
{
    static const std::string frame = read_file(std::string(GALLERY_ASSETS) + "/page.html");
    const std::string title_mark = "@TITLE@";
    const std::string body_mark = "@BODY@";
    std::string html = frame;
    html.replace(html.find(title_mark), title_mark.size(), escaped(title));
    html.replace(html.find(body_mark), body_mark.size(), body);
    return html;
}

std::string run_html(const ProgramCases& table, const Case& c, const std::string& prompt,
                     bool reads, bool sample)
{
    RunOptions options;
    options.timeout = time_limit(c);
    RunResult run = run_program(table.program, c.input, options);
    Verdict verdict = judge(c, run);
    if (!verdict.passed) {
        throw std::runtime_error(table.program + ", case " + c.name + ": " + verdict.kind + "\n" +
                                 verdict.details);
    }
    Transcript shown = transcript(prompt, c.input, run.out, reads);

    std::string body = "<pre class=\"terminal\" lang=\"hr\"><span class=\"cmd\">$ " +
                       escaped(table.program) + "</span>\n";
    if (!shown.before.empty())
        body += "<span class=\"out\">" + terminal_text(shown.before) + "</span>";
    if (!shown.typed.empty())
        body += "<kbd>" + terminal_text(shown.typed) + "</kbd>";
    if (!shown.end_of_input.empty()) {
        // After typed input the output goes on on a line of its own.
        body += "<span class=\"eof\">" + shown.end_of_input + "</span>" +
                (shown.typed.empty() ? "" : "\n");
    }
    if (!shown.after.empty())
        body += "<span class=\"out\">" + terminal_text(shown.after) + "</span>";
    body += "</pre>\n<p class=\"end\">exit status " + std::to_string(run.status) + "</p>\n";
    if (!run.err.empty()) {
        body += "<p class=\"end\">standard error:</p>\n<pre class=\"stderr\" lang=\"hr\">" +
                escaped(run.err) + "</pre>\n";
    }

    // The sample run stands open; the others are folded under what they check.
    std::string html = "<section class=\"run\" id=\"case-" + escaped(c.name) + "\">\n";
    if (sample) {
        return html + "<h3>" + escaped(c.name) + " <small>(the sample run)</small></h3>\n" +
               "<p class=\"checks\">" + escaped(c.checks) + "</p>\n" + body + "</section>\n";
    }
    return html + "<details>\n<summary><h3>" + escaped(c.name) + "</h3> <span class=\"checks\">" +
           escaped(c.checks) + "</span></summary>\n" + body + "</details>\n</section>\n";
}

// The Run panel: shown by gallery.js when the program's WebAssembly build is
// on the page; without it, or without JavaScript, the page says how to run
// the program at home.
std::string run_panel(const ProgramCases& table, const std::string& prompt, bool reads)
{
    const Case& sample = table.cases.front();
    return "<section id=\"run-it\" data-program=\"" + escaped(table.program) + "\" data-prompt=\"" +
           escaped(prompt) + "\" data-reads=\"" + (reads ? "true" : "false") + "\" hidden>\n" +
           "<h2>Run it here</h2>\n<p>The program runs in this page, compiled to WebAssembly, and "
           "prints exactly what it prints at a terminal. " +
           (reads ? "The input is given at once, before the program starts: write all of it "
                    "here, then press Run (there is no typing while it runs).</p>\n"
                  : "It reads no input: press Run.</p>\n") +
           "<label for=\"stdin\">Standard input</label>\n"
           "<textarea id=\"stdin\" rows=\"3\" spellcheck=\"false\" lang=\"hr\">" +
           (reads ? escaped(sample.input) : "") +
           "</textarea>\n<p><button type=\"button\" class=\"run\">Run</button> "
           "<button type=\"button\" class=\"stop\" disabled>Stop</button> "
           "<span class=\"state\" role=\"status\"></span></p>\n<div class=\"result\"></div>\n"
           "</section>\n";
}

// The Check panel: shown by check-page.js; it needs the gallery served over
// HTTP (the compiler's Worker is refused to a page opened from disk).
std::string check_panel(const std::string& name, const std::string& source)
{
    const std::string file = escaped(name) + ".cpp";
    return "<section id=\"check-it\" data-program=\"" + escaped(name) + "\" data-file=\"" + file +
           "\" hidden>\n<h2>Check your own version here</h2>\n<p>Write your own version of the "
           "program here, or change the suite's, and press Check: it is compiled in this page "
           "(C++20, as <code>" +
           file +
           "</code>) and run on the quick cases of the table, and the report is the one "
           "<code>check</code> gives. The compiler is loaded when you first press Check (about "
           "25 MB to download) and kept for the next check.</p>\n"
           "<p class=\"served\" hidden>Checking needs the gallery served over HTTP: in the "
           "gallery's folder run <code>python3 -m http.server --bind 127.0.0.1 8000</code> and "
           "open <code>http://127.0.0.1:8000/" +
           escaped(name) +
           ".html</code>. Run works from disk as well.</p>\n<textarea id=\"source-edit\" "
           "rows=\"18\" spellcheck=\"false\" aria-label=\"your version\">" +
           escaped(source) +
           "</textarea>\n<p><button type=\"button\" class=\"check\">Check</button> <button "
           "type=\"button\" class=\"restore\">Put back the suite's source</button> <progress "
           "hidden></progress> <span class=\"state\" role=\"status\"></span></p>\n"
           "<pre class=\"report\"></pre>\n<p class=\"licences\">The compiler is Clang and LLD "
           "of LLVM with libc++ (<a href=\"https://llvm.org/LICENSE.txt\">Apache-2.0 with the "
           "LLVM exception</a>) and wasi-libc (<a "
           "href=\"https://github.com/WebAssembly/wasi-libc/blob/main/LICENSE\">its licences</a>), "
           "built for WebAssembly by YoWASP (the npm package @yowasp/clang).</p>\n</section>\n";
}

// A trace of the sample run, recorded by GDB with tools/trace.py from the
// program built -O0 -g: the JSON of its steps, or empty when GDB failed.
std::string record_trace(const ProgramSource& program, const Case& sample,
                         const std::string& traced_dir, const std::string& folder)
{
    const std::string base = folder + "/traces/" + program.name;
    write_file(base + ".input", sample.input);
    RunOptions options;
    options.timeout = std::chrono::seconds(120);
    options.environment = {"TRACE_SOURCE=" + program.path(), "TRACE_INPUT=" + base + ".input",
                           "TRACE_OUTPUT=" + base + ".output", "TRACE_JSON=" + base + ".json"};
    RunResult run =
        run_command({"gdb", "-batch", "-nx", "-x", std::string(GALLERY_ASSETS) + "/../trace.py",
                     "--args", traced_dir + "/" + program.name},
                    "", options);
    std::string trace;
    if (run.exited() && run.status == 0 && std::filesystem::exists(base + ".json"))
        trace = read_file(base + ".json");
    else
        std::fprintf(stderr, "gallery: no trace of %s (%s)\n%s", program.name.c_str(),
                     describe_end(run).c_str(), run.err.c_str());
    for (const char* extension : {".input", ".output", ".json"})
        std::filesystem::remove(base + extension);
    return trace;
}

// The stepper: shown by stepper.js, with the trace of the sample run
// (traces/NAME.js sets traceData).
std::string stepper_section(const std::string& name, const Case& sample)
{
    return "<section id=\"step-it\" hidden>\n<h2>Step through the sample run</h2>\n<p>The "
           "sample run (" +
           escaped(sample.name) +
           "), line by line, as GDB recorded it: the line about to run is marked in the source, "
           "the line that just ran more lightly; the variables in scope, with those that "
           "changed marked; arrays as rows of boxes; and what the program had printed so far. "
           "Forward and Back, the slider, or the arrow keys.</p>\n"
           "<p class=\"controls\"><button type=\"button\" class=\"back\">\u25c0 Back</button> "
           "<input type=\"range\" min=\"0\" value=\"0\" aria-label=\"step\"> <button "
           "type=\"button\" class=\"forward\">Forward \u25b6</button> <span class=\"where\" "
           "role=\"status\"></span></p>\n<div class=\"variables\"></div>\n<pre "
           "class=\"terminal output\" lang=\"hr\"></pre>\n</section>\n<script src=\"traces/" +
           escaped(name) + ".js\"></script>\n";
}

// Where a program stands among the others: its neighbours in the order of
// the index (empty at the ends), and whether its WebAssembly build is there.
struct Place {
    std::string previous;
    std::string next;
    bool runs_here = false;
    bool checks_here = false;
    bool stepped = false;  // with a trace of its sample run
};

// The scripts of a page's panels, after its content.
std::string page_scripts(const std::string& name, const Place& place)
{
    std::string scripts;
    if (place.runs_here) {
        scripts += "<script src=\"programs/" + name +
                   ".js\"></script>\n<script src=\"run-program.js\">"
                   "</script>\n<script src=\"gallery.js\"></script>\n";
    }
    if (place.checks_here)
        scripts += "<script src=\"check-page.js\"></script>\n";
    if (place.stepped)
        scripts += "<script src=\"stepper.js\"></script>\n";
    return scripts;
}

std::string program_page(const ProgramSource& program, const ProgramCases& table,
                         const std::string& pygmentize, const Place& place)
{
    std::string source = read_file(program.path());
    Lesson lesson = lesson_of(source, program.name);
    bool reads = reads_input(table);
    std::string prompt = reads ? prompt_of(program.name) : "";

    const std::string name = escaped(program.name);
    std::string html =
        "<input type=\"checkbox\" id=\"visible\"><label class=\"switch-label\" for=\"visible\">"
        "show blanks (\u00b7) and line ends (\u21b5)</label>\n";
    html += "<header><a href=\"index.html\">All programs</a> \u203a <a href=\"index.html#" +
            escaped(program.folder) + "\">" + escaped(topic_title(program.folder)) +
            "</a></header>\n<main>\n";
    html += "<h1>" + name + "</h1>\n<p class=\"lesson\">" + escaped(lesson.line) + "</p>\n";
    html += "<div class=\"about\">\n" + lesson.html + "</div>\n";
    html += "<p class=\"skip\"><a href=\"#runs\">Skip to the runs</a></p>\n";
    html += "<h2>Source <small>" + escaped(program.folder) + "/" + name + ".cpp</small></h2>\n";
    html += "<div id=\"source\">\n" + highlighted(program, source, pygmentize) + "</div>\n";
    if (place.runs_here)
        html += run_panel(table, prompt, reads);
    if (place.checks_here)
        html += check_panel(program.name, source);
    if (place.stepped)
        html += stepper_section(program.name, table.cases.front());

    html += "<h2 id=\"runs\">Runs</h2>\n<p>Each run is a case of the suite's tests";
    html += reads ? "; the input typed at the terminal is <kbd>in bold</kbd>, the rest is what the "
                    "program printed.</p>\n"
                  : ".</p>\n";
    bool sample = true;
    for (const Case& c : table.cases) {
        if (c.slow)
            continue;
        html += run_html(table, c, prompt, reads, sample);
        sample = false;
    }

    html += "<h2>Run it, check your own</h2>\n<p>Build the suite and run the program (type "
            "the input, then Enter):</p>\n<pre>cmake --workflow --preset demo\nbuild/release/bin/" +
            name +
            "</pre>\n<p>Write your own version and run the same cases against it with "
            "<code>check</code>:</p>\n<pre>build/release/bin/check " +
            name + " moj_" + name + ".cpp</pre>\n";
    html += "<nav class=\"pages\">";
    if (!place.previous.empty())
        html += "<a rel=\"prev\" href=\"" + escaped(place.previous) + ".html\">\u2039 " +
                escaped(place.previous) + "</a>";
    if (!place.next.empty())
        html += "<a rel=\"next\" href=\"" + escaped(place.next) + ".html\">" + escaped(place.next) +
                " \u203a</a>";
    html += "</nav>\n</main>\n";
    html += page_scripts(name, place);
    return page(program.name, html);
}

// A JavaScript string literal that holds text exactly.
std::string js_string(std::string_view text)
{
    std::string js = "\"";
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            js += '\\';
            js += ch;
        } else if (byte < 32 || byte == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            js += hex;
        } else {
            js += ch;
        }
    }
    return js + "\"";
}

// programs/NAME.js of the gallery: the program's code, built by emscripten,
// as text, for the Worker that the Run panel makes from it.
std::string program_script(const std::string& name, const std::string& code)
{
    return "// " + name + ", compiled to WebAssembly by emscripten (the wasm preset): the code\n" +
           "// of its module as text, for the Run panel's Worker (gallery.js).\n" +
           "var programCode = " + js_string(code) + ";\n";
}

std::string index_page()
{
    const char* const title = "The programs of the course";
    std::string html = "<main>\n<h1>" + std::string(title) + "</h1>\n<p>" +
                       in_words(suite_programs().size()) +
                       " small console programs, each one source file around <code>main</code>, "
                       "that show what the language really does. Each page shows what the "
                       "program teaches, its source and its runs.</p>\n";
    std::string folder;
    for (const ProgramSource& program : suite_programs()) {
        if (program.folder != folder) {
            html += std::string(folder.empty() ? "" : "</table>\n") + "<h2 id=\"" +
                    escaped(program.folder) + "\">" + escaped(topic_title(program.folder)) +
                    "</h2>\n<table class=\"programs\">\n";
            folder = program.folder;
        }
        Lesson lesson = lesson_of(read_file(program.path()), program.name);
        html += "<tr><td><a href=\"" + escaped(program.name) + ".html\"><code>" +
                escaped(program.name) + "</code></a></td><td>" + escaped(lesson.line) +
                "</td></tr>\n";
    }
    return page(title, html + "</table>\n</main>\n");
}

// The programs built for WebAssembly, where there are, and the page scripts
// that run them: which pages run their own program.
std::vector<bool> write_programs(const std::string& folder, const std::string& programs_dir)
{
    const std::vector<ProgramSource>& programs = suite_programs();
    std::vector<bool> runs_here(programs.size(), false);
    if (programs_dir.empty())
        return runs_here;
    std::filesystem::create_directories(folder + "/programs");
    for (std::size_t i = 0; i < programs.size(); i++) {
        std::string built = programs_dir + "/" + programs[i].name + ".js";
        runs_here[i] = std::filesystem::exists(built);
        if (runs_here[i])
            write_file(folder + "/programs/" + programs[i].name + ".js",
                       program_script(programs[i].name, read_file(built)));
    }
    for (const char* script : {"gallery.js", "run-program.js"})
        write_file(folder + "/" + script, read_file(std::string(GALLERY_ASSETS) + "/" + script));
    return runs_here;
}

// The compiler of the Check panel (the files of @yowasp/clang's gen/
// folder), check's judge built for WebAssembly, and the page scripts:
// whether the pages can check a student's version.
bool write_checker(const std::string& folder, const std::string& compiler_dir,
                   const std::string& programs_dir)
{
    namespace fs = std::filesystem;
    const std::string judge = programs_dir + "/judge.js";
    if (compiler_dir.empty() || !fs::exists(compiler_dir + "/bundle.js") || !fs::exists(judge))
        return false;
    fs::create_directories(folder + "/compiler");
    for (const fs::directory_entry& entry : fs::directory_iterator(compiler_dir)) {
        fs::copy_file(entry.path(), folder + "/compiler/" + entry.path().filename().string(),
                      fs::copy_options::update_existing);
    }
    fs::copy_file(judge, folder + "/judge.js", fs::copy_options::overwrite_existing);
    for (const char* script : {"check-page.js", "compile-worker.js", "wasi-run.js"})
        write_file(folder + "/" + script, read_file(std::string(GALLERY_ASSETS) + "/" + script));
    return true;
}

// The command line: the gallery's folder and the tools it may use.
struct Arguments {
    std::string folder;
    std::string pygmentize;
    std::string programs_dir;
    std::string compiler_dir;
    std::string traced_dir;
};

std::optional<Arguments> arguments(int argc, char** argv)
{
    Arguments given;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--pygmentize" && i + 1 < argc)
            given.pygmentize = argv[++i];
        else if (arg == "--programs" && i + 1 < argc)
            given.programs_dir = argv[++i];
        else if (arg == "--compiler" && i + 1 < argc)
            given.compiler_dir = argv[++i];
        else if (arg == "--traced" && i + 1 < argc)
            given.traced_dir = argv[++i];
        else if (given.folder.empty() && arg.rfind("--", 0) != 0)
            given.folder = arg;
        else
            return std::nullopt;
    }
    if (given.folder.empty())
        return std::nullopt;
    return given;
}

// Every program's page, several at a time (most of the time of a page is
// Pygments or GDB starting up), each with a trace of its sample run when
// the programs built for GDB are given: how many have one.
std::size_t write_pages(const Arguments& given, const std::vector<bool>& runs_here,
                        bool checks_here)
{
    const std::vector<ProgramSource>& programs = suite_programs();
    if (!given.traced_dir.empty())
        std::filesystem::create_directories(given.folder + "/traces");
    std::vector<bool> stepped(programs.size(), false);
    for_each_at_once(
        programs.size(), std::max(2U, std::thread::hardware_concurrency()), [&](std::size_t i) {
            const ProgramCases& table = *table_of(programs[i].name);
            std::string trace;
            if (!given.traced_dir.empty())
                trace =
                    record_trace(programs[i], table.cases.front(), given.traced_dir, given.folder);
            if (!trace.empty())
                write_file(given.folder + "/traces/" + programs[i].name + ".js",
                           "var traceData = " + trace + ";\n");
            stepped[i] = !trace.empty();
            Place place{i > 0 ? programs[i - 1].name : "",
                        i + 1 < programs.size() ? programs[i + 1].name : "", runs_here[i],
                        checks_here, stepped[i]};
            write_file(given.folder + "/" + programs[i].name + ".html",
                       program_page(programs[i], table, given.pygmentize, place));
        });
    if (!given.traced_dir.empty())
        write_file(given.folder + "/stepper.js",
                   read_file(std::string(GALLERY_ASSETS) + "/stepper.js"));
    return static_cast<std::size_t>(std::count(stepped.begin(), stepped.end(), true));
}

}  // namespace

int main(int argc, char** argv)
try {
    const std::optional<Arguments> given = arguments(argc, argv);
    if (!given) {
        std::fprintf(stderr, "usage: gallery FOLDER [--pygmentize PATH] [--programs WASM_BIN_DIR] "
                             "[--compiler DIR] [--traced DIR]\n");
        return 2;
    }
    const std::string& folder = given->folder;
    const std::string& pygmentize = given->pygmentize;
    std::string css = read_file(std::string(GALLERY_ASSETS) + "/gallery.css");
    if (!pygmentize.empty()) {
        RunResult style =
            run_command({pygmentize, "-S", "default", "-f", "html", "-a", "#source"}, "");
        if (style.exited() && style.status == 0)
            css += style.out;
    }
    write_file(folder + "/gallery.css", css);
    write_file(folder + "/index.html", index_page());

    const std::vector<ProgramSource>& programs = suite_programs();
    std::vector<bool> runs_here = write_programs(folder, given->programs_dir);
    const bool checks_here = write_checker(folder, given->compiler_dir, given->programs_dir);

    std::size_t stepped = write_pages(*given, runs_here, checks_here);
    std::printf("gallery: %zu pages in %s/", programs.size() + 1, folder.c_str());
    auto running = std::count(runs_here.begin(), runs_here.end(), true);
    if (running > 0)
        std::printf(", %zu of them run their program", static_cast<std::size_t>(running));
    if (checks_here)
        std::printf(", and check a student's version when served (python3 -m http.server "
                    "--bind 127.0.0.1 8000 --directory %s)",
                    folder.c_str());
    if (!given->traced_dir.empty())
        std::printf("; %zu with a trace of their sample run", stepped);
    std::printf("\n");
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
}
