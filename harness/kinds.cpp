/*
 * One constant table holds the names, statuses and English words of each verdict, and three
 * lookups read it. Going from a kind to its words is a plain index by the enumeration's value, so
 * the table's order matters; the compiler checks it. Going from a name to its kind is a search.
 */
#include "kinds.hpp"

#include <iterator>

#include "words.hpp"

namespace {

// clang-format off
constexpr KindWords all_kinds[] = {
    {Kind::passed, "passed", "pass", N_("passed"), N_("pass")},
    {Kind::does_not_compile, "does_not_compile", "error", N_("does not compile"), N_("compile")},
    {Kind::limit, "limit", "error", N_("stopped by a limit of the sandbox"), N_("limit")},
    {Kind::time_limit, "time_limit", "error", N_("still running at the time limit"), N_("time")},
    {Kind::too_much_output, "too_much_output", "error", N_("too much output"), N_("flood")},
    {Kind::undefined_behaviour, "undefined_behaviour", "fail", N_("undefined behaviour or a memory error"), N_("UB")},
    {Kind::crashed, "crashed", "error", N_("crashed"), N_("crash")},
    {Kind::no_output, "no_output", "fail", N_("no output at all"), N_("silent")},
    {Kind::windows_line_ends, "windows_line_ends", "fail", N_("Windows line ends (\\r\\n): print \\n only"), N_("CRLF")},
    {Kind::missing_newline, "missing_newline", "fail", N_("a missing newline at the end"), N_("newline")},
    {Kind::extra_newline, "extra_newline", "fail", N_("an extra newline at the end"), N_("newline")},
    {Kind::trailing_blanks, "trailing_blanks", "fail", N_("trailing blanks"), N_("blanks")},
    {Kind::different_spacing, "different_spacing", "fail", N_("different spacing"), N_("spacing")},
    {Kind::different_letter_case, "different_letter_case", "fail", N_("different letter case"), N_("case")},
    {Kind::different_text, "different_text", "fail", N_("different text"), N_("text")},
    {Kind::different_exit_status, "different_exit_status", "fail", N_("a different exit status"), N_("status")},
};
// clang-format on

constexpr bool in_order()
{
    // A row out of place would give one kind another's words, as words_of never looks at the row's
    // own kind.
    for (std::size_t i = 0; i < std::size(all_kinds); i++) {
        if (all_kinds[i].kind != static_cast<Kind>(i))
            return false;
    }
    // The loop can't notice rows missing at the end, so the count is checked too:
    // different_exit_status is 15, which asks for 16 rows. It has to stay the last kind for this
    // to hold.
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
    // The comparison is exact, so "Passed" finds nothing and falls through to different_text.
    for (const KindWords& k : all_kinds) {
        if (k.name == name)
            return k.kind;
    }
    return Kind::different_text;
}
