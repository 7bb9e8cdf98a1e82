// The language of the texts the tools show a person: English, in which
// they are written, or another language of the suite's catalogues
// (po/LANGUAGE.po, compiled at build time into LANGUAGE.mo, GNU gettext's
// form). The catalogue is read here, not through the C library's gettext,
// which answers only when the language's locale was generated on the
// machine; a student's machine often has none but C.UTF-8.
//
// A text to translate is written tr("...") or tr_n("...", "...", n), the
// form xgettext finds (po/CMakeLists.txt); N_("...") marks a text of a
// table that is translated where it is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#define N_(text) text

// The languages of the suite: "en" and those of its catalogues.
std::vector<std::string> languages();

// The language the environment asks for, as a program of the C library
// takes it: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty ("hr_HR.UTF-8" asks for "hr"); "en" when that is none of the
// suite's languages (C, POSIX, de_DE.UTF-8).
std::string language_of_environment();

// The language of `--lang LANGUAGE` or `--lang=LANGUAGE` on a command
// line, or of the environment without one. Read before the command line is
// parsed, so that its own help is in the language.
std::string language_of_command_line(int argc, const char* const* argv);

// Speaks `language` from now on; false, and English, when it is not one of
// languages() or its catalogue cannot be read. Called once at the start of
// a program, before any thread that translates.
bool use_language(std::string_view language);

// The language in use: "en" until use_language chose another.
std::string_view language_in_use();

// The text in the language in use; the text itself when the catalogue has
// none. The answer lives as long as the catalogue (until use_language is
// called again) and the text given.
std::string_view tr(std::string_view text);

// Whether the catalogue of the language in use has the text: a text of a
// course may be its own translation ("M(0, 0) = 0").
bool has_translation(std::string_view text);

// The form of a text for the number n: English has one for 1 and one for
// the rest; Croatian three (1 slučaj, 2 slučaja, 5 slučajeva, 21 slučaj),
// chosen by the catalogue's Plural-Forms.
std::string_view tr_n(std::string_view singular, std::string_view plural, unsigned long n);

// The text with each "{}" replaced by the next of the values, in order:
// fill(tr("{} passed, {} failed"), {"3", "1"}).
std::string fill(std::string_view text, const std::vector<std::string>& values);

// The columns a text of UTF-8 takes on a terminal: one a character
// (the course's languages have no wide ones).
std::size_t columns_of(std::string_view text);
