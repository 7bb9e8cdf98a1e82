// What a program teaches, from the opening comment of its source.
#pragma once

#include <string>
#include <vector>

struct Lesson {
    std::string line;  // the first paragraph, without "name: " before it
    struct Paragraph {
        bool preformatted = false;  // lines indented further, kept as they are
        std::string text;
    };
    std::vector<Paragraph> paragraphs;  // those that follow the first
};

Lesson lesson_of(const std::string& source, const std::string& name);
