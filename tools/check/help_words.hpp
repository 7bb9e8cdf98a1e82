// The words of CLI11's help (its headings, the names of the values' types)
// in the language in use, for check's and grade's --help.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

#include "words.hpp"

inline void translate_help(CLI::App& app)
{
    for (const char* label :
         {N_("Usage"), N_("OPTIONS"), N_("Positionals"), N_("TEXT"), N_("FLOAT:POSITIVE"),
          N_("TEXT:DIR"), N_("INT:INT in [1 - 100]"), N_("REQUIRED"), N_("Excludes"), N_("Needs")})
        app.get_formatter()->label(label, std::string(tr(label)));
    app.option_defaults()->group(std::string(tr("Options")));
    app.set_help_flag("-h,--help", std::string(tr("Print this help message and exit")));
}

// --lang LANGUAGE, one of the suite's languages, with its description
// (a translated text whose {} is the list of the languages). The language
// itself was read before the parse (language_of_command_line): the option
// is here so that it is known, checked and shown by --help.
inline void add_language_option(CLI::App& app, std::string_view description)
{
    std::string all;
    for (const std::string& one : languages())
        all += (all.empty() ? "" : ", ") + one;
    app.add_option("--lang")
        ->description(fill(description, {all}))
        ->check(CLI::IsMember(languages()))
        ->type_name(std::string(tr("LANGUAGE")));
}
