#include "source_view.hpp"

#include <cstdio>
#include <sstream>
#include <string_view>

#include "templates.hpp"

namespace {

// Pygments' HTML without the spans of names, punctuation and blanks
// (classes n, p and w): they are set in the text's own colour, and their
// spans only make the page larger (the largest by a third).
std::string without_unstyled_spans(const std::string& html)
{
    const std::string close = "</span>";
    std::string kept;
    std::size_t at = 0;
    for (std::size_t open; (open = html.find("<span class=\"", at)) != std::string::npos;) {
        // The opening up to the quote is 13 characters, the class letter one and the closing ">
        // two, which makes 16. The letter is thus at open + 13.
        std::size_t text = open + 16;  // after <span class="X">
        if (text > html.size())
            break;
        bool unstyled = html.compare(open + 14, 2, "\">") == 0 &&
                        std::string_view("npw").find(html[open + 13]) != std::string_view::npos;
        // A span is dropped only if the next tag after its text is its own closing tag; one with
        // another tag inside is kept whole.
        std::size_t end = unstyled ? html.find('<', text) : std::string::npos;
        if (end == std::string::npos || html.compare(end, close.size(), close) != 0) {
            kept.append(html, at, text - at);
            at = text;
            continue;
        }
        // In a<span class="n">x</span>b, open is 1, text 17 and end 18: "a" and "x" are kept, and
        // the search goes on at 25, the "b".
        kept.append(html, at, open - at).append(html, text, end - text);
        at = end + close.size();
    }
    return kept.append(html, at, std::string::npos);
}

}  // namespace

std::string source_view(const ProgramSource& program, const std::string& source,
                        const std::string& pygmentize)
{
    if (!pygmentize.empty()) {
        RunOptions options;
        options.timeout = std::chrono::seconds(60);
        RunResult run = run_command({pygmentize, "-l", "cpp", "-f", "html", "-O",
                                     "linenos=table,anchorlinenos=True,lineanchors=L,wrapcode=True",
                                     program.path()},
                                    "", options);
        // An exit status of 0 with no output also counts as a failure, so the page does not end up
        // without its source.
        if (run.exited() && run.status == 0 && !run.out.empty())
            return without_unstyled_spans(run.out);
        std::fprintf(stderr, "gallery: pygmentize failed on %s (%s); plain text instead\n",
                     program.name.c_str(), describe_end(run).c_str());
    }
    Fields fields;
    std::vector<Fields>& lines = fields.lists["lines"];
    std::istringstream in(source);
    // The size is read before the line is added, so numbering starts at 1.
    for (std::string line; std::getline(in, line);)
        lines.push_back({{{"n", std::to_string(lines.size() + 1)}, {"line", line}}, {}, {}});
    return fill("source", fields);
}

std::string highlighting_style(const std::string& pygmentize)
{
    if (pygmentize.empty())
        return {};
    // Without a style the result is empty rather than an error, as for an empty path.
    RunResult style = run_command({pygmentize, "-S", "default", "-f", "html", "-a", "#source"}, "");
    return style.exited() && style.status == 0 ? style.out : "";
}
