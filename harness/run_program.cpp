/*
 * Starts a command, feeds and drains its pipes from one poll loop, and returns what happened as a
 * RunResult, which contract_broken and describe_end then judge and put into words. run_program
 * builds the argument list through target(), whose settings are read from the environment once,
 * and passes it to run_command. A failure to start or wait for the command is thrown; a bad end of
 * the command itself is reported in the result.
 */
#include "run_program.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The message is taken from errno, so the condition has to come from a call that has just set it.
void check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what + " failed: " + std::strerror(errno));
}

// Built once, as a static inside run_command, before the first command starts: child_environment
// copies the runner's environment, so the sanitizer settings must be in it by then.
struct Setup {
    Setup()
    {
        // A program that closes its input early must not kill the runner.
        std::signal(SIGPIPE, SIG_IGN);
        // In a sanitizer build, a finding ends the program by a signal, which no
        // expected exit status can be mistaken for. Settings given from outside stay.
        ::setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1", 0);
        ::setenv("UBSAN_OPTIONS", "abort_on_error=1:halt_on_error=1:print_stacktrace=1", 0);
    }
};

std::string environment_value(const char* name, const char* fallback)
{
    // A variable that is set but empty counts as not set and gives the fallback.
    const char* value = std::getenv(name);
    return std::string(value != nullptr && *value != '\0' ? value : fallback);
}

// The environment of the child: the runner's own, with the extra settings
// replacing any of the same name.
std::vector<std::string> child_environment(const std::vector<std::string>& extra)
{
    std::vector<std::string> all;
    for (char** entry = environ; *entry != nullptr; entry++) {
        std::string_view setting(*entry);
        std::string_view name = setting.substr(0, setting.find('='));
        // The "=" is compared along with the name, so that only whole names match: for PATH the
        // first five characters must be "PATH=", and an extra setting "PATHS=x" does not replace
        // it.
        bool replaced = std::any_of(extra.begin(), extra.end(), [name](const std::string& e) {
            return e.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        });
        if (!replaced)
            all.emplace_back(setting);
    }
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// Makes the null-terminated array that posix_spawnp expects. The pointers lead into the strings of
// words, which must outlive the array and stay unchanged while it is used.
std::vector<char*> pointers_to(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what the pipe holds now into text; false once the pipe has ended.
bool read_some(int fd, std::string& text)
{
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // Nothing to read just now, or a read interrupted by a signal, does not mean the pipe has
    // ended; a read of 0 bytes or another error does.
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

// The text with every CR LF turned into LF.
std::string without_carriage_returns(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); i++) {
        // Only a CR directly before an LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a CR at the
        // very end stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    }
    return plain;
}

// Setting the descriptor to -1 marks it as closed for the tests in run_command and makes a second
// call harmless, where closing the old number again could hit a descriptor another thread has just
// opened.
void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

std::vector<std::string> Target::command(std::string_view program) const
{
    // The launcher, if there is one, is a single word and comes first; the program comes last,
    // which program_path relies on. With bin_dir "/b", program "p" and a Windows target the last
    // word is "/b/p.exe".
    std::vector<std::string> argv;
    if (!launcher.empty())
        argv.push_back(launcher);
    argv.push_back(bin_dir + "/" + std::string(program) + (windows ? ".exe" : ""));
    return argv;
}

// An empty answer means that the input can be given to the program on this target.
std::string Target::cannot_run(std::string_view input) const
{
    if (windows && input.find_first_of("\r\x1a") != std::string_view::npos)
        return "its input holds a CR or a Ctrl-Z byte, which text-mode input on Windows "
               "reads differently (a CR before a line end is dropped, Ctrl-Z ends the input)";
    return {};
}

const Target& target()
{
    // Read at the first call and kept: later changes to these variables have no effect. Threads
    // that arrive together wait for the one initialisation.
    static const Target the_target{environment_value("SUITE_BIN_DIR", SUITE_BIN_DIR),
                                   environment_value("SUITE_LAUNCHER", ""),
                                   environment_value("SUITE_TARGET", "") == "windows"};
    return the_target;
}

std::string program_path(std::string_view program)
{
    return target().command(program).back();
}

RunResult run_program(std::string_view program, std::string_view input, const RunOptions& options)
{
    RunOptions on_target = options;
    // A Windows target turns the conversion on whatever the caller asked; the caller can add it,
    // not switch it off.
    on_target.windows_line_ends = options.windows_line_ends || target().windows;
    return run_command(target().command(program), input, on_target);
}

// With empty input the program meets the end of its input at once, so its standard output is what
// it prints without having read anything. Each call runs the program anew.
std::string prompt_of(std::string_view program)
{
    return run_program(program, "").out;
}

RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options)
{
    static const Setup setup;

    // Taken before the pipes are made, so the time limit and the measured seconds include starting
    // the command.
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + options.timeout;
    const bool capture = options.standard_output == StandardOutput::captured;

    int in[2];
    // Stays -1 when standard output is not captured, and the loops below then pass over it.
    int out[2] = {-1, -1};
    int err[2];
    // O_CLOEXEC keeps these ends out of commands that other threads start meanwhile; one of those
    // holding a write end would keep this pipe from ending. The copies that dup2 makes as 0, 1 and
    // 2 in the child do not carry the flag.
    check(::pipe2(in, O_CLOEXEC) == 0, "pipe2");
    check(::pipe2(err, O_CLOEXEC) == 0, "pipe2");
    if (capture)
        check(::pipe2(out, O_CLOEXEC) == 0, "pipe2");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (options.standard_output == StandardOutput::captured)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else if (options.standard_output == StandardOutput::dev_full)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    // The runner ignores SIGPIPE; the program gets the default back, so a
    // closed pipe ends it as it would end it at a terminal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    // Without this flag the set of signals above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // A copy, because posix_spawnp takes pointers to non-const characters and argv is const.
    std::vector<std::string> words = argv;
    std::vector<std::string> settings = child_environment(options.environment);
    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, words.at(0).c_str(), &actions, &attributes,
                                 pointers_to(words).data(), pointers_to(settings).data());
    // The child has its own copies of its pipe ends, so the runner gives up its own. If it kept
    // the write ends, reading would not come to an end; if it kept in[0], writing to a program
    // that has closed its input would not fail with EPIPE.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(err[1]);
    if (capture)
        ::close(out[1]);
    // References, so that close_fd also marks the array element as closed.
    int& to_program = in[1];
    int& from_out = out[0];
    int& from_err = err[0];
    if (spawned != 0) {
        close_fd(to_program);
        close_fd(from_out);
        close_fd(from_err);
        // posix_spawnp returns its error number instead of setting errno, where check looks for
        // it.
        errno = spawned;
        check(false, "starting " + argv.at(0));
    }
    // A blocking write of a long input would stop the loop while the program waits for its own
    // output to be read, and neither would go on; the time limit would not be looked at either.
    for (int fd : {to_program, from_out, from_err}) {
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }

    // A pidfd becomes readable when the process ends, so one poll() waits
    // for the end, the pipes and the time limit together.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));

    RunResult run;
    run.timeout = options.timeout;
    int wait_status = 0;
    rusage usage{};
    bool ended = false;
    // The largest time point stands for "no closing planned".
    Clock::time_point close_input_at = Clock::time_point::max();
    for (;;) {
        // Asked before the deadline is looked at, so a program that has already ended is not
        // reported as timed out. The same call fills in the processor time used.
        pid_t r = ::wait4(pid, &wait_status, WNOHANG, &usage);
        check(r >= 0 || errno == EINTR, "wait4");
        if (r == pid) {
            ended = true;
            run.ended_with_input_open = to_program >= 0 && options.hold_input_open.count() > 0;
            break;
        }
        Clock::time_point now = Clock::now();
        if (now >= deadline)
            break;
        // All input is written: plan the closing once. With a hold of 0 the next test closes the
        // pipe in this same pass; with 200 ms it stays open and the wait below is shortened to
        // match.
        if (to_program >= 0 && input.empty() && close_input_at == Clock::time_point::max())
            close_input_at = now + options.hold_input_open;
        if (to_program >= 0 && now >= close_input_at) {
            close_fd(to_program);
            close_input_at = Clock::time_point::max();
        }

        std::vector<pollfd> watched;
        // Watched only while input is left: a pipe with room is always ready for writing, and poll
        // would return at once over and over.
        if (to_program >= 0 && !input.empty())
            watched.push_back({to_program, POLLOUT, 0});
        for (int fd : {from_out, from_err, pidfd}) {
            if (fd >= 0)
                watched.push_back({fd, POLLIN, 0});
        }
        // Rounded up, since a remaining 0.4 ms cut to 0 would make the loop spin. Without a pidfd
        // poll cannot see the process end, so wait4 is asked every 5 ms instead.
        auto wait = std::min(std::chrono::ceil<milliseconds>(deadline - now),
                             milliseconds(pidfd >= 0 ? 1000 : 5));
        if (close_input_at != Clock::time_point::max())
            wait = std::min(wait, std::chrono::ceil<milliseconds>(close_input_at - now));
        ::poll(watched.data(), watched.size(),
               static_cast<int>(std::max<long long>(wait.count(), 0)));

        for (const pollfd& p : watched) {
            // Hang-ups and errors are reported here too, though not asked for, and the read or
            // write below finds out what they mean. A ready pidfd needs no branch: the next pass
            // collects the process with wait4.
            if (p.revents == 0)
                continue;
            if (p.fd == to_program) {
                ssize_t n = ::write(to_program, input.data(), input.size());
                // A pipe may take only part: of 100000 bytes with room for 65536, 34464 remain for
                // later passes.
                if (n >= 0)
                    input.remove_prefix(static_cast<std::size_t>(n));
                else if (errno != EAGAIN && errno != EINTR)
                    input = {};  // EPIPE: the program has closed its input
            } else if (p.fd == from_out && !read_some(from_out, run.out)) {
                close_fd(from_out);
            } else if (p.fd == from_err && !read_some(from_err, run.err)) {
                close_fd(from_err);
            }
        }
        // Either stream alone can exceed the cap. One pass reads at most 65536 bytes from each,
        // which limits how far past it they get.
        if (run.out.size() > options.output_cap || run.err.size() > options.output_cap) {
            run.output_cut = true;
            break;
        }
    }
    // The process has not been waited for yet, so pid still belongs to it even if it has just
    // ended by itself. The blocking wait4 then collects it and its processor time.
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &wait_status, 0, &usage);
        run.timed_out = !run.output_cut;
    } else if (WIFSIGNALED(wait_status)) {
        run.signal = WTERMSIG(wait_status);
    } else {
        run.status = WEXITSTATUS(wait_status);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // What the program wrote before it ended is in the pipes. A process it
    // left behind may still hold them open, so read only what is there.
    while (from_out >= 0 && run.out.size() <= options.output_cap && read_some(from_out, run.out)) {
        // A timeout of 0 only asks: no answer means the pipe is empty but still held open, and
        // reading stops. When the last writer has gone, poll reports the hang-up and read_some
        // returns false.
        pollfd p{from_out, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
    }
    while (from_err >= 0 && run.err.size() <= options.output_cap && read_some(from_err, run.err)) {
        pollfd p{from_err, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
    }
    if (run.out.size() > options.output_cap)
        run.out.resize(options.output_cap);
    if (run.err.size() > options.output_cap)
        run.err.resize(options.output_cap);
    close_fd(to_program);
    close_fd(from_out);
    close_fd(from_err);
    close_fd(pidfd);
    // Done after the cut, so the cap counts the bytes as written, CRs included.
    if (options.windows_line_ends) {
        run.out = without_carriage_returns(run.out);
        run.err = without_carriage_returns(run.err);
    }
    // User and system time together: 1 s and 200000 µs plus 0 s and 50000 µs give 1.25.
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return run;
}

bool is_one_plain_line(std::string_view err)
{
    // The first LF must be the last character. The test for empty text is needed: size() - 1 would
    // wrap round to the very value find returns for "not found", and the two would be equal.
    bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
    return one_line && std::all_of(err.begin(), err.end(),
                                   [](char ch) { return ch == '\n' || (ch >= ' ' && ch <= '~'); });
}

// An empty answer means the contract was kept. The end of the run is looked at first, as the exit
// status only has a meaning for a program that exited.
std::string contract_broken(const RunResult& run, std::string_view prompt)
{
    if (!run.exited())
        return describe_end(run);
    if (run.status == 0 && !run.err.empty())
        return "status 0, but something went to standard error";
    // Compared for equality, so output that lacks part of the prompt is refused as well.
    if (run.status == 1 && run.out != prompt)
        return "status 1, but more than the prompt went to standard output";
    if (run.status == 1 && !is_one_plain_line(run.err))
        return "status 1, but standard error does not hold one plain line";
    if (run.status != 0 && run.status != 1)
        return describe_end(run);
    return {};
}

// Signals without a wording of their own get the system's text, copied into the returned string.
std::string signal_in_words(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "segmentation fault: memory that is not the program's was used";
    case SIGABRT:
        return "abort: the program stopped itself (a failed check, or a sanitizer's finding)";
    case SIGFPE:
        return "arithmetic exception: an integer division by zero, or a quotient too large";
    case SIGBUS:
        return "bus error: memory used at an impossible address";
    case SIGILL:
        return "illegal instruction (a trap the compiler placed where the program has no defined "
               "behaviour)";
    case SIGPIPE:
        return "broken pipe: the reader of its output had gone";
    case SIGKILL:
        return "killed";
    case SIGXCPU:
        return "out of processor time";
    default:
        return strsignal(signal);
    }
}

// Time limit and output cap come before the signal, so that a run the runner stopped is described
// by the reason for stopping it.
std::string describe_end(const RunResult& run)
{
    if (run.timed_out) {
        auto seconds = std::chrono::duration<double>(run.timeout).count();
        char text[64];
        std::snprintf(text, sizeof text, "still running after %g s", seconds);
        return text;
    }
    if (run.output_cut)
        return "killed after writing more than the cap on output";
    if (run.signal != 0)
        return "killed by signal " + std::to_string(run.signal) + " (" +
               signal_in_words(run.signal) + ")";
    return "exit status " + std::to_string(run.status);
}
