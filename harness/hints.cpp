/*
 * Turns three kinds of evidence about a student's program (compiler and linter warnings, the
 * source's own tokens, and the shape of a failing case's output) into hints tied to source lines.
 * diagnostic_hints, source_hints and output_hints each gather candidates independently;
 * chosen_hints then orders them, drops repeats and hints that need a failure when there is none,
 * stops at hints_most, and names the failing cases. For the source, Lexer makes Lexemes, from
 * which declared_types and format_calls let format_hints compare arguments with conversions. For
 * the output, the string literals become Forms, which are matched against printed lines to find
 * the statement that wrote them. Apart from constant tables nothing is kept between calls, but
 * many results are views or pointers into their input, which must outlive them.
 */
#include "hints.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "words.hpp"

namespace {

// clang-format off
const std::array<HintWords, 23> table = {{
    {Mistake::assignment_in_condition, When::always,
     N_("likely `=` where `==` was meant: `=` assigns; `==` compares")},
    {Mistake::missing_braces, When::always,
     N_("likely braces missing: without `{ }` only the first statement belongs to the `if` or "
     "the loop, and the next one runs every time, however it is indented")},
    {Mistake::empty_body, When::always,
     N_("likely a `;` too many: the `;` right after the condition is the whole statement it "
     "governs, so what follows runs anyway")},
    {Mistake::empty_loop_body, When::on_failure,
     N_("likely a `;` too many: the `;` right after the loop's condition is the whole body of the "
     "loop, and the statements after it run once, when the loop has ended")},
    {Mistake::missing_address, When::always,
     N_("likely `&` missing in scanf: it stores what it reads at the variable's address, `&x`")},
    {Mistake::short_read_without_h, When::always,
     N_("likely {} into a short: it stores an int, which a short cannot hold; a short takes the "
     "conversion with h (%hd)")},
    {Mistake::format_type, When::always,
     N_("likely a conversion that does not fit the type of its argument: %d is for an int, %ld "
     "for a long, %lf for a double read by scanf, %s for a string")},
    {Mistake::short_printed_without_h, When::on_failure,
     N_("likely {} of a short without h: the short is widened to an int first, so a negative one "
     "shows all the int's 32 bits; with h (%ho, %hx) it shows its own 16")},
    {Mistake::blank_before_char, When::on_failure,
     N_("likely the blank before %c: a blank in scanf's format skips every blank and line end, "
     "so %c never reads a blank; without it %c takes the very next character")},
    {Mistake::integer_division, When::on_failure,
     N_("likely integer division: {} divides whole numbers and drops the fraction; write one of "
     "them as a real number (1.0 / 2) for the real quotient")},
    {Mistake::sign_compare, When::on_failure,
     N_("likely a signed number compared with an unsigned one: the signed one is converted, and "
     "-1 then compares as a huge number")},
    {Mistake::fallthrough, When::on_failure,
     N_("likely `break;` missing at the end of a case: without it the next case's statements "
     "run too")},
    {Mistake::uninitialised, When::on_failure,
     N_("likely a variable used before it is given a value: its value is then whatever was in "
     "its memory")},
    {Mistake::real_into_integer, When::on_failure,
     N_("likely a real number stored in an integer: its fraction is dropped")},
    {Mistake::same_branches, When::on_failure,
     N_("likely a branch copied without its change: the branches here do the same")},
    {Mistake::endless_loop, When::on_failure,
     N_("likely a loop that never ends: nothing in it changes the variables of its condition")},
    {Mistake::print_inside_loop, When::on_failure,
     N_("likely this print is inside the loop and belongs after it: its line is printed on "
     "every step instead of once")},
    {Mistake::loop_short, When::on_failure,
     N_("likely this loop stops one step short: compare its condition with the last value it "
     "must reach (`<` or `<=`)")},
    {Mistake::loop_long, When::on_failure,
     N_("likely this loop takes one step too many: compare its condition with the last value "
     "it must reach (`<=` or `<`)")},
    {Mistake::missing_final_line_end, When::on_failure,
     N_("likely `\\n` missing at the end of this format: the output's last line needs its line "
     "end too")},
    {Mistake::extra_final_line_end, When::on_failure,
     N_("likely a `\\n` too many in this format: the output ends with an empty line")},
    {Mistake::extra_blank, When::on_failure,
     N_("likely a blank in this format where the expected output has none")},
    {Mistake::missing_blank, When::on_failure,
     N_("likely a blank missing in this format where the expected output has one")},
}};
// clang-format on

// The words around a hint's own, beside the table for the same reason:
// "{}" stands for what each place adds, in order (fill, words.hpp).
// Each is translated where it is used (words.hpp).
constexpr std::string_view report_line = N_("hint: line {}: {}\n");
constexpr std::string_view message_line = N_("line {}: {}");
// Begins with a blank because it is appended directly to a hint's finished text.
constexpr std::string_view fails_there = N_(" (case {} fails there)");
constexpr std::string_view both_fail_there = N_(" (cases {} and {} fail there)");
// Fills the `{}` of the integer division hint when it comes from a warning; source_hints puts the
// division itself there, such as `1 / 2`.
constexpr std::string_view this_division = N_("this division");
// Fills the `{}` of the short hint when the warning quotes no conversion to show.
constexpr std::string_view conversion_without_h = N_("a conversion without h");

// ---- The source as tokens -------------------------------------------------

enum class Token { word, number, text, character, mark };

// One token. Its line is the one where it starts; string literals joined into one token keep the
// line of the first of them.
struct Lexeme {
    Token kind;
    std::string text;  // a string literal's: its characters, escapes read
    std::size_t line;
};

// The cast matters: isalnum is undefined for a negative char, which a byte of UTF-8 text can be.
bool is_word_char(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
}

// Gives the character that an escape letter stands for. Letters not listed stand for themselves,
// which is what `\\`, `\"` and `\'` need.
char escaped(char ch)
{
    switch (ch) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case '0':
        return '\0';
    default:
        return ch;
    }
}

// Reads a source into tokens, one at a time.
struct Lexer {
    std::string_view s;
    // The place of the next unread character. Each method that reads a token expects i to be
    // inside s and leaves it just past what it read.
    std::size_t i = 0;
    std::size_t line = 1;
    // True until a token is met on the current line, so that `#` starts a directive there and is
    // an ordinary mark elsewhere.
    bool line_start = true;
    std::vector<Lexeme> tokens;

    // Past white space, comments and preprocessor lines: whether any was
    // there.
    bool skipped()
    {
        // Each call passes one piece (a blank, a line end, a comment, a directive), so tokens_of
        // calls again until the answer is false. i must be inside s.
        const char ch = s[i];
        if (ch == '\n') {
            line++;
            line_start = true;
            i++;
        } else if (std::isspace(static_cast<unsigned char>(ch)) != 0) {
            i++;
        } else if (line_start && ch == '#') {
            // To the end of the line, its continuations included.
            for (; i < s.size() && s[i] != '\n'; i++) {
                // A continued directive steps over the backslash here and over the line end in the
                // loop's own i++, counting the line. The line end that does finish the directive
                // is left for the next call, which counts it and sets line_start again.
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n')
                    line++, i++;
            }
        } else if (s.substr(i, 2) == "//") {
            // Stops at the line end, not past it, so that the next call counts the line. Without a
            // line end, find gives npos and min turns that into the end of the source.
            i = std::min(s.find('\n', i), s.size());
        } else if (s.substr(i, 2) == "/*") {
            std::size_t end = std::min(s.find("*/", i + 2), s.size());
            // Tokens after a comment of several lines need its line ends counted, or their hints
            // would point too high.
            line += static_cast<std::size_t>(
                std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                           s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
            i = std::min(end + 2, s.size());
        } else {
            return false;
        }
        return true;
    }

    // A string or character literal, its escapes read; a string right
    // after a string is joined to it, as the compiler joins them.
    void quoted(char quote)
    {
        // Called with i at the opening quote. The loop also ends at a line end, so a quote that is
        // not closed cannot swallow the rest of the source.
        std::string text;
        std::size_t j = i + 1;
        for (; j < s.size() && s[j] != quote && s[j] != '\n'; j++) {
            if (s[j] == '\\' && j + 1 < s.size())
                text += escaped(s[++j]);
            else
                text += s[j];
        }
        i = std::min(j + 1, s.size());
        // Comments and line ends between two literals add no token, so the previous token is still
        // the text and `"a"` followed by `"b"` on the next line becomes `ab`. Character literals
        // are not joined.
        if (quote == '"' && !tokens.empty() && tokens.back().kind == Token::text)
            tokens.back().text += text;
        else
            tokens.push_back({quote == '"' ? Token::text : Token::character, text, line});
    }

    // A word, or a number with its exponent's sign, digit separators and
    // suffix.
    void word()
    {
        // A number may begin with its point, as in `.5`; tokens_of sends a `.` here when a digit
        // follows it.
        const bool number = std::isdigit(static_cast<unsigned char>(s[i])) != 0 || s[i] == '.';
        std::size_t j = i + 1;
        // A sign belongs to the number just after an e, so `1.5e-3` is one token while `1-3` is
        // three. The digit separator is taken for numbers too, which keeps `1'000` from opening a
        // character literal.
        while (j < s.size() &&
               (is_word_char(s[j]) || (number && (s[j] == '.' || s[j] == '\'' ||
                                                  ((s[j] == '-' || s[j] == '+') &&
                                                   (s[j - 1] == 'e' || s[j - 1] == 'E'))))))
            j++;
        tokens.push_back(
            {number ? Token::number : Token::word, std::string(s.substr(i, j - i)), line});
        i = j;
    }

    void mark()
    {
        // The pairs are tried before single characters, so `<=` is not read as `<` and `=`, nor
        // `&&` as an address sign. Operators outside this list come as single marks: `++` is two
        // `+`.
        for (std::string_view two : {"::", "->", "<<", ">>", "==", "!=", "<=", ">=", "&&", "||"}) {
            if (s.substr(i, 2) == two) {
                tokens.push_back({Token::mark, std::string(two), line});
                i += 2;
                return;
            }
        }
        tokens.push_back({Token::mark, std::string(1, s[i]), line});
        i++;
    }
};

// The tokens of a C or C++ source, without comments and preprocessor
// lines; adjacent string literals are one, as the compiler joins them.
std::vector<Lexeme> tokens_of(std::string_view source)
{
    // Every pass either skips something or reads a token, and both move i forward, so the loop
    // ends for any input, even text that is not valid C.
    Lexer lexer;
    lexer.s = source;
    while (lexer.i < source.size()) {
        if (lexer.skipped())
            continue;
        // A token has been reached on this line, so a later `#` on it starts no directive.
        lexer.line_start = false;
        const char ch = source[lexer.i];
        if (ch == '"' || ch == '\'')
            lexer.quoted(ch);
        else if (is_word_char(ch) ||
                 (ch == '.' && lexer.i + 1 < source.size() &&
                  std::isdigit(static_cast<unsigned char>(source[lexer.i + 1])) != 0))
            lexer.word();
        else
            lexer.mark();
    }
    return lexer.tokens;
}

// Whether token i is this word or mark. An index past the end gives false, so callers may look
// ahead without a check of their own, and literals do not match, so a `"("` in the source is not
// taken for a bracket.
bool is(const std::vector<Lexeme>& t, std::size_t i, std::string_view text)
{
    return i < t.size() && t[i].kind != Token::text && t[i].kind != Token::character &&
           t[i].text == text;
}

// The index just past the bracket that closes the one at open.
std::size_t after_closing(const std::vector<Lexeme>& t, std::size_t open)
{
    // One depth serves all three kinds of bracket; whether the kinds match is not checked. t[open]
    // must be an opening bracket. If it is not closed the result is t.size(), so callers that
    // subtract or look ahead stay within the tokens.
    int depth = 0;
    for (std::size_t i = open; i < t.size(); i++) {
        if (is(t, i, "(") || is(t, i, "[") || is(t, i, "{"))
            depth++;
        else if (is(t, i, ")") || is(t, i, "]") || is(t, i, "}"))
            depth--;
        if (depth == 0)
            return i + 1;
    }
    return t.size();
}

// ---- Declarations ----------------------------------------------------------

// The type every declaration of a name gives it: "short", "int", "double",
// ..., "array" or "pointer"; "mixed" when declarations differ.
std::map<std::string, std::string> declared_types(const std::vector<Lexeme>& t)
{
    // `unsigned` is in both sets: it can be a whole type by itself, and it can also stand beside
    // another type word.
    static const std::set<std::string_view> types = {"short", "int",    "long", "char",
                                                     "float", "double", "bool", "unsigned"};
    static const std::set<std::string_view> qualifiers = {"const", "static", "signed", "unsigned",
                                                          "volatile"};
    std::map<std::string, std::string> declared;
    // Scopes are not tracked: one map serves the whole source. When a name is an int in one
    // function and a short in another its type becomes "mixed", which matches no test in
    // format_hints, so no hint rests on it.
    auto declare = [&](const std::string& name, const std::string& type) {
        auto [at, added] = declared.emplace(name, type);
        if (!added && at->second != type)
            at->second = "mixed";
    };
    for (std::size_t i = 0; i < t.size(); i++) {
        if (t[i].kind != Token::word || types.count(t[i].text) == 0)
            continue;
        if (i > 0 && (types.count(t[i - 1].text) > 0 || qualifiers.count(t[i - 1].text) > 0))
            continue;  // within a type already read
        std::string type;
        std::size_t j = i;
        for (; j < t.size() && t[j].kind == Token::word &&
               (types.count(t[j].text) > 0 || qualifiers.count(t[j].text) > 0);
             j++) {
            // `int` is passed over so that the more telling word wins: `short int n` gives "short"
            // and `long int n` gives "long". With `int` alone the type stays empty and is set just
            // below.
            if (type.empty() && t[j].text != "int" && types.count(t[j].text) > 0)
                type = t[j].text;
        }
        if (type.empty() || type == "unsigned")
            type = "int";
        // The declarators: NAME, *NAME, NAME[...], each maybe "= value".
        while (j < t.size()) {
            bool pointer = false;
            // One declaration can give several types: `int a, *p, v[3];` makes a an "int", p a
            // "pointer" and v an "array".
            while (is(t, j, "*") || is(t, j, "&"))
                pointer = true, j++;
            // No name follows, as in a cast `(int)` or a `sizeof(int)`: nothing is declared.
            if (j >= t.size() || t[j].kind != Token::word)
                break;
            std::string name = t[j++].text;
            // The outer loop goes on from the type word, token by token, so the types inside the
            // parameter list are still met in their turn.
            if (is(t, j, "("))
                break;  // a function
            bool array = is(t, j, "[");
            declare(name, pointer ? "pointer" : array ? "array" : type);
            // Passes the initialiser up to the end of this declarator. Brackets are jumped as a
            // whole, so the comma inside `{1, 2}` or `f(a, b)` is not taken for the one before the
            // next name.
            while (j < t.size() && !is(t, j, ",") && !is(t, j, ";") && !is(t, j, ")")) {
                if (is(t, j, "(") || is(t, j, "[") || is(t, j, "{"))
                    j = after_closing(t, j);
                else
                    j++;
            }
            if (!is(t, j, ","))
                break;
            j++;
        }
    }
    return declared;
}

// ---- The formats of scanf and printf ---------------------------------------

struct Conversion {
    // For a scan set this holds the part up to the `[`.
    std::string text;    // "%hd"
    std::string length;  // "h", "l", ...
    char letter = 0;
    bool after_blank = false;  // white space right before it in the format
    std::size_t stars = 0;     // * of a width or precision: arguments it takes
    bool suppressed = false;   // scanf's %*d: no argument
};

// Reads the conversions of a format in order. The scanf flag matters because `*` means two things:
// in scanf it drops the value and takes no argument, in printf it takes a width or precision from
// one.
std::vector<Conversion> conversions_of(const std::string& format, bool scanf)
{
    std::vector<Conversion> found;
    for (std::size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%')
            continue;
        Conversion c;
        c.after_blank = i > 0 && std::isspace(static_cast<unsigned char>(format[i - 1])) != 0;
        std::size_t j = i + 1;
        // `%%` prints a percent sign and takes no argument. Moving i to the second `%` keeps that
        // one from starting a conversion of its own.
        if (j < format.size() && format[j] == '%') {
            i = j;
            continue;
        }
        if (scanf && j < format.size() && format[j] == '*')
            c.suppressed = true, j++;
        // Flags, width and precision are passed in one sweep, since their details are not needed.
        // In `%-*.2f` the sweep covers `-*.2`, counts one star and stops at `f`.
        while (j < format.size() &&
               std::string_view("-+ #0123456789.*'").find(format[j]) != std::string_view::npos) {
            if (format[j] == '*')
                c.stars++;
            j++;
        }
        std::size_t length = j;
        while (j < format.size() &&
               std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            j++;
        c.length = format.substr(length, j - length);
        // The format ends in the middle of a conversion, so there is no letter to record.
        if (j >= format.size())
            break;
        c.letter = format[j];
        c.text = format.substr(i, j - i + 1);
        if (c.letter == '[') {  // a scan set, to its ]
            // A `]` right after the `[` is a member of the set, so the search starts one character
            // later: in `%[]a]` the `[` is at 1, the search starts at 3 and the set ends at 4. A
            // set that is not closed runs to the end of the format.
            std::size_t end = format.find(']', j + 2);
            j = end == std::string::npos ? format.size() - 1 : end;
        }
        found.push_back(c);
        i = j;
    }
    return found;
}

// A call reduced to what format_hints needs: fprintf counts as "printf", fscanf and sscanf as
// "scanf", and arguments before the format are dropped, so arguments[0] belongs to the first
// conversion.
struct Call {
    std::string function;  // "printf", "scanf"
    std::size_t line = 0;  // of the format
    std::string format;
    std::vector<std::vector<Lexeme>> arguments;  // after the format
};

// The calls of the printf and scanf families whose format is a literal.
std::vector<Call> format_calls(const std::vector<Lexeme>& t)
{
    // How many arguments come before the format, which is also the format's index among them.
    static const std::map<std::string_view, std::size_t> before_format = {
        {"printf", 0}, {"scanf", 0}, {"fprintf", 1}, {"fscanf", 1}, {"sscanf", 1}};
    std::vector<Call> calls;
    for (std::size_t i = 0; i + 2 < t.size(); i++) {
        auto known = before_format.find(t[i].text);
        if (t[i].kind != Token::word || known == before_format.end() || !is(t, i + 1, "("))
            continue;
        // The index of the closing bracket itself, so that it is left out of the last argument.
        std::size_t end = after_closing(t, i + 1) - 1;
        std::vector<std::vector<Lexeme>> arguments(1);
        for (std::size_t j = i + 2; j < end; j++) {
            if (is(t, j, ",")) {
                arguments.emplace_back();
                continue;
            }
            // A bracketed part is copied whole, so its commas do not split the argument:
            // `printf("%d", f(a, b))` has two arguments, not three.
            std::size_t next =
                (is(t, j, "(") || is(t, j, "[") || is(t, j, "{")) ? after_closing(t, j) : j + 1;
            for (; j < next && j < end; j++)
                arguments.back().push_back(t[j]);
            // The inner loop has already moved j past what it copied; this makes up for the j++ of
            // the outer loop.
            j--;
        }
        std::size_t f = known->second;
        // The format must be exactly one string token. A variable, or literals with a macro's name
        // between them, cannot be read here, so the call is left out.
        if (arguments.size() <= f || arguments[f].size() != 1 ||
            arguments[f][0].kind != Token::text)
            continue;
        Call call;
        call.function = known->first.find("scanf") != std::string_view::npos ? "scanf" : "printf";
        // The line of the format rather than of the function's name, because in a call spread over
        // several lines the format is what the hints speak of.
        call.line = arguments[f][0].line;
        call.format = arguments[f][0].text;
        call.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(f) + 1,
                              arguments.end());
        calls.push_back(std::move(call));
    }
    return calls;
}

bool is_integer_letter(char letter)
{
    return std::string_view("diouxX").find(letter) != std::string_view::npos;
}

// Walks the conversions and the arguments side by side and adds a hint where the two do not fit.
// It judges just arguments that are a plain name, or `&` and a name, of a type known from
// declared_types.
void format_hints(const Call& call, const std::map<std::string, std::string>& types,
                  std::vector<Hint>& hints)
{
    const bool scanf = call.function == "scanf";
    std::size_t argument = 0;
    // The declared type of an argument that is a single name from index `from` on; from is 1 to
    // look behind an `&`. A longer expression or an unknown name gives an empty string, which
    // matches no type below.
    auto type_of = [&](const std::vector<Lexeme>& a, std::size_t from) -> std::string {
        if (a.size() != from + 1 || a[from].kind != Token::word)
            return {};
        auto at = types.find(a[from].text);
        return at == types.end() ? std::string() : at->second;
    };
    for (const Conversion& c : conversions_of(call.format, scanf)) {
        // Star arguments come before the value: in `printf("%*d", w, n)` the cursor moves from w
        // to n before the conversion is judged.
        argument += c.stars;
        if (c.suppressed)
            continue;
        // More conversions than arguments: nothing is left to compare.
        if (argument >= call.arguments.size())
            return;
        const std::vector<Lexeme>& a = call.arguments[argument++];
        if (scanf && c.letter == 'c' && c.after_blank)
            hints.push_back(hint_at(call.line, Mistake::blank_before_char));
        // `scanf("%d", &x)` with a short x is caught here; `%hd` has the length "h" and passes.
        if (scanf && !a.empty() && is(a, 0, "&") && type_of(a, 1) == "short" &&
            is_integer_letter(c.letter) && c.length.empty())
            hints.push_back(hint_at(call.line, Mistake::short_read_without_h, c.text));
        // `%s`, `%[` and `%c` are left out, as they store characters. For the others a bare name
        // of a number type means a value was passed where an address is needed; a name declared as
        // a pointer or an array does not match.
        if (scanf && c.letter != 's' && c.letter != '[' && c.letter != 'c') {
            std::string type = type_of(a, 0);
            if (type == "int" || type == "short" || type == "long" || type == "double" ||
                type == "float")
                hints.push_back(hint_at(call.line, Mistake::missing_address));
        }
        // `%d` is not in the list, since a short widened to int prints the same value with it.
        // With `%x` a short of -1 shows as ffffffff, where `%hx` shows ffff.
        if (!scanf && type_of(a, 0) == "short" && c.length.empty() &&
            std::string_view("oxXu").find(c.letter) != std::string_view::npos)
            hints.push_back(hint_at(call.line, Mistake::short_printed_without_h, c.text));
    }
}

// Digits with at most a suffix of u and l letters: `10UL` is whole, while `1.5`, `1e3` and `0x1F`
// are not. The text must start with a digit.
bool is_whole_number(const std::string& text)
{
    std::size_t digits = text.find_first_not_of("0123456789");
    return digits != 0 && (digits == std::string::npos ||
                           text.find_first_not_of("uUlL", digits) == std::string::npos);
}

// ---- The source's lines and its loops ---------------------------------------

std::vector<std::string_view> lines_of(std::string_view text)
{
    // The lines are views into the text, which must outlive them. A final line end adds no line:
    // "a\nb\n" gives two lines, and "a\n\n" gives "a" and an empty one, which is how shape_hint
    // sees a line end too many.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The column where the line's text starts. A tab moves to the next multiple of 8: after 3 blanks
// the width goes from 3 to 8, not to 11.
std::size_t indentation(std::string_view line)
{
    std::size_t width = 0;
    for (char ch : line) {
        if (ch == ' ')
            width++;
        else if (ch == '\t')
            width += 8 - width % 8;
        else
            break;
    }
    return width;
}

// Carriage returns count as blanks too, so a source or an output with CRLF line ends compares like
// any other.
std::string_view trimmed(std::string_view line)
{
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The character after the word is checked so that a line starting with `format` or `done` is not
// taken for a loop. A line starting `} while` is not one either, since its first character is the
// brace.
bool begins_loop(std::string_view line)
{
    line = trimmed(line);
    for (std::string_view word : {"for", "while", "do"}) {
        if (line.substr(0, word.size()) == word &&
            (line.size() == word.size() || !is_word_char(line[word.size()])))
            return true;
    }
    return false;
}

// The last line (from 1) of what the statement at a line governs, by its
// indentation: the lines after it that are indented deeper, a brace alone
// at its own indentation included.
std::size_t end_of_block(const std::vector<std::string_view>& lines, std::size_t line)
{
    // The line must be between 1 and lines.size(). Lines are numbered from 1 but stored from 0, so
    // lines[line] is already the one after it.
    std::size_t depth = indentation(lines[line - 1]);
    std::size_t end = line;
    for (std::size_t k = line; k < lines.size(); k++) {
        std::string_view text = trimmed(lines[k]);
        // A blank line does not end the block, but it is not counted in either unless a line of
        // the block follows.
        if (text.empty())
            continue;
        std::size_t own = indentation(lines[k]);
        if (own > depth || (own == depth && (text == "{" || (text[0] == '}' && end > line)))) {
            end = k + 1;
            if (own == depth && text[0] == '}')
                break;
            continue;
        }
        break;
    }
    return end;
}

// The innermost loop whose block holds a line, or 0.
std::size_t loop_around(const std::vector<std::string_view>& lines, std::size_t line)
{
    if (line == 0 || line > lines.size())
        return 0;
    // A loop's own line counts as inside it, for loops written with their body on the same line.
    if (begins_loop(lines[line - 1]))
        return line;
    // Going upwards, the first loop that fits is the innermost. Less indentation alone is not
    // enough: the loop may have ended above the line, so its block must also reach it.
    for (std::size_t k = line - 1; k >= 1; k--) {
        if (begins_loop(lines[k - 1]) && indentation(lines[k - 1]) < indentation(lines[line - 1]) &&
            end_of_block(lines, k) >= line)
            return k;
    }
    return 0;
}

// ---- The output's lines and the formats that print them -------------------

std::vector<std::string> output_lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::string_view line : lines_of(text))
        lines.emplace_back(line);
    return lines;
}

// Forms and output lines are compared without blanks, so padding from a width or a spacing mistake
// does not hide which format printed a line.
std::string without_blanks(std::string_view text)
{
    std::string kept;
    for (char ch : text) {
        if (ch != ' ' && ch != '\t' && ch != '\r')
            kept += ch;
    }
    return kept;
}

// One line's worth of a string literal of the source: its fixed parts,
// between the conversions, without blanks.
struct Form {
    // The line where a hint about this form is placed.
    std::size_t line = 0;  // of the literal
    std::vector<std::string> parts;
    // Serves as the weight of a match: the more fixed characters are found in a line, the surer it
    // is that this form printed it.
    std::size_t fixed = 0;  // their characters
    std::string text;       // the literal's part of a line, as written
};

// A gap between two literals printed by one statement (std::cout << "x["
// << i << "] = "): a value stands there, as at a conversion.
constexpr char gap = '\x01';

// The forms of a text printed at a line of the source, one a line of
// output it prints.
void add_forms(std::string_view text, std::size_t line, std::vector<Form>& forms)
{
    // A literal such as "a = %d\nb = %d\n" prints two lines of output and so gives two forms, both
    // at the same source line.
    for (std::string_view segment : lines_of(text)) {
        Form form;
        form.line = line;
        form.text = std::string(segment);
        std::string part;
        auto end_part = [&] {
            if (!part.empty())
                form.parts.push_back(part);
            part.clear();
        };
        for (std::size_t k = 0; k < segment.size(); k++) {
            // The gap ends a part as a conversion does, since an unknown value is printed there.
            if (segment[k] == gap) {
                end_part();
                continue;
            }
            // The whole conversion is passed and separates two parts: "x = %5.2lf cm" gives the
            // parts `x=` and `cm`, with 4 fixed characters. The outer k++ then steps over the
            // conversion's letter.
            if (segment[k] == '%' && k + 1 < segment.size() && segment[k + 1] != '%') {
                end_part();
                k++;
                while (k < segment.size() &&
                       std::isalpha(static_cast<unsigned char>(segment[k])) == 0)
                    k++;
                while (k + 1 < segment.size() &&
                       std::string_view("hlLqjzt").find(segment[k]) != std::string_view::npos)
                    k++;
                continue;
            }
            // `%%` prints one percent sign: k moves to the second, which is added as ordinary
            // text.
            if (segment[k] == '%')
                k++;
            if (k < segment.size() && segment[k] != ' ' && segment[k] != '\t')
                part += segment[k];
        }
        end_part();
        for (const std::string& p : form.parts)
            form.fixed += p.size();
        // With fewer than three fixed characters, as in "%d\n" or ", ", a form would fit almost
        // any line and say nothing of its origin.
        if (form.fixed >= 3)
            forms.push_back(std::move(form));
    }
}

// The forms of every string literal, and of the literals of one line
// together.
std::vector<Form> forms_of(const std::vector<Lexeme>& tokens)
{
    std::vector<Form> forms;
    std::map<std::size_t, std::vector<std::string>> by_line;
    for (const Lexeme& t : tokens) {
        if (t.kind != Token::text)
            continue;
        add_forms(t.text, t.line, forms);
        by_line[t.line].push_back(t.text);
    }
    for (const auto& [line, texts] : by_line) {
        // A literal alone on its line has its forms already. Several are also tried together,
        // since the pieces of one cout statement share an output line: "x[" and "] = " give one
        // form with the parts `x[` and `]=`.
        if (texts.size() < 2)
            continue;
        std::string joined;
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : std::string(1, gap)) + text;
        add_forms(joined, line, forms);
    }
    return forms;
}

// Where a form's parts stand in a line (without blanks), in order:
// the first's start and the last's end, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> span_in(const Form& form,
                                                           const std::string& line)
{
    // Each search starts where the previous part ended, so the parts must come in order and cannot
    // overlap.
    std::size_t at = 0;
    std::size_t first = std::string::npos;
    for (const std::string& part : form.parts) {
        at = line.find(part, at);
        if (at == std::string::npos)
            return std::nullopt;
        if (first == std::string::npos)
            first = at;
        at += part.size();
    }
    return std::make_pair(first, at);
}

// The form that best fits a line: the most fixed characters found in it;
// with a column (of the line without blanks), the one whose parts reach
// nearest to it. Nothing when none fits or two fit as well from
// different lines of the source.
const Form* form_of(const std::vector<Form>& forms, const std::string& line,
                    std::size_t column = std::string::npos)
{
    // The result points into forms, so the vector must stay unchanged while it is used. Callers
    // also compare it by address, to tell whether two lines have the same form.
    const Form* best = nullptr;
    bool tie = false;
    std::size_t best_score = 0;
    std::string bare = without_blanks(line);
    for (const Form& form : forms) {
        auto span = span_in(form, bare);
        if (!span)
            continue;
        std::size_t score = form.fixed * 1000;
        if (column != std::string::npos) {
            std::size_t distance = column < span->first    ? span->first - column
                                   : column > span->second ? column - span->second
                                                           : 0;
            // Nearness decides first and fixed characters settle equal distances. In `sum=3max=5`
            // with column 9, `sum=` spans 0 to 4 and scores 995004, while `max=` spans 5 to 9 and
            // scores 1000004, so the second print is chosen.
            score = 1000000 - distance * 1000 + form.fixed;
        }
        if (best == nullptr || score > best_score) {
            best = &form;
            best_score = score;
            tie = false;
        } else if (score == best_score && form.line != best->line) {
            // Two equal forms from the same source line are no tie, because the hint would name
            // that line either way.
            tie = true;
        }
    }
    return tie ? nullptr : best;
}

// How many of the lines are best explained by this very form. The form must be an element of
// forms, since addresses are compared; a line where two forms tie counts for neither.
std::size_t fitting(const std::vector<std::string>& lines, const std::vector<Form>& forms,
                    const Form& form)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return form_of(forms, l) == &form; }));
}

// The first line where two texts differ, or npos.
std::size_t first_different(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // When one text merely stops earlier, the result is the length of the shorter one, so callers
    // must check it against both vectors before they use it as an index.
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); k++) {
        if (k >= a.size() || k >= b.size() || a[k] != b[k])
            return k;
    }
    return std::string::npos;
}

std::size_t blanks(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ' '));
}

// Whether a format has a conversion with a width (%3d, %-10s, %*d).
bool has_width(std::string_view format)
{
    // Flags are passed first, so `%-10s` counts. A precision alone, as in `%.2f`, does not, since
    // it adds no blanks.
    for (std::size_t at = format.find('%'); at != std::string_view::npos;
         at = format.find('%', at + 1)) {
        std::size_t k = at + 1;
        while (k < format.size() &&
               std::string_view("-+ #0").find(format[k]) != std::string_view::npos)
            k++;
        if (k < format.size() &&
            (std::isdigit(static_cast<unsigned char>(format[k])) != 0 || format[k] == '*'))
            return true;
    }
    return false;
}

// A blank too many or missing in the first line that differs, at the
// format that prints it.
std::optional<Hint> spacing_hint(const std::string& e, const std::string& a,
                                 const std::vector<Form>& forms)
{
    // Finds the first character that differs, then turns it into a column without blanks, as
    // form_of counts them: for "a = 5" against "a =5" the lines part at 3, and "a =" without its
    // blank gives column 2.
    std::size_t column = 0;
    while (column < e.size() && column < a.size() && e[column] == a[column])
        column++;
    const bool more = blanks(a) > blanks(e);
    const Form* f = form_of(forms, e, without_blanks(e.substr(0, column)).size());
    // A conversion's width makes blanks of its own: it, not a blank of the
    // format, may be what differs.
    if (f == nullptr || has_width(f->text) || (more && f->text.find(' ') == std::string::npos))
        return std::nullopt;
    return hint_at(f->line, more ? Mistake::extra_blank : Mistake::missing_blank);
}

// Lines of one form more, or fewer, than expected: a print inside a loop
// that belongs after it, or its loop a step short or long.
std::optional<Hint> repeated_form_hint(const std::vector<std::string>& e,
                                       const std::vector<std::string>& a,
                                       const std::vector<Form>& forms,
                                       const std::vector<std::string_view>& source_lines)
{
    // The expected lines are tried in order, and the first whose form stands in a loop and shows
    // one of the three patterns decides the hint.
    for (const std::string& line : e) {
        const Form* f = form_of(forms, line);
        if (f == nullptr)
            continue;
        std::size_t in_expected = fitting(e, forms, *f);
        std::size_t in_actual = fitting(a, forms, *f);
        std::size_t loop = loop_around(source_lines, f->line);
        if (loop == 0)
            continue;
        // A line expected once but printed several times must also make the output longer by the
        // repeats: with 4 lines expected and the form printed 3 times, at least 4 + 3 - 1 = 6
        // lines. A print on the loop's own line is left out, as it cannot be told from the loop by
        // its line.
        if (in_expected == 1 && in_actual >= 2 && a.size() >= e.size() + in_actual - 1 &&
            loop != f->line)
            return hint_at(f->line, Mistake::print_inside_loop);
        // One line of this form is missing, and the whole output is one line shorter: expecting 5
        // rows and getting 4 fits only if nothing else was added or lost. The test below is its
        // mirror. Both point at the loop, whose condition needs the change, not at the print.
        if (in_expected >= 2 && in_actual + 1 == in_expected && a.size() + 1 == e.size())
            return hint_at(loop, Mistake::loop_short);
        if (in_expected >= 2 && in_actual == in_expected + 1 && a.size() == e.size() + 1)
            return hint_at(loop, Mistake::loop_long);
    }
    return std::nullopt;
}

// A line one item short or long ("1 2 3 4" for "1 2 3 4 5"), at the only
// loop of the source that prints.
std::optional<Hint> item_short_hint(const std::string& e, const std::string& a,
                                    const std::vector<std::string_view>& source_lines)
{
    // If the lengths are equal, rest is empty and no hint is given.
    const std::string& longer = e.size() > a.size() ? e : a;
    const std::string& shorter = e.size() > a.size() ? a : e;
    std::string_view rest = trimmed(std::string_view(longer).substr(shorter.size()));
    // The longer line must start with the shorter one and add a single item. For "1 2 3 4 5"
    // against "1 2 3 4", rest is "5" and the shorter line has 3 blanks. At least two blanks are
    // asked for, so that a line is a row of items and not just a label and a value.
    if (longer.compare(0, shorter.size(), shorter) != 0 || blanks(shorter) < 2 || rest.empty() ||
        blanks(rest) != 0)
        return std::nullopt;
    // A set, so a loop with several prints counts once.
    std::set<std::size_t> printing_loops;
    for (std::size_t n = 1; n <= source_lines.size(); n++) {
        std::string_view text = source_lines[n - 1];
        if (text.find("printf") != std::string_view::npos ||
            text.find("cout") != std::string_view::npos) {
            if (std::size_t loop = loop_around(source_lines, n); loop != 0)
                printing_loops.insert(loop);
        }
    }
    // With no printing loop, or more than one, nothing tells which loop is meant.
    if (printing_loops.size() != 1)
        return std::nullopt;
    return hint_at(*printing_loops.begin(),
                   e.size() > a.size() ? Mistake::loop_short : Mistake::loop_long);
}

// The hint of one failing case's output, if its shape tells one.
std::optional<Hint> shape_hint(const Outcome& o, const std::vector<Form>& forms,
                               const std::vector<std::string_view>& source_lines)
{
    // The verdict's kind decides which shape is looked for; other kinds, and shapes that no rule
    // fits, give no hint.
    const std::vector<std::string> e = output_lines(o.c->output);
    const std::vector<std::string> a = output_lines(o.run.out);
    if (e.empty())
        return std::nullopt;
    if (o.verdict.kind == Kind::missing_newline) {
        const Form* f = form_of(forms, e.back());
        return f == nullptr ? std::nullopt
                            : std::optional(hint_at(f->line, Mistake::missing_final_line_end));
    }
    if (o.verdict.kind == Kind::extra_newline) {
        // The surplus line ends show as empty lines at the end, so the last line with text leads
        // to the format that printed it.
        std::size_t last = a.size();
        while (last > 0 && a[last - 1].empty())
            last--;
        const Form* f = last > 0 ? form_of(forms, a[last - 1]) : nullptr;
        return f == nullptr ? std::nullopt
                            : std::optional(hint_at(f->line, Mistake::extra_final_line_end));
    }
    // first_different can give npos or an index past one of the texts; both makes sure that e[k]
    // and a[k] exist before they are read.
    std::size_t k = first_different(e, a);
    const bool both = k < a.size() && k < e.size();
    if (o.verdict.kind == Kind::different_spacing && both)
        return spacing_hint(e[k], a[k], forms);
    if (o.verdict.kind != Kind::different_text)
        return std::nullopt;
    // Whole lines too many or missing are tried first. A row one item short is considered just
    // when both outputs have the same number of lines, so that the difference lies within the
    // line.
    if (std::optional<Hint> hint = repeated_form_hint(e, a, forms, source_lines))
        return hint;
    if (both && a.size() == e.size())
        return item_short_hint(e[k], a[k], source_lines);
    return std::nullopt;
}

// ---- The compiler's words ---------------------------------------------------

struct Warning {
    // A warning reduced to what mistake_of needs: curly quotes are made plain and the bracketed
    // name is taken off the words.
    std::size_t line;
    std::string words;
    std::string name;  // "-Wparentheses", "bugprone-integer-division"
};

// Keeps the warnings about the student's own file, in the order of the messages; those about
// headers or other files, and lines without a row and a column, are passed over.
std::vector<Warning> warnings_of(std::string_view messages, std::string_view file_name)
{
    std::vector<Warning> found;
    for (std::string_view line : lines_of(messages)) {
        std::size_t mark = line.find(": warning: ");
        if (mark == std::string_view::npos)
            continue;
        std::string_view place = line.substr(0, mark);
        // FILE:LINE:COL, FILE ending with the student's file's name.
        std::size_t column = place.rfind(':');
        if (column == std::string_view::npos)
            continue;
        // The place is read from the right, so a colon within the path does no harm:
        // "dir/sum.c:12:5" gives the file "dir/sum.c" and the row 12.
        std::size_t row = place.rfind(':', column - 1);
        if (row == std::string_view::npos)
            continue;
        std::string_view file = place.substr(0, row);
        // The name must be a whole last component of the path, so "my_sum.c" is not taken for
        // "sum.c".
        if (file.size() < file_name.size() ||
            file.substr(file.size() - file_name.size()) != file_name ||
            (file.size() > file_name.size() && file[file.size() - file_name.size() - 1] != '/'))
            continue;
        std::string number(place.substr(row + 1, column - row - 1));
        // At most nine digits, so stoul below cannot overflow and throw even where unsigned long
        // has 32 bits.
        if (number.empty() || number.size() > 9 ||
            number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // GCC quotes with ‘ and ’ where the locale allows.
        std::string quoted(line.substr(mark + 11));
        for (std::string_view curly : {"\u2018", "\u2019"}) {
            // Each curly quote is several bytes in UTF-8 and becomes a single `'`, so that
            // mistake_of can search for plain quotes whichever locale the compiler ran in.
            for (std::size_t at = quoted.find(curly); at != std::string::npos;
                 at = quoted.find(curly, at))
                quoted.replace(at, curly.size(), "'");
        }
        std::string_view words = quoted;
        std::string name;
        if (std::size_t open = words.rfind(" [");
            open != std::string_view::npos && words.back() == ']') {
            // "[-Wformat=]", "[bugprone-x,-warnings-as-errors]": the name alone.
            std::string_view bracket = words.substr(open + 2, words.size() - open - 3);
            name = std::string(bracket.substr(0, bracket.find_first_of(",=")));
            words = words.substr(0, open);
        }
        found.push_back({std::stoul(number), std::string(words), name});
    }
    return found;
}

// Maps a warning to a mistake by its name and, where one name covers several faults, by its words
// too. A warning with no hint of its own gives nothing.
std::optional<Mistake> mistake_of(const Warning& w)
{
    const std::string& n = w.name;
    auto says = [&](std::string_view text) { return w.words.find(text) != std::string::npos; };
    // This option also warns of mixed `&&` and `||`, among others; the word tells the case apart.
    if (n == "-Wparentheses" && says("assignment"))
        return Mistake::assignment_in_condition;
    if (n == "bugprone-assignment-in-if-condition")
        return Mistake::assignment_in_condition;
    if (n == "-Wmisleading-indentation" || n == "readability-misleading-indentation")
        return Mistake::missing_braces;
    if (n == "bugprone-suspicious-semicolon")
        return Mistake::empty_body;
    // The same warning covers `if` and loops, and the two mistakes differ in when they are shown:
    // the one for `if` without a failure, the one for loops after one.
    if (n == "-Wempty-body")
        return says("if") ? Mistake::empty_body : Mistake::empty_loop_body;
    if (n == "-Wformat") {
        // GCC: "format '%d' expects argument of type 'int *', but argument 2
        // has type 'int'"; Clang: "format specifies type 'int *' but the
        // argument has type 'int'".
        std::size_t expects = w.words.find("type '");
        std::size_t has = w.words.rfind("type '");
        // The first and the last quoted type are the wanted and the given one. If they are the
        // same place, or there is none, the words name no pair to compare.
        if (expects == std::string::npos || has == expects)
            return Mistake::format_type;
        std::string wanted =
            w.words.substr(expects + 6, w.words.find('\'', expects + 6) - expects - 6);
        std::string given = w.words.substr(has + 6, w.words.find('\'', has + 6) - has - 6);
        // A pointer is wanted and a plain value is given: for "expects argument of type 'int *',
        // but argument 2 has type 'int'", wanted is `int *` and given is `int`, so the `&` is
        // missing.
        if (!wanted.empty() && wanted.back() == '*' && given.find('*') == std::string::npos &&
            given.find('[') == std::string::npos)
            return Mistake::missing_address;
        // Both are pointers by now: a wanted `int *` with a given `short int *` is a conversion
        // without its h.
        if (!wanted.empty() && wanted.back() == '*' && given.find("short") != std::string::npos)
            return Mistake::short_read_without_h;
        return Mistake::format_type;
    }
    if (n == "-Wsign-compare")
        return Mistake::sign_compare;
    if (n == "-Wimplicit-fallthrough")
        return Mistake::fallthrough;
    if (n == "bugprone-branch-clone")
        return Mistake::same_branches;
    if (n == "bugprone-infinite-loop")
        return Mistake::endless_loop;
    if (n == "-Wuninitialized" || n == "-Wmaybe-uninitialized" ||
        n == "-Wsometimes-uninitialized" || n == "-Wconditional-uninitialized")
        return Mistake::uninitialised;
    // These options also warn of conversions between integers and from integers to reals. The
    // words must name a real type that is not the target: "from 'double' to 'int'" fits, "from
    // 'int' to 'float'" does not.
    if ((n == "-Wconversion" || n == "-Wfloat-conversion" || n == "-Wimplicit-float-conversion" ||
         n == "-Wliteral-conversion") &&
        (says("double") || says("float")) && !says("to 'double'") && !says("to 'float'"))
        return Mistake::real_into_integer;
    if (n == "bugprone-integer-division")
        return Mistake::integer_division;
    return std::nullopt;
}

// Cuts the conversion out of a warning: "format '%d' expects" gives `%d`, as the closing quote
// ends it. Clang's wording, which names just the types, gets the general words instead.
std::string conversion_in(const std::string& words)
{
    std::size_t at = words.find('%');
    if (at == std::string::npos)
        return std::string(tr(conversion_without_h));
    std::size_t end = words.find_first_of("'\"", at);
    return words.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

// Rests on the order of the enumerators: a mistake read from the output's shape has to be declared
// from print_inside_loop on, the others before it, or chosen_hints would treat it as the wrong
// kind.
bool seen_in_output(Mistake mistake)
{
    return mistake >= Mistake::print_inside_loop;
}

std::span<const HintWords> hint_table()
{
    return table;
}

// The search result is used without a test for the end, so each Mistake needs its row in the table
// before it is used in a hint.
const HintWords& hint_words(Mistake mistake)
{
    return *std::find_if(table.begin(), table.end(),
                         [mistake](const HintWords& w) { return w.mistake == mistake; });
}

// The words are translated and filled in here, so a Hint carries finished text and later steps
// merely append to it.
Hint hint_at(std::size_t line, Mistake mistake, std::string_view detail)
{
    return {line, mistake, fill(tr(hint_words(mistake).words), {std::string(detail)})};
}

// Repeats are kept: two tools may report one mistake, and chosen_hints is what reduces them.
std::vector<Hint> diagnostic_hints(std::string_view messages, std::string_view file_name)
{
    std::vector<Hint> hints;
    for (const Warning& w : warnings_of(messages, file_name)) {
        std::optional<Mistake> mistake = mistake_of(w);
        if (!mistake)
            continue;
        std::string detail;
        // These two mistakes have a `{}` in their words that a warning must fill.
        if (*mistake == Mistake::short_read_without_h)
            detail = conversion_in(w.words);
        if (*mistake == Mistake::integer_division)
            detail = tr(this_division);
        hints.push_back(hint_at(w.line, *mistake, detail));
    }
    return hints;
}

std::vector<Hint> source_hints(std::string_view source)
{
    std::vector<Hint> hints;
    const std::vector<Lexeme> t = tokens_of(source);
    const std::map<std::string, std::string> types = declared_types(t);
    const std::vector<std::string_view> lines = lines_of(source);
    for (const Call& call : format_calls(t))
        format_hints(call, types, hints);
    // The bound keeps t[i + 2] valid, and a source of fewer than three tokens skips the loop.
    // Looks beyond that go through is, which checks the index.
    for (std::size_t i = 0; i + 2 < t.size(); i++) {
        // A division of two whole numbers that leaves a remainder, which
        // no operator before it takes into its left operand.
        if (t[i].kind == Token::number && is(t, i + 1, "/") && t[i + 2].kind == Token::number &&
            is_whole_number(t[i].text) && is_whole_number(t[i + 2].text) &&
            !(i > 0 && (is(t, i - 1, "*") || is(t, i - 1, "/") || is(t, i - 1, "%"))) &&
            !is(t, i + 3, ".") && t[i].text.size() < 10 && t[i + 2].text.size() < 10) {
            // stoul stops at a suffix, so `7UL` reads as 7. The length limit of nine characters
            // above keeps the value within range, so it does not throw.
            unsigned long a = std::stoul(t[i].text);
            unsigned long b = std::stoul(t[i + 2].text);
            // `1 / 2` leaves 1 and gets the hint; `4 / 2` leaves nothing and loses no fraction.
            // The test for zero comes first because `a % 0` is undefined.
            if (b != 0 && a % b != 0)
                hints.push_back(hint_at(t[i].line, Mistake::integer_division,
                                        "`" + t[i].text + " / " + t[i + 2].text + "`"));
        }
        // for (...); or while (...); or if (...); on the condition's line,
        // and the next statement on a line of its own indented deeper, as
        // a body is: not an empty loop written so on purpose
        // ("while (getchar() != '\n');", or its ";" on a line of its own).
        if ((is(t, i, "for") || is(t, i, "while") || is(t, i, "if")) && is(t, i + 1, "(")) {
            std::size_t after = after_closing(t, i + 1);
            // The `;` after `} while (...)` is part of a do loop and no mistake.
            bool do_while = is(t, i, "while") && i > 0 && is(t, i - 1, "}");
            // The bound on after + 1 comes first, because the later tests read the tokens at after
            // and after + 1. With `for (...);` indented by 4 and the next line by 8, all of them
            // hold.
            bool as_a_body =
                after + 1 < t.size() && t[after].line == t[after - 1].line &&
                t[after + 1].line > t[after].line && t[after + 1].line <= lines.size() &&
                t[i].line <= lines.size() &&
                indentation(lines[t[after + 1].line - 1]) > indentation(lines[t[i].line - 1]);
            if (!do_while && as_a_body && is(t, after, ";"))
                hints.push_back(hint_at(t[after].line, is(t, i, "if") ? Mistake::empty_body
                                                                      : Mistake::empty_loop_body));
        }
    }
    return hints;
}

std::vector<Hint> output_hints(const std::vector<Outcome>& outcomes, std::string_view source)
{
    std::vector<Hint> hints;
    const std::vector<Form> forms = forms_of(tokens_of(source));
    const std::vector<std::string_view> lines = lines_of(source);
    for (const Outcome& o : outcomes) {
        // A run that was stopped, cut off or killed by a signal has incomplete output, whose
        // missing lines would look like a loop one step short.
        if (o.verdict.passed || o.run.timed_out || o.run.output_cut || o.run.signal != 0)
            continue;
        // The first failure that has a shape tells it.
        if (std::optional<Hint> hint = shape_hint(o, forms, lines)) {
            hints.push_back(*hint);
            break;
        }
    }
    return hints;
}

std::vector<Hint> chosen_hints(const std::vector<Hint>& found, const std::vector<Outcome>& outcomes,
                               std::string_view source)
{
    // With no outcomes at all this is false, so the hints marked on_failure are held back.
    const bool failed = std::any_of(outcomes.begin(), outcomes.end(),
                                    [](const Outcome& o) { return !o.verdict.passed; });
    const std::vector<Form> forms = forms_of(tokens_of(source));
    const std::vector<std::string_view> lines = lines_of(source);
    // A `;` right after a condition is what the compiler's warning of a
    // misleading indentation at the same line is about: that hint first.
    std::vector<Hint> ordered = found;
    // The partition is stable, so the order in found is otherwise kept. That order matters: of two
    // hints for one line the first is shown, and later ones are dropped once hints_most is
    // reached.
    std::stable_partition(ordered.begin(), ordered.end(), [](const Hint& h) {
        return h.mistake == Mistake::empty_body || h.mistake == Mistake::empty_loop_body;
    });
    std::vector<Hint> chosen;
    std::set<std::size_t> lines_told;
    for (const Hint& h : ordered) {
        if (chosen.size() == hints_most)
            break;
        if ((hint_words(h.mistake).when == When::on_failure && !failed) ||
            lines_told.count(h.line) > 0)
            continue;
        const bool told_close_by = std::any_of(chosen.begin(), chosen.end(), [&h](const Hint& c) {
            return c.mistake == h.mistake &&
                   (c.line > h.line ? c.line - h.line : h.line - c.line) <= 2;
        });
        if (told_close_by)
            continue;
        lines_told.insert(h.line);
        Hint shown = h;
        // The failing cases whose first different line is printed at the
        // hint's line or within what its statement governs.
        if (!seen_in_output(h.mistake) && h.line >= 1 && h.line <= lines.size()) {
            std::size_t end = end_of_block(lines, h.line);
            std::vector<std::string> names;
            for (const Outcome& o : outcomes) {
                // A case without output has no line to trace back to the source, and two names are
                // as many as the words have room for.
                if (o.verdict.passed || o.run.out.empty() || names.size() == 2)
                    continue;
                std::vector<std::string> e = output_lines(o.c->output);
                std::vector<std::string> a = output_lines(o.run.out);
                std::size_t k = first_different(e, a);
                // The expected line is looked up first, and the printed one if that leads to no
                // form. When the lines are equal and the case failed for another reason, k is
                // npos, both tests are false and the case is not named.
                const Form* f = k < e.size() ? form_of(forms, e[k]) : nullptr;
                if (f == nullptr && k < a.size())
                    f = form_of(forms, a[k]);
                if (f != nullptr && f->line >= h.line && f->line <= end)
                    names.push_back(o.c->name);
            }
            if (!names.empty()) {
                shown.text += names.size() == 1 ? fill(tr(fails_there), {names[0]})
                                                : fill(tr(both_fail_there), {names[0], names[1]});
            }
        }
        chosen.push_back(std::move(shown));
    }
    return chosen;
}

std::string hints_report(const std::vector<Hint>& hints)
{
    std::string report;
    for (const Hint& h : hints)
        report += fill(tr(report_line), {std::to_string(h.line), h.text});
    return report;
}

// results must be a JSON object, or null, which becomes one. "hints" is set even when the list is
// empty, replacing an earlier value, while "message" takes the first hint and is left untouched
// when there is none.
void add_hints(nlohmann::json& results, const std::vector<Hint>& hints)
{
    nlohmann::json list = nlohmann::json::array();
    for (const Hint& h : hints)
        list.push_back({{"line", h.line}, {"text", h.text}});
    results["hints"] = list;
    if (!hints.empty())
        results["message"] = fill(tr(message_line), {std::to_string(hints[0].line), hints[0].text});
}
