// Pages are written from templates (the gallery's, grade's), filled with
// fields, so that no markup lives in the code that writes them. In a
// template:
//   {{name}}               the text of a field, made safe for HTML
//   {{{name}}}             the text of a field as it is: markup made elsewhere
//   {{#name}}...{{/name}}  the part when a flag is set, or once for each
//                          item of a list (whose fields stand before the
//                          outer ones)
//   {{^name}}...{{/name}}  the part when a flag is not set
//   {{_(text)}}            the text in the language in use (harness/words.hpp),
//                          put in by translated() before the fields: a text
//                          for a person, without "}" (po/CMakeLists.txt
//                          finds these for the catalogues)
// A name that no field has stops the writer: a template and its filler
// cannot drift apart unseen.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Fields {
    std::map<std::string, std::string> text;
    std::map<std::string, bool> flags;
    std::map<std::string, std::vector<Fields>> lists;
};

// A template given as text, filled.
std::string fill_text(std::string_view text, const Fields& fields);

// The template with each {{_(text)}} replaced by the text in the language
// in use, as it is (a catalogue's text is no markup of a field).
std::string translated(std::string_view text);
