// The judge of the gallery's Check panel: check's verdicts, built for
// WebAssembly with emscripten (the wasm preset, bin/judge.js), so that the
// page and check judge with the same code. The page compiles the student's
// version, runs it on the quick cases itself, and hands the runs here.
//
//   check_settings(program)  how the page compiles and runs a version of the
//                         program, as check does, as JSON: {flags, c_flags,
//                         trap_flags, terminal_input, output_cap, cases:
//                         [{name, checks, input, timeout_ms}]}, the
//                         compiler's flags for a C++ and for a C source, the
//                         flags that trap on undefined behaviour, the
//                         source linked in beside it, the
//                         most a run may write, and the quick cases of the
//                         table with check's own time limit
//   judge_runs(request)   the report and results.json of the runs, and
//                         which failures are alike an earlier one
//                         ({alike: {NAME: FIRST}}); the request is JSON:
//                         {program, verbose, runs: [{stdout, stderr,
//                         status, signal, timed_out, output_cut, seconds,
//                         undefined_behaviour}], file, source, messages},
//                         one run a quick case, in their order
//                         (undefined_behaviour: what a trap on it says, or
//                         none); with the file's name, its source and the
//                         compiler's messages, the report and results.json
//                         give the hints of check's that need no clang-tidy
//                         (hints.hpp)
//   compile_failed(request)  the report's lines and results.json of a version
//                         that did not compile; the request is JSON:
//                         {file, messages}
//   transcript_html(request)  a run as the pages show it, as JSON {html}; the
//                         request is JSON: {program, prompt, reads, input,
//                         stdout, stderr, status}
//   speak(language)       the reports' and results.json's texts for people
//                         in that language from now on ("en", "hr": as
//                         --lang of check), its catalogue built into the
//                         judge; JSON true, or false and English when it
//                         has none
//
// Bytes travel as strings of one character per byte (codes 0 to 255),
// which JSON carries as UTF-8.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cases.hpp"
#include "hints.hpp"
#include "limits.hpp"
#include "outcomes.hpp"
#include "process.hpp"
#include "student_build.hpp"
#include "transcript.hpp"
#include "words.hpp"

namespace {

// Bytes from a string of one character per byte, encoded as UTF-8.
std::string bytes_of(const std::string& utf8)
{
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); i++) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        if ((lead & 0xE0U) == 0xC0U && i + 1 < utf8.size()) {
            auto next = static_cast<unsigned char>(utf8[++i]);
            bytes += static_cast<char>(((lead & 0x1FU) << 6) | (next & 0x3FU));
        } else {
            bytes += static_cast<char>(lead);
        }
    }
    return bytes;
}

// Text handed back to the page stays alive until the next call.
const char* handed_back(const nlohmann::json& value)
{
    static std::string text;
    text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

}  // namespace

extern "C" const char* check_settings(const char* program)
{
    const ProgramCases* table = table_of(program);
    if (table == nullptr)
        return handed_back(nullptr);
    nlohmann::json cases = nlohmann::json::array();
    for (const Case* c : cases_where(*table, false)) {
        cases.push_back({{"name", c->name},
                         {"checks", std::string(tr(c->checks))},
                         {"input", c->input},
                         {"timeout_ms", static_cast<long long>(case_limits.seconds * 1000)}});
    }
    return handed_back({{"flags", student_flags(false)},
                        {"c_flags", student_flags(true)},
                        {"trap_flags", trap_flags()},
                        {"terminal_input", terminal_input},
                        {"output_cap", case_limits.output_bytes},
                        {"cases", cases}});
}

extern "C" const char* judge_runs(const char* request_text)
{
    nlohmann::json request = nlohmann::json::parse(request_text);
    const ProgramCases* table = table_of(request.at("program").get<std::string>());
    if (table == nullptr)
        return handed_back(nullptr);
    std::vector<const Case*> cases = cases_where(*table, false);
    const nlohmann::json& runs = request.at("runs");
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < cases.size() && i < runs.size(); i++) {
        const nlohmann::json& given = runs[i];
        RunResult run;
        run.out = bytes_of(given.at("stdout").get<std::string>());
        run.err = bytes_of(given.at("stderr").get<std::string>());
        run.status = given.value("status", -1);
        run.signal = given.value("signal", 0);
        run.timed_out = given.value("timed_out", false);
        run.output_cut = given.value("output_cut", false);
        run.input_ended = true;
        run.seconds = given.value("seconds", 0.0);
        run.timeout = std::chrono::milliseconds(given.value("timeout_ms", 0));
        run.undefined_behaviour = given.value("undefined_behaviour", "");
        outcomes.push_back({cases[i], run, judge(*cases[i], run)});
    }
    const std::string source = request.value("source", "");
    std::vector<Hint> found =
        diagnostic_hints(request.value("messages", ""), request.value("file", ""));
    for (std::vector<Hint> more : {source_hints(source), output_hints(outcomes, source)})
        found.insert(found.end(), more.begin(), more.end());
    const std::vector<Hint> hints =
        source.empty() ? std::vector<Hint>() : chosen_hints(found, outcomes, source);
    // The slow cases are check's at home: the page does not say how to run them.
    std::string report =
        hints_report(hints) + outcomes_report(outcomes, request.value("verbose", false));
    // Each failure alike an earlier one, by name, with the earlier one's
    // name: the report groups them as check's text does.
    nlohmann::json alike = nlohmann::json::object();
    for (std::size_t i = 0; i < outcomes.size(); i++) {
        for (std::size_t j = 0; j < i && !outcomes[i].verdict.passed; j++) {
            if (!outcomes[j].verdict.passed && !alike.contains(outcomes[j].c->name) &&
                likeness(outcomes[j]) == likeness(outcomes[i])) {
                alike[outcomes[i].c->name] = outcomes[j].c->name;
                break;
            }
        }
    }
    nlohmann::json results = results_json(outcomes);
    add_hints(results, hints);
    return handed_back(
        {{"report", report + tally(outcomes)}, {"results", results}, {"alike", alike}});
}

extern "C" const char* compile_failed(const char* request_text)
{
    nlohmann::json request = nlohmann::json::parse(request_text);
    nlohmann::json results = compile_failed_results(request.at("messages").get<std::string>());
    add_hints(results, {});
    return handed_back(
        {{"report", compile_failed_report(request.at("file").get<std::string>(), "")},
         {"results", results}});
}

extern "C" const char* transcript_html(const char* request_text)
{
    nlohmann::json request = nlohmann::json::parse(request_text);
    Transcript shown = transcript(bytes_of(request.at("prompt").get<std::string>()),
                                  bytes_of(request.at("input").get<std::string>()),
                                  bytes_of(request.at("stdout").get<std::string>()),
                                  request.at("reads").get<bool>());
    return handed_back(
        {{"html", transcript_html(request.at("program").get<std::string>(), shown,
                                  request.at("status").get<int>(),
                                  bytes_of(request.at("stderr").get<std::string>()))}});
}

extern "C" const char* speak(const char* language)
{
    return handed_back(use_language(language));
}

int main()
{
    return 0;
}
