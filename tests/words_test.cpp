// The language of the tools' texts: which one the environment and the
// command line ask for, the catalogues read without the C library's
// locales, and Croatian's three plural forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cases.hpp"
#include "kinds.hpp"
#include "named_rows.hpp"
#include "outcomes.hpp"
#include "suite.hpp"
#include "verdict.hpp"
#include "visible_text.hpp"
#include "words.hpp"

namespace {

// The environment's settings of the locale for one test, given back after.
class Locale {
public:
    Locale(const char* all, const char* messages, const char* lang)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            kept_.push_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
        }
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
    }
    ~Locale()
    {
        for (std::size_t i = 0; i < std::size(names); i++)
            set(names[i], kept_[i] ? kept_[i]->c_str() : nullptr);
        use_language("en");
    }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

private:
    static constexpr const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> kept_;

    static void set(const char* name, const char* value)
    {
        if (value == nullptr)
            ::unsetenv(name);
        else
            ::setenv(name, value, 1);
    }
};

struct Environment : rows::Named {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
};

// clang-format off
const Environment environments[] = {
    {{"lang"}, nullptr, nullptr, "hr_HR.UTF-8", "hr"},
    {{"lang_without_a_country"}, nullptr, nullptr, "hr", "hr"},
    {{"lang_with_a_modifier"}, nullptr, nullptr, "hr_HR@latin", "hr"},
    {{"lc_all_before_lang"}, "C", nullptr, "hr_HR.UTF-8", "en"},
    {{"lc_all_croatian"}, "hr_HR.UTF-8", "en_GB.UTF-8", "C", "hr"},
    {{"lc_messages_before_lang"}, nullptr, "hr_HR.UTF-8", "C", "hr"},
    {{"empty_lc_all_is_not_set"}, "", nullptr, "hr_HR.UTF-8", "hr"},
    {{"c_utf8"}, nullptr, nullptr, "C.UTF-8", "en"},
    {{"posix"}, nullptr, nullptr, "POSIX", "en"},
    {{"a_language_without_a_catalogue"}, nullptr, nullptr, "de_DE.UTF-8", "en"},
    {{"a_language_without_a_catalogue_first"}, "de_DE.UTF-8", nullptr, "hr_HR.UTF-8", "en"},
    {{"none"}, nullptr, nullptr, nullptr, "en"},
};
// clang-format on

class LanguageOfEnvironment : public testing::TestWithParam<Environment> {};

TEST_P(LanguageOfEnvironment, IsTheCLibrarysChoice)
{
    const Environment& e = GetParam();
    Locale locale(e.all, e.messages, e.lang);
    EXPECT_EQ(language_of_environment(), e.language);
}

INSTANTIATE_TEST_SUITE_P(Words, LanguageOfEnvironment, testing::ValuesIn(environments),
                         rows::name_of<Environment>);

struct CommandLine : rows::Named {
    std::vector<const char*> arguments;
    const char* lang;
    const char* language;
};

// clang-format off
const CommandLine command_lines[] = {
    {{"option"}, {"--lang", "hr", "greeting", "moj.cpp"}, "C", "hr"},
    {{"option_with_equals"}, {"greeting", "--lang=hr", "moj.cpp"}, "C", "hr"},
    {{"option_before_environment"}, {"--lang", "en", "greeting", "moj.cpp"}, "hr_HR.UTF-8", "en"},
    {{"the_last_option"}, {"--lang", "en", "--lang", "hr"}, "C", "hr"},
    {{"environment_without_option"}, {"greeting", "moj.cpp"}, "hr_HR.UTF-8", "hr"},
    {{"option_without_value"}, {"greeting", "--lang"}, "hr_HR.UTF-8", "hr"},
    {{"after_the_end_of_options"}, {"--", "--lang", "hr"}, "C", "en"},
    {{"unknown_language_passed_on"}, {"--lang", "xx"}, "C", "xx"},
};
// clang-format on

class LanguageOfCommandLine : public testing::TestWithParam<CommandLine> {};

TEST_P(LanguageOfCommandLine, IsTheOptionsThenTheEnvironments)
{
    const CommandLine& c = GetParam();
    Locale locale(nullptr, nullptr, c.lang);
    std::vector<const char*> argv = {"check"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(language_of_command_line(static_cast<int>(argv.size()), argv.data()), c.language);
}

INSTANTIATE_TEST_SUITE_P(Words, LanguageOfCommandLine, testing::ValuesIn(command_lines),
                         rows::name_of<CommandLine>);

// The catalogue is read by the suite itself: the test's machine has no
// Croatian locale, and the C library's gettext would answer in English.
TEST(Words, CroatianWithoutItsLocale)
{
    Locale locale(nullptr, nullptr, "hr_HR.UTF-8");
    ASSERT_TRUE(use_language("hr"));
    EXPECT_EQ(language_in_use(), "hr");
    EXPECT_EQ(tr(words_of(Kind::different_text).words), "drugačiji tekst");
    EXPECT_EQ(tr(words_of(Kind::time_limit).words), "još se izvodi na isteku vremena");
    // A text the catalogue does not have is shown as it is.
    EXPECT_EQ(tr("no such text in any catalogue"), "no such text in any catalogue");
}

TEST(Words, EnglishAndUnknownLanguages)
{
    Locale locale(nullptr, nullptr, nullptr);
    EXPECT_TRUE(use_language("en"));
    EXPECT_EQ(tr(words_of(Kind::different_text).words), "different text");
    EXPECT_FALSE(use_language("xx"));
    EXPECT_EQ(language_in_use(), "en");
    EXPECT_EQ(tr(words_of(Kind::different_text).words), "different text");
}

// Every kind has a name of its own in each language: a report never
// names two kinds alike. The word of grade's cells may be shared by
// kinds alike (a newline missing or extra).
TEST(Words, EveryKindNamedOnceInEachLanguage)
{
    Locale locale(nullptr, nullptr, nullptr);
    for (const std::string& language : languages()) {
        ASSERT_TRUE(use_language(language)) << language;
        for (const KindWords& a : kinds()) {
            for (const KindWords& b : kinds()) {
                if (a.kind != b.kind) {
                    EXPECT_NE(tr(a.words), tr(b.words)) << language << ": " << a.name;
                }
            }
        }
    }
}

struct Plural : rows::Named {
    const char* language;
    unsigned long n;
    const char* slow_left_out;  // the line of slow_left_out(n)
    const char* passed;         // the form of "{} passed"
};

// clang-format off
const Plural plurals[] = {
    {{"hr_1"}, "hr", 1, "(1 spori slučaj izostavljen: --slow ga pokreće)\n", "1 slučaj prošao"},
    {{"hr_2"}, "hr", 2, "(2 spora slučaja izostavljena: --slow ih pokreće)\n", "2 slučaja prošla"},
    {{"hr_4"}, "hr", 4, "(4 spora slučaja izostavljena: --slow ih pokreće)\n", "4 slučaja prošla"},
    {{"hr_5"}, "hr", 5, "(5 sporih slučajeva izostavljeno: --slow ih pokreće)\n", "5 slučajeva prošlo"},
    {{"hr_11"}, "hr", 11, "(11 sporih slučajeva izostavljeno: --slow ih pokreće)\n", "11 slučajeva prošlo"},
    {{"hr_12"}, "hr", 12, "(12 sporih slučajeva izostavljeno: --slow ih pokreće)\n", "12 slučajeva prošlo"},
    {{"hr_21"}, "hr", 21, "(21 spori slučaj izostavljen: --slow ga pokreće)\n", "21 slučaj prošao"},
    {{"hr_22"}, "hr", 22, "(22 spora slučaja izostavljena: --slow ih pokreće)\n", "22 slučaja prošla"},
    {{"hr_25"}, "hr", 25, "(25 sporih slučajeva izostavljeno: --slow ih pokreće)\n", "25 slučajeva prošlo"},
    {{"hr_0"}, "hr", 0, "(0 sporih slučajeva izostavljeno: --slow ih pokreće)\n", "0 slučajeva prošlo"},
    {{"hr_111"}, "hr", 111, "(111 sporih slučajeva izostavljeno: --slow ih pokreće)\n", "111 slučajeva prošlo"},
    {{"hr_101"}, "hr", 101, "(101 spori slučaj izostavljen: --slow ga pokreće)\n", "101 slučaj prošao"},
    {{"en_1"}, "en", 1, "(1 slow case left out: --slow runs it)\n", "1 passed"},
    {{"en_2"}, "en", 2, "(2 slow cases left out: --slow runs them)\n", "2 passed"},
    {{"en_21"}, "en", 21, "(21 slow cases left out: --slow runs them)\n", "21 passed"},
};
// clang-format on

class PluralForms : public testing::TestWithParam<Plural> {};

TEST_P(PluralForms, AgreeWithTheNumber)
{
    const Plural& p = GetParam();
    Locale locale(nullptr, nullptr, nullptr);
    ASSERT_TRUE(use_language(p.language));
    EXPECT_EQ(slow_left_out(p.n), p.slow_left_out);
    EXPECT_EQ(fill(tr_n("{} passed", "{} passed", p.n), {std::to_string(p.n)}), p.passed);
}

INSTANTIATE_TEST_SUITE_P(Words, PluralForms, testing::ValuesIn(plurals), rows::name_of<Plural>);

// A label of a report ends in the same column as the other, in
// characters, not bytes: "očekivani redak" has a letter of two bytes.
TEST(Words, LabelsOfTheDifferenceLineUpInCroatian)
{
    Locale locale(nullptr, nullptr, nullptr);
    ASSERT_TRUE(use_language("hr"));
    std::string shown = describe_difference("a\nb\n", "a\nc\n");
    EXPECT_EQ(shown,
              "prva razlika: redak ispisa 2, stupac 1 (razmak je \u00b7, tabulator \u2192, kraj "
              "retka \u21b5)\n"
              "                 1| a\u21b5\n"
              "  očekivani redak | b\u21b5\n"
              "  tvoj redak      | c\u21b5\n"
              "                    ^\n");
}

// The suite's own course is written in English and read in Croatian too:
// every topic's title and every case's account of what it checks has its
// Croatian words, and a failing case's report shows them.
TEST(Words, TheCourseInCroatian)
{
    Locale locale(nullptr, nullptr, nullptr);
    ASSERT_TRUE(use_language("hr"));
    for (const Topic& topic : topics()) {
        EXPECT_TRUE(has_translation(topic.title)) << topic.title;
        EXPECT_EQ(topic_title(topic.folder), tr(topic.title));
    }
    for (const ProgramCases& table : case_tables()) {
        for (const Case& c : table.cases)
            EXPECT_TRUE(has_translation(c.checks)) << table.program << ", case " << c.name;
    }
    const Case& sample = table_of("prime_by_trial")->cases.front();
    RunResult run;
    run.status = sample.status;
    run.out = sample.output + "x";
    std::string details = judge(sample, run).details;
    EXPECT_NE(details.find("provjerava: " + std::string(tr(sample.checks))), std::string::npos)
        << details;
    ASSERT_TRUE(use_language("en"));
    EXPECT_EQ(tr(sample.checks), sample.checks);
    EXPECT_EQ(topic_title("integers"), "Integer exercises");
}

TEST(Words, FillTakesTheValuesInOrder)
{
    EXPECT_EQ(fill("{} of {}", {"1", "2"}), "1 of 2");
    EXPECT_EQ(fill("{} and {}", {"only"}), "only and {}");
    EXPECT_EQ(fill("none", {"a"}), "none");
    EXPECT_EQ(fill("{}{}", {"{}", "x"}), "{}x");
}

}  // namespace
