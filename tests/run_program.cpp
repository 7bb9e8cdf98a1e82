#include "run_program.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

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

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed: " + std::strerror(errno));
}

// Everything written to the file, from the start.
std::string read_all(std::FILE* file)
{
    std::string text;
    std::fflush(file);
    std::rewind(file);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

// Writes the whole input unless the program stops reading (it may end
// before the input does) or the deadline passes.
void write_input(int fd, std::string_view input, Clock::time_point deadline)
{
    while (!input.empty() && Clock::now() < deadline) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        ssize_t n = ::write(fd, input.data(), input.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return;  // EPIPE: the program has closed its input
        input.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Waits for the program to end until the deadline; true if it ended.
// A pidfd becomes readable when the process ends, so poll() can wait for
// that with a time limit; where there is none, wait4 is asked in turn.
bool wait_until(pid_t pid, int pidfd, int& wait_status, rusage& usage, Clock::time_point deadline)
{
    for (;;) {
        pid_t r = ::wait4(pid, &wait_status, WNOHANG, &usage);
        if (r == pid)
            return true;
        check(r == 0 || errno == EINTR, "wait4");
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

struct Setup {
    Setup()
    {
        // A program that closes its input early must not kill the harness.
        std::signal(SIGPIPE, SIG_IGN);
        // In a sanitizer build, a finding ends the program by a signal, which no
        // expected exit status can be mistaken for. Settings given from outside stay.
        ::setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1", 0);
        ::setenv("UBSAN_OPTIONS", "abort_on_error=1:halt_on_error=1:print_stacktrace=1", 0);
    }
};

}  // namespace

std::string program_path(std::string_view program)
{
    return std::string(SUITE_BIN_DIR) + "/" + std::string(program);
}

RunResult run_program(std::string_view program, std::string_view input, const RunOptions& options)
{
    return run_command({program_path(program)}, input, options);
}

RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options)
{
    static const Setup setup;

    const std::string& path = argv.at(0);
    const Clock::time_point deadline = Clock::now() + options.timeout;

    int in[2];
    check(::pipe2(in, O_CLOEXEC) == 0, "pipe2");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    check(out != nullptr && err != nullptr, "tmpfile");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);

    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, path.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (spawned != 0) {
        ::close(in[1]);
        std::fclose(out);
        std::fclose(err);
        errno = spawned;
        check(false, ("starting " + path).c_str());
    }

    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    write_input(in[1], input, deadline);

    RunResult run;
    int wait_status = 0;
    rusage usage{};
    bool ended = false;
    if (options.hold_input_open.count() > 0) {
        ended = wait_until(pid, pidfd, wait_status, usage, Clock::now() + options.hold_input_open);
        run.ended_with_input_open = ended;
    }
    ::close(in[1]);
    if (!ended)
        ended = wait_until(pid, pidfd, wait_status, usage, deadline);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &wait_status, 0, &usage);
        run.timed_out = true;
    } else if (WIFSIGNALED(wait_status)) {
        run.signal = WTERMSIG(wait_status);
    } else {
        run.status = WEXITSTATUS(wait_status);
    }
    if (pidfd >= 0)
        ::close(pidfd);
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;

    run.out = read_all(out);
    run.err = read_all(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

bool is_one_plain_line(std::string_view err)
{
    bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
    return one_line && std::all_of(err.begin(), err.end(),
                                   [](char ch) { return ch == '\n' || (ch >= ' ' && ch <= '~'); });
}

std::string describe_end(const RunResult& run)
{
    if (run.timed_out)
        return "no end: killed after the time limit";
    if (run.signal != 0)
        return "ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")";
    return "exit status " + std::to_string(run.status);
}
