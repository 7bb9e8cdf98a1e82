// The gallery's pages: the index, and a page for every program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cases.hpp"
#include "suite.hpp"

// What a program's page holds besides its lesson, source and runs.
struct Place {
    std::string previous;               // its neighbours in the order of the index
    std::string next;                   // (empty at the ends)
    bool runs_here = false;             // its build for WebAssembly: a Run panel
    bool checks_here = false;           // the compiler and the judge: a Check panel
    bool runs_own = false;              // Binaryen too: Run runs the editor's edited text
    bool stepped = false;               // a trace of its sample run: a stepper
    std::uintmax_t compiler_bytes = 0;  // what the compiler and Binaryen are to fetch,
    std::uintmax_t binaryen_bytes = 0;  // as written
};

// The file of a page (BASE: a program's name, or "index") in a language:
// BASE.html in English, in which the gallery is first written, and
// BASE.LANGUAGE.html in each other of the catalogues' (harness/words.hpp).
// The pages are written in the language in use.
std::string page_file(std::string_view base, std::string_view language);

// The whole page of a program, with its source highlighted by Pygments
// when its path is given.
std::string program_page(const ProgramSource& program, const ProgramCases& table,
                         const std::string& pygmentize, const Place& place);

// index.html: every program, by topic, with its one-line lesson; with
// offline, the line that says what works without the network and the
// script that registers the service worker (offline.js).
std::string index_page(bool offline);
