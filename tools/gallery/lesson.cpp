/*
 * Takes the run of // lines at the top of a source and splits it at empty comment lines: the first
 * paragraph becomes the lesson's line, the rest its list of paragraphs.
 */
#include "lesson.hpp"

#include <sstream>

Lesson lesson_of(const std::string& source, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(source);
    // Reading stops at the first line that does not start with //. A bare // becomes an empty
    // string, which parts paragraphs below.
    for (std::string line; std::getline(in, line) && line.rfind("//", 0) == 0;)
        lines.push_back(line.size() > 3 ? line.substr(3) : "");
    Lesson lesson;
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
            lesson.paragraphs.push_back({false, paragraph});
        if (!block.empty())
            lesson.paragraphs.push_back({true, block});
        paragraph.clear();
        block.clear();
    };
    for (; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (line.empty()) {
            flush();
        } else if (line.rfind("  ", 0) == 0) {
            // Indented and plain lines never share a paragraph, so a change of kind ends the one
            // being gathered.
            if (!paragraph.empty())
                flush();
            block += line + "\n";
        } else {
            if (!block.empty())
                flush();
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    // The last paragraph has no empty line after it to end it.
    flush();
    return lesson;
}
