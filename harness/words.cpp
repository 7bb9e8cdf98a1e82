#include "words.hpp"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace {

// A compiled catalogue (GNU gettext's .mo): a header of 32-bit words (the
// magic number, the revision, the number of texts and where the tables of
// the originals and of the translations begin), then for each text its
// length and where it is. A text with plural forms is the singular, a NUL
// and the plural; its translation the forms, a NUL between each.
struct Catalogue {
    std::string language = "en";
    std::string bytes;
    std::unordered_map<std::string_view, std::string_view> translations;  // by the singular
    std::string plural_forms;  // the C expression of n after "plural=", from the header
};

Catalogue& catalogue()
{
    static Catalogue in_use;
    return in_use;
}

// The folder of the compiled catalogues; none in a build without them
// (no msgfmt, or for WebAssembly), which speaks English.
#ifdef SUITE_LOCALE_DIR
constexpr std::string_view locale_folder = SUITE_LOCALE_DIR;
#else
constexpr std::string_view locale_folder;
#endif

constexpr std::uint32_t mo_magic = 0x950412de;

std::uint32_t word_at(const std::string& bytes, std::size_t at, bool swapped)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if (swapped)
        word = (word >> 24) | ((word >> 8) & 0xff00) | ((word << 8) & 0xff0000) | (word << 24);
    return word;
}

// The texts of a compiled catalogue; false when it is not one.
bool read_catalogue(Catalogue& c)
{
    const std::string& b = c.bytes;
    if (b.size() < 28)
        return false;
    bool swapped = word_at(b, 0, false) != mo_magic;
    if (swapped && word_at(b, 0, true) != mo_magic)
        return false;
    if (word_at(b, 4, swapped) >> 16 > 1)
        return false;
    std::uint64_t count = word_at(b, 8, swapped);
    std::uint64_t originals = word_at(b, 12, swapped);
    std::uint64_t translations = word_at(b, 16, swapped);
    if (originals + count * 8 > b.size() || translations + count * 8 > b.size())
        return false;
    auto text_at = [&](std::uint64_t entry, std::string_view& text) {
        std::uint64_t length = word_at(b, entry, swapped);
        std::uint64_t at = word_at(b, entry + 4, swapped);
        if (at + length >= b.size())  // the NUL after the text is in the file too
            return false;
        text = std::string_view(b).substr(at, length);
        return true;
    };
    for (std::uint64_t i = 0; i < count; i++) {
        std::string_view original;
        std::string_view translation;
        if (!text_at(originals + i * 8, original) || !text_at(translations + i * 8, translation))
            return false;
        original = original.substr(0, original.find('\0'));
        c.translations.emplace(original, translation);
    }
    // The header is the translation of the empty text.
    if (auto header = c.translations.find(""); header != c.translations.end()) {
        std::string_view h = header->second;
        std::size_t at = h.find("Plural-Forms:");
        std::size_t plural = at == std::string_view::npos ? at : h.find("plural=", at);
        if (plural != std::string_view::npos) {
            std::string_view rest = h.substr(plural + 7);
            c.plural_forms =
                std::string(rest.substr(0, std::min(rest.find_first_of(";\n"), rest.size())));
        }
    }
    return true;
}

// The value of a Plural-Forms expression, C's operators on an unsigned n,
// read by recursive descent at each use (it is a few characters long).
class PluralExpression {
public:
    PluralExpression(std::string_view text, unsigned long n) : text_(text), n_(n) {}

    // The value, or nothing when the text is not such an expression.
    bool value(unsigned long& result)
    {
        result = conditional();
        skip_blanks();
        return ok_ && at_ == text_.size();
    }

private:
    std::string_view text_;
    unsigned long n_;
    std::size_t at_ = 0;
    bool ok_ = true;

    void skip_blanks()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0)
            at_++;
    }
    bool take(std::string_view token)
    {
        skip_blanks();
        if (text_.substr(at_, token.size()) != token)
            return false;
        // "<" is not the start of "<=", nor "!" of "!=".
        if (token.size() == 1 && (token == "<" || token == ">" || token == "!" || token == "=") &&
            at_ + 1 < text_.size() && text_[at_ + 1] == '=')
            return false;
        at_ += token.size();
        return true;
    }
    unsigned long conditional()
    {
        unsigned long condition = either();
        if (!take("?"))
            return condition;
        unsigned long then = conditional();
        if (!take(":"))
            ok_ = false;
        unsigned long otherwise = conditional();
        return condition != 0 ? then : otherwise;
    }
    unsigned long either()
    {
        unsigned long v = both();
        while (take("||")) {
            unsigned long w = both();
            v = (v != 0 || w != 0) ? 1 : 0;
        }
        return v;
    }
    unsigned long both()
    {
        unsigned long v = equality();
        while (take("&&")) {
            unsigned long w = equality();
            v = (v != 0 && w != 0) ? 1 : 0;
        }
        return v;
    }
    unsigned long equality()
    {
        unsigned long v = relation();
        for (;;) {
            if (take("=="))
                v = v == relation() ? 1 : 0;
            else if (take("!="))
                v = v != relation() ? 1 : 0;
            else
                return v;
        }
    }
    unsigned long relation()
    {
        unsigned long v = sum();
        for (;;) {
            if (take("<="))
                v = v <= sum() ? 1 : 0;
            else if (take(">="))
                v = v >= sum() ? 1 : 0;
            else if (take("<"))
                v = v < sum() ? 1 : 0;
            else if (take(">"))
                v = v > sum() ? 1 : 0;
            else
                return v;
        }
    }
    unsigned long sum()
    {
        unsigned long v = product();
        for (;;) {
            if (take("+"))
                v += product();
            else if (take("-"))
                v -= product();
            else
                return v;
        }
    }
    unsigned long product()
    {
        unsigned long v = negation();
        for (;;) {
            if (take("*")) {
                v *= negation();
                continue;
            }
            bool divides = take("/");
            if (!divides && !take("%"))
                return v;
            unsigned long w = negation();
            if (w == 0) {
                ok_ = false;
                return 0;
            }
            v = divides ? v / w : v % w;
        }
    }
    unsigned long negation()
    {
        if (take("!"))
            return negation() == 0 ? 1 : 0;
        return primary();
    }
    unsigned long primary()
    {
        skip_blanks();
        if (take("(")) {
            unsigned long v = conditional();
            if (!take(")"))
                ok_ = false;
            return v;
        }
        if (take("n"))
            return n_;
        if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) {
            unsigned long v = 0;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0)
                v = v * 10 + static_cast<unsigned long>(text_[at_++] - '0');
            return v;
        }
        ok_ = false;
        return 0;
    }
};

// The form of the number n: English's rule when the catalogue has none.
unsigned long plural_form(unsigned long n)
{
    unsigned long form = 0;
    if (!catalogue().plural_forms.empty() &&
        PluralExpression(catalogue().plural_forms, n).value(form))
        return form;
    return n == 1 ? 0 : 1;
}

std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// The language of a locale's name: "hr" of "hr_HR.UTF-8" or "hr@latin".
std::string language_of_locale(std::string_view locale)
{
    return std::string(locale.substr(0, locale.find_first_of("_.@")));
}

bool is_a_language(std::string_view language)
{
    for (const std::string& known : languages()) {
        if (known == language)
            return true;
    }
    return false;
}

// The catalogue's translation of a text (its forms, for a text with a
// number), or empty when it has none: an empty translation is none.
std::string_view translation_of(std::string_view text)
{
    const auto& translations = catalogue().translations;
    auto found = translations.find(text);
    return found == translations.end() ? std::string_view() : found->second;
}

}  // namespace

std::vector<std::string> languages()
{
    std::vector<std::string> all = {"en"};
#ifdef SUITE_LANGUAGES
    std::string_view list = SUITE_LANGUAGES;
    while (!list.empty()) {
        std::string_view one = list.substr(0, list.find(','));
        if (!one.empty() && one != "en")
            all.emplace_back(one);
        list.remove_prefix(std::min(one.size() + 1, list.size()));
    }
#endif
    return all;
}

std::string language_of_environment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string_view value = environment(name);
        if (value.empty())
            continue;
        std::string language = language_of_locale(value);
        return is_a_language(language) ? language : "en";
    }
    return "en";
}

std::string language_of_command_line(int argc, const char* const* argv)
{
    std::string chosen;
    for (int i = 1; i < argc; i++) {
        std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--lang" && i + 1 < argc)
            chosen = argv[++i];
        else if (argument.starts_with("--lang="))
            chosen = argument.substr(7);
    }
    return chosen.empty() ? language_of_environment() : chosen;
}

bool use_language(std::string_view language)
{
    // Read in place: the table's texts are views of the bytes.
    Catalogue& c = catalogue();
    c = Catalogue();
    if (language == "en")
        return true;
    bool read = false;
    if (!locale_folder.empty() && is_a_language(language)) {
        std::ifstream file(std::string(locale_folder) + "/" + std::string(language) + ".mo",
                           std::ios::binary);
        c.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        read = !file.bad() && read_catalogue(c);
    }
    if (!read) {
        c = Catalogue();
        return false;
    }
    c.language = std::string(language);
    return true;
}

std::string_view language_in_use()
{
    return catalogue().language;
}

std::string_view tr(std::string_view text)
{
    std::string_view translation = translation_of(text);
    return translation.empty() ? text : translation;
}

bool has_translation(std::string_view text)
{
    return !translation_of(text).empty();
}

std::string_view tr_n(std::string_view singular, std::string_view plural, unsigned long n)
{
    std::string_view forms = translation_of(singular);
    if (forms.empty())
        return n == 1 ? singular : plural;
    for (unsigned long form = plural_form(n); form > 0; form--) {
        std::size_t end = forms.find('\0');
        if (end == std::string_view::npos)
            return n == 1 ? singular : plural;  // fewer forms than the rule chose
        forms.remove_prefix(end + 1);
    }
    return forms.substr(0, forms.find('\0'));
}

std::string fill(std::string_view text, const std::vector<std::string>& values)
{
    std::string filled;
    std::size_t next = 0;
    while (!text.empty()) {
        std::size_t at = text.find("{}");
        if (at == std::string_view::npos || next == values.size()) {
            filled += text;
            break;
        }
        filled += text.substr(0, at);
        filled += values[next++];
        text.remove_prefix(at + 2);
    }
    return filled;
}

std::size_t columns_of(std::string_view text)
{
    std::size_t columns = 0;
    for (char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80)
            columns++;
    }
    return columns;
}
