#include "kinds.hpp"

#include <iterator>

namespace {

// clang-format off
constexpr KindWords all_kinds[] = {
    {Kind::passed, "passed", "pass", "passed", "pass"},
    {Kind::does_not_compile, "does_not_compile", "error", "does not compile", "compile"},
    {Kind::limit, "limit", "error", "stopped by a limit of the sandbox", "limit"},
    {Kind::time_limit, "time_limit", "error", "still running at the time limit", "time"},
    {Kind::too_much_output, "too_much_output", "error", "too much output", "flood"},
    {Kind::undefined_behaviour, "undefined_behaviour", "fail", "undefined behaviour or a memory error", "UB"},
    {Kind::crashed, "crashed", "error", "crashed", "crash"},
    {Kind::no_output, "no_output", "fail", "no output at all", "silent"},
    {Kind::windows_line_ends, "windows_line_ends", "fail", "Windows line ends (\\r\\n): print \\n only", "CRLF"},
    {Kind::missing_newline, "missing_newline", "fail", "a missing newline at the end", "newline"},
    {Kind::extra_newline, "extra_newline", "fail", "an extra newline at the end", "newline"},
    {Kind::trailing_blanks, "trailing_blanks", "fail", "trailing blanks", "blanks"},
    {Kind::different_spacing, "different_spacing", "fail", "different spacing", "spacing"},
    {Kind::different_letter_case, "different_letter_case", "fail", "different letter case", "case"},
    {Kind::different_text, "different_text", "fail", "different text", "text"},
    {Kind::different_exit_status, "different_exit_status", "fail", "a different exit status", "status"},
};
// clang-format on

constexpr bool in_order()
{
    for (std::size_t i = 0; i < std::size(all_kinds); i++) {
        if (all_kinds[i].kind != static_cast<Kind>(i))
            return false;
    }
    return std::size(all_kinds) == static_cast<std::size_t>(Kind::different_exit_status) + 1;
}
static_assert(in_order(), "every kind once, in the order of the enumeration");

}  // namespace

std::span<const KindWords> kinds()
{
    return all_kinds;
}

const KindWords& words_of(Kind kind)
{
    return all_kinds[static_cast<std::size_t>(kind)];
}

Kind kind_named(std::string_view name)
{
    for (const KindWords& k : all_kinds) {
        if (k.name == name)
            return k.kind;
    }
    return Kind::different_text;
}
