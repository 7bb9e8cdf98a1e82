/*
 * Runs a program under GDB with a Python script and returns the JSON which that script leaves in a
 * file. The script gets its paths through environment variables. The working files carry the
 * program's name, so different programs can be recorded in one folder at once. A missing
 * executable or a failed run gives a line on stderr and an empty string.
 */
#include "traces.hpp"

#include <cstdio>
#include <filesystem>

#include "files.hpp"

std::string record_trace(const ProgramSource& program, const Case& c, const std::string& traced_dir,
                         const std::string& folder)
{
    const std::string base = folder + "/" + program.name;
    const std::string executable = traced_dir + "/" + program.name;
    if (!std::filesystem::exists(executable)) {
        std::fprintf(stderr, "gallery: no trace of %s (no %s)\n", program.name.c_str(),
                     executable.c_str());
        return {};
    }
    write_file(base + ".input", c.input);
    RunOptions options;
    options.timeout = std::chrono::seconds(120);
    options.environment = {"TRACE_SOURCE=" + program.path(), "TRACE_INPUT=" + base + ".input",
                           "TRACE_OUTPUT=" + base + ".output", "TRACE_JSON=" + base + ".json"};
    RunResult run = run_command({"gdb", "-batch", "-nx", "-x",
                                 std::string(GALLERY_SOURCES) + "/trace.py", "--args", executable},
                                "", options);
    std::string trace;
    // Exit status 0 does not prove that the JSON was written, so the file must exist too.
    if (run.exited() && run.status == 0 && std::filesystem::exists(base + ".json"))
        trace = read_file(base + ".json");
    else
        std::fprintf(stderr, "gallery: no trace of %s (%s)\n%s", program.name.c_str(),
                     describe_end(run).c_str(), run.err.c_str());
    for (const char* extension : {".input", ".output", ".json"})
        std::filesystem::remove(base + extension);
    return trace;
}
