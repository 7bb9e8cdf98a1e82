/*
 * Fills a template's {{...}} tags from Fields and, as a separate step, puts translations in place
 * of its {{_(...)}} marks. fill_text starts a scope with the outermost fields; filled copies plain
 * text and handles each tag, and section calls filled again for the inside, with a list's item
 * added to the scope. translated must come before fill_text, which would look a mark up as a
 * field's name.
 */
#include "template.hpp"

#include <stdexcept>

#include "transcript.hpp"
#include "words.hpp"

namespace {

// The fields in force: an item's own, then those around it.
using Scope = std::vector<const Fields*>;

// Searches from the innermost fields outwards, so an item's own value hides an outer one of the
// same name. The pointer leads into the caller's Fields, not to a copy.
template <typename Map>
const typename Map::mapped_type* look_up(const Scope& scope, Map Fields::*part,
                                         const std::string& name)
{
    for (auto fields = scope.rbegin(); fields != scope.rend(); ++fields) {
        const Map& map = (*fields)->*part;
        if (auto found = map.find(name); found != map.end())
            return &found->second;
    }
    return nullptr;
}

std::string filled(std::string_view text, Scope& scope);

// A section {{#name}} or {{^name}} whose inside is given: shown, hidden,
// or repeated for a list.
std::string section(char kind, const std::string& name, std::string_view inside, Scope& scope)
{
    // A flag wins over a list of the same name, even a list nearer in scope. A false flag under
    // '^' compares false == false, so the inside is shown.
    if (const bool* flag = look_up(scope, &Fields::flags, name))
        return *flag == (kind == '#') ? filled(inside, scope) : "";
    const std::vector<Fields>* list = look_up(scope, &Fields::lists, name);
    if (list == nullptr)
        throw std::runtime_error("no flag or list " + name + " for a template");
    if (kind == '^')
        return list->empty() ? filled(inside, scope) : "";
    std::string html;
    for (const Fields& item : *list) {
        // The item is in force for its own repeat only; the pop keeps its fields from the next
        // one.
        scope.push_back(&item);
        html += filled(inside, scope);
        scope.pop_back();
    }
    return html;
}

std::string field(const std::string& name, const Scope& scope)
{
    const std::string* text = look_up(scope, &Fields::text, name);
    if (text == nullptr)
        throw std::runtime_error("no field " + name + " for a template");
    return *text;
}

std::string filled(std::string_view text, Scope& scope)
{
    std::string html;
    for (std::size_t at = 0;;) {
        std::size_t open = text.find("{{", at);
        // With no tag left, open is npos and the count is cut to what remains, so this copies the
        // rest.
        html.append(text.substr(at, open - at));
        if (open == std::string_view::npos)
            return html;
        bool raw = text.substr(open, 3) == "{{{";
        std::size_t close = text.find(raw ? "}}}" : "}}", open);
        if (close == std::string_view::npos)
            throw std::runtime_error("a template's {{ is not closed");
        std::size_t start = open + (raw ? 3 : 2);
        // Taken as written: spaces inside the braces would be part of the name.
        std::string tag(text.substr(start, close - start));
        at = close + (raw ? 3 : 2);
        if (raw) {
            html += field(tag, scope);
        } else if (tag[0] == '#' || tag[0] == '^') {
            std::string name = tag.substr(1);
            // The first closing tag of this name ends the section, so a section must not hold
            // another of the same name.
            std::size_t end = text.find("{{/" + name + "}}", at);
            if (end == std::string_view::npos)
                throw std::runtime_error("a template's section " + name + " is not closed");
            html += section(tag[0], name, text.substr(at, end - at), scope);
            // The 5 is "{{/" and "}}": for "row", 3 + 5 passes "{{/row}}".
            at = end + name.size() + 5;
        } else {
            html += html_escaped(field(tag, scope));
        }
    }
}

}  // namespace

std::string fill_text(std::string_view text, const Fields& fields)
{
    Scope scope = {&fields};
    return filled(text, scope);
}

std::string translated(std::string_view text)
{
    std::string done;
    for (;;) {
        std::size_t at = text.find("{{_(");
        std::size_t end = at == std::string_view::npos ? at : text.find(")}}", at);
        // Without a mark, or with one not closed, the rest is kept as it stands.
        if (end == std::string_view::npos) {
            done += text;
            return done;
        }
        done += text.substr(0, at);
        // The translation goes in unescaped and is not searched for marks. In "a{{_(Run)}}b", at
        // is 1 and end 8, so 3 characters from 5 are looked up.
        done += tr(text.substr(at + 4, end - at - 4));
        text.remove_prefix(end + 3);
    }
}
