#include "process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "line_ends.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what + " failed: " + std::strerror(errno));
}

// A file descriptor that the runner owns: closed when it goes, once.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read_end;
    Descriptor write_end;
};

// A pipe whose ends are closed in the child by exec, but for those it is
// given as its standard streams.
Pipe open_pipe()
{
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

// A pseudo-terminal, both ends closed in a child by exec from the moment
// they are opened (openpty opens them without, and a command started by
// another thread before a later fcntl would keep them), and without output
// processing: the program's bytes arrive as it wrote them.
Pipe open_terminal()
{
    Descriptor controller(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    check(static_cast<bool>(controller), "posix_openpt");
    check(::grantpt(controller.get()) == 0 && ::unlockpt(controller.get()) == 0, "unlockpt");
    char name[128];
    check(::ptsname_r(controller.get(), name, sizeof name) == 0, "ptsname_r");
    Descriptor terminal(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    check(static_cast<bool>(terminal), "opening " + std::string(name));
    termios settings{};
    check(::tcgetattr(terminal.get(), &settings) == 0, "tcgetattr");
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    check(::tcsetattr(terminal.get(), TCSANOW, &settings) == 0, "tcsetattr");
    return {std::move(controller), std::move(terminal)};
}

// posix_spawn's two descriptions of the child, released when they go.
struct SpawnActions {
    posix_spawn_file_actions_t actions{};
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes{};
    explicit SpawnAttributes(bool own_session)
    {
        // The runner ignores SIGPIPE; the program gets the default back, so
        // a closed pipe ends it as it would end it at a terminal.
        posix_spawnattr_init(&attributes);
        sigset_t default_signals;
        sigemptyset(&default_signals);
        sigaddset(&default_signals, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &default_signals);
        // Nothing blocked, whatever the runner blocks in its own threads.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // Its own process group, so that what it starts ends with it, and a
        // Ctrl-C at the runner's terminal reaches the runner alone; or a
        // session of its own, the group too, and no controlling terminal:
        // it cannot open the runner's terminal and type into it.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes,
                                 POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                     (own_session ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP));
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// A program that closes its input early must not kill the runner.
struct IgnoreBrokenPipes {
    IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }
};

// The name of a setting NAME=VALUE.
std::string_view name_of(std::string_view setting)
{
    return setting.substr(0, setting.find('='));
}

// Whether one of the settings is named name.
bool names(const std::vector<std::string>& settings, std::string_view name)
{
    return std::any_of(settings.begin(), settings.end(),
                       [name](const std::string& s) { return name_of(s) == name; });
}

// The environment of the child: the runner's own and the sanitizers'
// settings, with the extra settings replacing any of the same name; or
// the extra settings alone. The runner's environment is only read: a
// setenv in one thread frees the list that a getenv in another (a
// folder's TMPDIR, the next child's environment) may be reading.
std::vector<std::string> child_environment(const RunOptions& options)
{
    std::vector<std::string> extra;
    if (!options.clear_environment) {
        for (std::string& setting : sanitizer_settings()) {
            if (!names(options.environment, name_of(setting)))
                extra.push_back(std::move(setting));
        }
    }
    extra.insert(extra.end(), options.environment.begin(), options.environment.end());
    std::vector<std::string> all;
    for (char** entry = environ; !options.clear_environment && *entry != nullptr; entry++) {
        if (!names(extra, name_of(*entry)))
            all.emplace_back(*entry);
    }
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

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
bool read_some(const Descriptor& from, std::string& text)
{
    char buffer[65536];
    ssize_t n = ::read(from.get(), buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

// What a process left in a pipe when it ended. A process it left behind
// may still hold the pipe open, so only what is there now is read.
void drain(const Descriptor& from, std::string& text, std::size_t cap)
{
    while (from && text.size() <= cap && read_some(from, text)) {
        pollfd p{from.get(), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
    }
    if (text.size() > cap)
        text.resize(cap);
}

// What /proc/N/stat says of a process: its state ('Z' for a zombie), its
// process group and its threads; nothing once it has gone.
struct ProcessState {
    char state = 0;
    long group = 0;
    long threads = 0;
    unsigned long long ticks = 0;  // processor time, user and system, in clock ticks
};

// What a file of /proc holds, read through a descriptor closed on exec:
// a command that another thread starts meanwhile must not keep it. Empty
// once the process has gone.
std::string text_of(const std::filesystem::path& file)
{
    std::string text;
    Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    char buffer[4096];
    ssize_t n = 0;
    while (in && (n = ::read(in.get(), buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

std::optional<ProcessState> state_of(const std::filesystem::path& process)
{
    const std::string line = text_of(process / "stat");
    if (line.empty())
        return std::nullopt;
    // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt cmajflt utime stime cutime cstime priority nice threads ...:
    // comm may hold blanks and parentheses.
    std::size_t end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos)
        return std::nullopt;
    ProcessState found;
    long parent = 0;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (std::sscanf(line.c_str() + end_of_name + 1,
                    " %c %ld %ld %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %*d %*d %*d %*d %ld",
                    &found.state, &parent, &found.group, &user, &system, &found.threads) != 6)
        return std::nullopt;
    found.ticks = user + system;
    return found;
}

// How many processes, and threads in all, a set of processes holds
// (zombies left out: they hold no thread), the processor time they have
// used, and whether one of them is running or ready to run.
struct Tally {
    int processes = 0;
    int threads = 0;
    unsigned long long ticks = 0;
    bool computing = false;

    void add(const ProcessState& process)
    {
        if (process.state == 'Z')
            return;
        processes++;
        threads += static_cast<int>(std::max(process.threads, 1L));
        ticks += process.ticks;
        computing = computing || process.state == 'R';
    }
    Tally& operator+=(const Tally& other)
    {
        processes += other.processes;
        threads += other.threads;
        ticks += other.ticks;
        computing = computing || other.computing;
        return *this;
    }
    [[nodiscard]] double seconds() const
    {
        static const long ticks_a_second = ::sysconf(_SC_CLK_TCK);
        return static_cast<double>(ticks) / static_cast<double>(std::max(ticks_a_second, 1L));
    }
};

// How many processes are in the process group now, and their threads: a
// look at every process of the machine.
Tally processes_in_group(pid_t group)
{
    Tally tally;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::optional<ProcessState> process = state_of(entry.path());
        if (process && process->group == group)
            tally.add(*process);
    }
    return tally;
}

// Whether the kernel lists the children of each thread
// (/proc/N/task/T/children), which processes_in_tree reads.
bool children_listed()
{
    static const bool listed = std::filesystem::exists("/proc/thread-self/children");
    return listed;
}

// How many processes the tree from pid holds now (pid, its children,
// theirs, ...), and their threads, zombies left out, where
// children_listed(). Cheap beside processes_in_group: it reads the tree's
// processes alone. A process whose parent has ended leaves the tree,
// unless the tree holds the first process of a namespace of processes,
// which takes such orphans in (a sandbox's).
Tally processes_in_tree(pid_t pid)
{
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    std::optional<ProcessState> root = state_of(process);
    Tally tally;
    if (!root)
        return tally;
    tally.add(*root);
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator(process / "task", error)) {
        std::istringstream children(text_of(thread.path() / "children"));
        pid_t child = 0;
        while (children >> child)
            tally += processes_in_tree(child);
    }
    return tally;
}

// Waits until no process of the group is left, a second at most: a
// process it started in a namespace of its own ends a moment after the
// group was killed.
void wait_until_group_ends(pid_t group)
{
    for (int i = 0; i < 200 && processes_in_group(group).processes > 0; i++)
        std::this_thread::sleep_for(milliseconds(5));
}

// The commands running now, for kill_running_commands. A process stays
// here until it has been waited for, so its number cannot have been
// given to another process meanwhile.
std::mutex running_lock;
std::set<pid_t> running;
bool stopping = false;               // kill_running_commands was called: start nothing more
std::map<pid_t, int> ended_on_stop;  // how the processes it killed ended

// A started process and the runner's ends of its standard streams.
struct Child {
    pid_t pid = 0;
    Descriptor to_input;      // the program's standard input
    Descriptor from_output;   // its standard output, when captured
    Descriptor from_error;    // its standard error
    Descriptor ended;         // a pidfd: readable once the process has ended
    Descriptor from_stages;   // RunOptions::stage_descriptor, when given
    std::string stage_lines;  // what it has said there
    bool started = false;     // it has said that the program has started
    bool finished = false;    // and then that the program has ended
    Tally at_limit;           // its group as its time limit came
    int wait_status = 0;
    rusage usage{};

    // Whether the process has ended; with flags 0, waits until it has.
    bool reap(int flags)
    {
        std::lock_guard<std::mutex> lock(running_lock);
        if (running.count(pid) == 0) {
            // kill_running_commands has killed it and waited for it.
            wait_status = ended_on_stop[pid];
            return true;
        }
        pid_t r = ::wait4(pid, &wait_status, flags, &usage);
        check(r >= 0 || errno == EINTR, "wait4");
        if (r == pid)
            running.erase(pid);
        return r == pid;
    }

    // Kills the process and its process group, and waits for it.
    void kill_group()
    {
        {
            std::lock_guard<std::mutex> lock(running_lock);
            if (running.count(pid) != 0)
                ::kill(-pid, SIGKILL);
        }
        reap(0);
    }
};

// The descriptors from 3 on: the pipe of RunOptions::stage_descriptor,
// whose ends it returns (none without it), then the given files, which
// come after it: their opening may take the number the runner's end of the
// pipe has.
Pipe give_descriptors(SpawnActions& spawn, const RunOptions& options)
{
    Pipe stages;
    if (options.stage_descriptor >= 0) {
        stages = open_pipe();
        posix_spawn_file_actions_adddup2(&spawn.actions, stages.write_end.get(),
                                         options.stage_descriptor);
    }
    for (std::size_t i = 0; i < options.given_files.size(); i++)
        posix_spawn_file_actions_addopen(&spawn.actions, static_cast<int>(3 + i),
                                         options.given_files[i].c_str(), O_RDONLY, 0);
    return stages;
}

Child start(const std::vector<std::string>& argv, const RunOptions& options)
{
    Pipe input = open_pipe();
    Pipe error = open_pipe();
    Pipe output;
    SpawnActions spawn;
    posix_spawn_file_actions_adddup2(&spawn.actions, input.read_end.get(), 0);
    switch (options.standard_output) {
    case StandardOutput::captured:
        output = open_pipe();
        posix_spawn_file_actions_adddup2(&spawn.actions, output.write_end.get(), 1);
        break;
    case StandardOutput::terminal:
        output = open_terminal();
        posix_spawn_file_actions_adddup2(&spawn.actions, output.write_end.get(), 1);
        break;
    case StandardOutput::dev_full:
        posix_spawn_file_actions_addopen(&spawn.actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case StandardOutput::closed:
        posix_spawn_file_actions_addclose(&spawn.actions, 1);
        break;
    }
    posix_spawn_file_actions_adddup2(&spawn.actions, error.write_end.get(), 2);
    Pipe stages = give_descriptors(spawn, options);
    if (!options.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&spawn.actions, options.working_directory.c_str());

    SpawnAttributes attributes(options.end_whole_group);
    std::vector<std::string> words = argv;
    std::vector<std::string> settings = child_environment(options);
    Child child;
    {
        std::lock_guard<std::mutex> lock(running_lock);
        if (stopping)
            throw std::runtime_error("not starting " + argv.at(0) + ": the runner is stopping");
        int spawned =
            ::posix_spawnp(&child.pid, words.at(0).c_str(), &spawn.actions, &attributes.attributes,
                           pointers_to(words).data(), pointers_to(settings).data());
        if (spawned != 0) {
            errno = spawned;
            check(false, "starting " + argv.at(0));
        }
        running.insert(child.pid);
    }
    child.to_input = std::move(input.write_end);
    child.from_output = std::move(output.read_end);
    child.from_error = std::move(error.read_end);
    child.from_stages = std::move(stages.read_end);
    for (const Descriptor* d :
         {&child.to_input, &child.from_output, &child.from_error, &child.from_stages}) {
        if (*d)
            ::fcntl(d->get(), F_SETFL, O_NONBLOCK);
    }
    // A pidfd becomes readable when the process ends, so one poll() waits
    // for the end, the pipes and the time limit together.
    child.ended = Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0)));
    return child;
}

// Waits at most `wait` for the child's streams, then writes what input it
// can take and reads what it has written.
void serve_streams(Child& child, std::string_view& input, milliseconds wait, RunResult& run)
{
    std::vector<pollfd> watched;
    if (child.to_input && !input.empty())
        watched.push_back({child.to_input.get(), POLLOUT, 0});
    for (const Descriptor* d :
         {&child.from_output, &child.from_error, &child.from_stages, &child.ended}) {
        if (*d)
            watched.push_back({d->get(), POLLIN, 0});
    }
    ::poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(wait.count(), 0)));

    for (const pollfd& p : watched) {
        if (p.revents == 0)
            continue;
        if (p.fd == child.to_input.get()) {
            ssize_t n = ::write(p.fd, input.data(), input.size());
            if (n >= 0)
                input.remove_prefix(static_cast<std::size_t>(n));
            else if (errno != EAGAIN && errno != EINTR)
                input = {};  // EPIPE: the program has closed its input
        } else if (p.fd == child.from_output.get() && !read_some(child.from_output, run.out)) {
            child.from_output.reset();
        } else if (p.fd == child.from_error.get() && !read_some(child.from_error, run.err)) {
            child.from_error.reset();
        } else if (p.fd == child.from_stages.get() &&
                   !read_some(child.from_stages, child.stage_lines)) {
            child.from_stages.reset();
        }
    }
}

// Counts the processes and threads the child holds now, in its tree or its
// group, into the run; whether they are more than the most allowed.
bool holds_too_many(const Child& child, const RunOptions& options, bool by_tree, RunResult& run)
{
    Tally tally = by_tree ? processes_in_tree(child.pid) : processes_in_group(child.pid);
    run.group_processes = tally.processes;
    run.group_threads = tally.threads;
    run.peak_processes = std::max(run.peak_processes, tally.processes);
    run.peak_threads = std::max(run.peak_threads, tally.threads - tally.processes);
    if (tally.processes > options.most_processes) {
        run.too_many_processes = true;
        return true;
    }
    // The processes that run the program (a sandbox's) hold a thread
    // each; the program's threads are the rest.
    if (tally.threads > options.most_processes + tally.processes) {
        run.too_many_threads = true;
        return true;
    }
    return false;
}

// Where what a command said on its descriptor of stages goes on after its
// two lines (the program has started, it has ended), or 0 before both.
std::size_t second_line_end(const std::string& stage_lines)
{
    const std::size_t first = stage_lines.find('\n');
    const std::size_t second =
        first == std::string::npos ? std::string::npos : stage_lines.find('\n', first + 1);
    return second == std::string::npos ? 0 : second + 1;
}

// Follows what the command has said of its stages: the time limit counts
// from the line that says the program has started, and stops at the one
// that says it has ended; the command's own time before and after is
// bounded by the stage limit.
void follow_stages(Child& child, const RunOptions& options, Clock::time_point& deadline)
{
    if (!child.started && child.stage_lines.find('\n') != std::string::npos) {
        deadline = Clock::now() + options.timeout;
        child.started = true;
    }
    if (child.started && !child.finished && second_line_end(child.stage_lines) != 0) {
        deadline = Clock::now() + options.stage_limit;
        child.finished = true;
    }
}

// Whether the command has ended, not yet waited for: its pidfd says so.
bool has_ended(const Child& child)
{
    pollfd ended{child.ended.get(), POLLIN, 0};
    return child.ended && ::poll(&ended, 1, 0) == 1;
}

// Whether a run whose limit has come goes on all the same: a line written
// as the limit came may say that the program has ended, or started, and
// its limit is then another; and a command that ended meanwhile (a run
// without stages: the program itself) ended in time.
bool stage_said_in_time(Child& child, std::string_view& input, const RunOptions& options,
                        Clock::time_point& deadline, RunResult& run)
{
    // What the group was doing at its limit is counted first: on a busy
    // machine the count takes long enough for the program to end meanwhile,
    // and a group whose processes have all ended says nothing of it. Once
    // counted, a line that says the program has ended is read all the same.
    if (options.end_whole_group)
        child.at_limit = processes_in_group(child.pid);
    const bool started = child.started;
    const bool finished = child.finished;
    serve_streams(child, input, milliseconds(0), run);
    follow_stages(child, options, deadline);
    return child.started != started || child.finished != finished || has_ended(child);
}

// Gives the child its input and collects its output until it ends (true),
// or the time limit passes or the output goes over the cap (false).
bool exchange(Child& child, std::string_view input, const RunOptions& options,
              Clock::time_point start_time, RunResult& run)
{
    const Clock::time_point never = Clock::time_point::max();
    // The time limit counts from the start, or from the line that says the
    // program has started until the line that says it has ended.
    Clock::time_point deadline =
        start_time + (options.stage_descriptor >= 0 ? options.stage_limit : options.timeout);
    Clock::time_point close_input_at = never;
    const bool counting = options.end_whole_group && options.most_processes > 0;
    // A fork bomb fills its limit in a few milliseconds. The processes are
    // counted in the command's tree, a few reads a process, every 50 ms:
    // counting every process of the machine (processes_in_group) takes
    // seconds beside a few hundred processes of fork bombs on two cores,
    // so where the kernel does not list children, and the group is
    // counted, a long run is counted less and less often.
    const bool by_tree = children_listed();
    milliseconds count_every(50);
    Clock::time_point count_at = counting ? Clock::now() + count_every : never;
    for (;;) {
        if (child.reap(WNOHANG)) {
            run.ended_with_input_open = child.to_input && options.hold_input_open.count() > 0;
            return true;
        }
        Clock::time_point now = Clock::now();
        if (now >= deadline && !stage_said_in_time(child, input, options, deadline, run))
            return false;
        if (now >= count_at) {
            if (holds_too_many(child, options, by_tree, run))
                return false;
            count_at = now + count_every;
            if (!by_tree)
                count_every = std::min(2 * count_every, milliseconds(1000));
        }
        if (child.to_input && input.empty() && close_input_at == never)
            close_input_at = now + options.hold_input_open;
        if (child.to_input && now >= close_input_at) {
            child.to_input.reset();
            close_input_at = never;
            run.input_ended = true;
        }

        auto wait = std::min(std::chrono::ceil<milliseconds>(deadline - now),
                             milliseconds(child.ended ? 1000 : 5));
        if (close_input_at != never)
            wait = std::min(wait, std::chrono::ceil<milliseconds>(close_input_at - now));
        if (count_at != never)
            wait = std::min(wait, std::chrono::ceil<milliseconds>(count_at - now));
        serve_streams(child, input, wait, run);
        follow_stages(child, options, deadline);
        if (run.out.size() > options.output_cap || run.err.size() > options.output_cap) {
            run.output_cut = true;
            return false;
        }
    }
}

double processor_seconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options)
{
    static const IgnoreBrokenPipes ignore_broken_pipes;

    const Clock::time_point start_time = Clock::now();
    Child child = start(argv, options);
    RunResult run;
    run.timeout = options.timeout;
    if (!exchange(child, input, options, start_time, run)) {
        if (options.end_whole_group) {
            // How it was stopped: its processes and threads, whether it was
            // computing, and the processor time it had used (its own wait
            // does not say it: the sandbox's processes in between end
            // without waiting for it).
            Tally tally = run.output_cut || run.too_many_processes || run.too_many_threads
                              ? processes_in_group(child.pid)
                              : child.at_limit;
            if (!run.too_many_processes && !run.too_many_threads) {
                run.group_processes = tally.processes;
                run.group_threads = tally.threads;
            }
            run.computing_when_stopped = tally.computing;
            run.cpu_seconds_when_stopped = tally.seconds();
        }
        child.kill_group();
        if (options.end_whole_group)
            wait_until_group_ends(child.pid);
        run.timed_out = !run.output_cut && !run.too_many_processes && !run.too_many_threads;
    } else if (WIFSIGNALED(child.wait_status)) {
        run.signal = WTERMSIG(child.wait_status);
    } else {
        run.status = WEXITSTATUS(child.wait_status);
    }
    if (options.end_whole_group && !run.timed_out && !run.output_cut && !run.too_many_processes &&
        !run.too_many_threads) {
        // The group's number is not given to another while a process is
        // left in it; an empty group is not killed.
        int left = processes_in_group(child.pid).processes;
        run.group_processes = left + 1;
        if (left > 0) {
            ::kill(-child.pid, SIGKILL);
            wait_until_group_ends(child.pid);
        }
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start_time).count();
    run.cpu_seconds = processor_seconds(child.usage);
    run.peak_memory_kb = child.usage.ru_maxrss;

    drain(child.from_output, run.out, options.output_cap);
    drain(child.from_error, run.err, options.output_cap);
    drain(child.from_stages, child.stage_lines, options.output_cap);
    if (const std::size_t lines_end = second_line_end(child.stage_lines);
        lines_end != 0 && (run.exited() || run.signal != 0))
        run.said_after_start = child.stage_lines.substr(lines_end);
    if (options.windows_line_ends) {
        run.out = with_lf_line_ends(run.out);
        run.err = with_lf_line_ends(run.err);
    }
    return run;
}

std::vector<std::string> sanitizer_settings()
{
    // In a sanitizer build, a finding ends the program by a signal, which
    // no expected exit status can be mistaken for. Settings given from
    // outside stay.
    const std::pair<const char*, const char*> defaults[] = {
        {"ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1"},
        {"UBSAN_OPTIONS", "abort_on_error=1:halt_on_error=1:print_stacktrace=1"},
    };
    std::vector<std::string> settings;
    for (const auto& [name, default_value] : defaults) {
        const char* value = std::getenv(name);
        settings.push_back(std::string(name) + "=" + (value != nullptr ? value : default_value));
    }
    return settings;
}

void copy_for_running(const std::string& from, const std::string& to)
{
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    check(static_cast<bool>(in), "opening " + from);
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
    check(static_cast<bool>(out), "making " + to);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        check(n >= 0, "reading " + from);
        if (n == 0)
            break;
        for (ssize_t written = 0; written < n;) {
            ssize_t w = ::write(out.get(), buffer + written, static_cast<std::size_t>(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            check(w > 0, "writing " + to);
            written += w;
        }
    }
    check(::close(out.release()) == 0, "closing " + to);
}

void kill_running_commands(int signal)
{
    std::lock_guard<std::mutex> lock(running_lock);
    stopping = true;
    for (pid_t pid : running) {
        ::kill(-pid, signal);
        ::waitpid(pid, &ended_on_stop[pid], 0);
    }
    for (pid_t pid : running)
        wait_until_group_ends(pid);
    running.clear();
}

bool commands_stopped()
{
    std::lock_guard<std::mutex> lock(running_lock);
    return stopping;
}
