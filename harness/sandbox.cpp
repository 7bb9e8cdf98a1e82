#include "sandbox.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "words.hpp"

#ifdef SANDBOX_SECCOMP
#include <seccomp.h>
#endif

namespace fs = std::filesystem;

namespace {

// The user a program runs as when the runner is root.
constexpr uid_t nobody = 65534;

std::vector<std::string> as_nobody_when_root()
{
    if (::geteuid() != 0)
        return {};
    return {"setpriv", "--reuid=" + std::to_string(nobody), "--regid=" + std::to_string(nobody),
            "--clear-groups"};
}

std::string mb(std::size_t megabytes)
{
    return std::to_string(megabytes * 1024 * 1024);
}

// prlimit's words for the limits, the processor time the run's own limit
// and a second more. Within bubblewrap's namespace of users, the limit on
// processes counts the processes of the namespace alone.
std::vector<std::string> limit_words(const Limits& limits, std::chrono::milliseconds timeout,
                                     int processes)
{
    long long seconds = std::chrono::ceil<std::chrono::seconds>(timeout).count() + 1;
    std::vector<std::string> words = {
        "prlimit",
        "--cpu=" + std::to_string(seconds) + ":" + std::to_string(seconds + 1),
        "--fsize=" + mb(limits.file_megabytes),
        "--nproc=" + std::to_string(processes),
        "--nofile=" + std::to_string(limits.open_files),
        "--core=0",
    };
    if (limits.memory_megabytes > 0)
        words.push_back("--as=" + mb(limits.memory_megabytes));
    words.emplace_back("--");
    return words;
}

// The folder a program starts in under bubblewrap, and its HOME: its
// own, empty, in memory.
const char* const private_home = "/home/program";

// The system's folders that a compiled program needs: its libraries and
// loader, and the shell and prlimit that start it. Where the system
// merged them into /usr, these are links, and stand as links.
const char* const system_folders[] = {"/usr", "/bin", "/lib", "/lib32", "/lib64", "/libx32"};
// Of /etc, what the loader and the C library read: the cache of the
// libraries' places and the time zone. Not the users, the groups, the
// host's names, nor anything of the machine's set-up.
const char* const system_files[] = {"/etc/ld.so.cache", "/etc/localtime"};

// Whether the path lies in one of the system's folders, which the sandbox
// shows as they are.
bool in_system_folder(const fs::path& path)
{
    return std::any_of(std::begin(system_folders), std::end(system_folders), [&](const char* f) {
        const fs::path folder = f;
        return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
               folder.end();
    });
}

// bubblewrap's words: every namespace new (network, processes, users,
// ...), and a root of its own, read-only, which shows the system's
// folders read-only (system_folders, system_files), /dev and /proc of the
// sandbox's own, and three folders in memory of bounded sizes, each empty:
// the program's own (private_home, where it starts, its HOME), /tmp and
// /dev/shm. Not the class, not the other versions, not the teacher's home,
// not the grader's files. The executable is a copy at its own path, read
// from descriptor 3, which the runner opened: the user nobody may not be
// allowed to enter the folders on its way or read the file. The
// environment is cleared, then given the settings of sandbox_environment.
// (The session is the process layer's own, RunOptions::end_whole_group.)
std::vector<std::string> bubblewrap_words(const std::string& executable, std::size_t tmp_megabytes,
                                          const std::vector<std::string>& environment)
{
    std::vector<std::string> words = as_nobody_when_root();
    words.insert(words.end(), {"bwrap", "--unshare-all", "--die-with-parent", "--clearenv"});
    for (const std::string& setting : environment) {
        std::size_t equals = setting.find('=');
        words.insert(words.end(),
                     {"--setenv", setting.substr(0, equals), setting.substr(equals + 1)});
    }
    for (const char* folder : system_folders) {
        struct stat info {};
        if (::lstat(folder, &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode))
            words.insert(words.end(), {"--symlink", fs::read_symlink(folder).string(), folder});
        else if (S_ISDIR(info.st_mode))
            words.insert(words.end(), {"--ro-bind", folder, folder});
    }
    for (const char* file : system_files)
        words.insert(words.end(), {"--ro-bind-try", file, file});
    words.insert(words.end(), {"--dev", "/dev", "--proc", "/proc"});
    words.insert(words.end(), {"--size", mb(tmp_megabytes), "--tmpfs", private_home});
    for (const char* folder : {"/tmp", "/dev/shm"})
        words.insert(words.end(), {"--size", mb(tmp_megabytes / 2), "--tmpfs", folder});
    if (!executable.empty() && !in_system_folder(executable))
        words.insert(words.end(), {"--perms", "0555", "--ro-bind-data", "3", executable});
    words.insert(words.end(), {"--remount-ro", "/", "--chdir", private_home, "--"});
    return words;
}

// The filter that tells a use of the network: a socket of the internet
// (IPv4 or IPv6) kills the program with SIGSYS, which nothing else in a
// run sends. bubblewrap gives the program no network in any case (its
// connect would fail with ENETUNREACH, which the runner cannot see); the
// filter only makes the attempt visible. A classic BPF program of
// libseccomp's making, in a file in memory that bubblewrap reads (its
// --seccomp), at /proc/self/fd/N; empty when libseccomp is not built in.
std::string make_network_filter()
{
#ifdef SANDBOX_SECCOMP
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr)
        return {};
    int file = -1;
    bool made = seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ALLOW) == 0;
    for (int family : {AF_INET, AF_INET6}) {
        scmp_arg_cmp domain{};  // socket's first argument
        domain.arg = 0;
        domain.op = SCMP_CMP_EQ;
        domain.datum_a = static_cast<scmp_datum_t>(family);
        made = made && seccomp_rule_add_array(filter, SCMP_ACT_KILL_PROCESS, SCMP_SYS(socket), 1,
                                              &domain) == 0;
    }
    if (made)
        file = ::memfd_create("network-filter", MFD_CLOEXEC);
    made = made && file >= 0 && seccomp_export_bpf(filter, file) == 0;
    seccomp_release(filter);
    // Out of the way of the descriptors 3, 4, ... that a run is given.
    int kept = made ? ::fcntl(file, F_DUPFD_CLOEXEC, 100) : -1;
    if (file >= 0)
        ::close(file);
    return kept < 0 ? std::string() : "/proc/self/fd/" + std::to_string(kept);
#else
    return {};
#endif
}

// bubblewrap's words for the filter, the next descriptor given to the run.
void add_network_filter(std::vector<std::string>& words, RunOptions& options,
                        const std::string& filter)
{
    if (filter.empty())
        return;
    auto at = std::find(words.begin(), words.end(), "--chdir");
    words.insert(at, {"--seccomp", std::to_string(3 + options.given_files.size())});
    options.given_files.push_back(filter);
}

// Making bubblewrap's namespaces takes a few milliseconds on a quiet
// machine and more than a second on a busy one (many runs starting at
// once, or just after many). Inside them, a shell says so on the
// descriptor after the files given, then runs the program, without that
// descriptor: the run's time limit counts from there. When the program
// has ended, the shell says so, which stops the time limit (what the
// shell and bubblewrap do after it is theirs, however busy the machine),
// then names what it left in the folders it may write, a hundred names at
// most, with its own commands alone (a process started then would count
// as one of the program's). It ends as the program did. The program's
// standard error is the run's; the shell's own, where it would say how a
// program killed by a signal ended, is /dev/null.
void time_the_program_only(std::vector<std::string>& words, RunOptions& options)
{
    options.stage_descriptor = static_cast<int>(3 + options.given_files.size());
    const std::string fd = std::to_string(options.stage_descriptor);
    std::string names;
    for (const char* folder : {private_home, "/tmp", "/dev/shm"}) {
        for (const char* pattern : {"/*", "/.[!.]*", "/..?*"})
            names.append(" ").append(folder).append(pattern);
    }
    words.insert(words.end(),
                 {"sh", "-c",
                  "echo started >&" + fd + "; exec 9>&2 2>/dev/null; (exec \"$@\" 2>&9 9>&- " + fd +
                      ">&-); s=$?; echo ended >&" + fd + "; n=0; for f in" + names +
                      "; do [ -e \"$f\" ] || [ -L \"$f\" ] || continue; printf '%s\\0' \"$f\" >&" +
                      fd + "; n=$((n + 1)); [ \"$n\" -lt 100 ] || break; done; exit $s",
                  "sh"});
}

// The files named in what the shell of time_the_program_only said, those
// of the program's own folder by their names alone; not the executable
// nor the folders bubblewrap made on its way (under /tmp, where the
// runner's temporary folder is).
std::vector<std::string> files_named(const std::string& said, const std::string& executable)
{
    std::vector<std::string> files;
    const std::string own = std::string(private_home) + "/";
    for (std::size_t at = 0, end = 0; (end = said.find('\0', at)) != std::string::npos;
         at = end + 1) {
        std::string file = said.substr(at, end - at);
        if (!executable.empty() && (executable + "/").rfind(file + "/", 0) == 0)
            continue;
        files.push_back(file.rfind(own, 0) == 0 ? file.substr(own.size()) : file);
    }
    return files;
}

// The files a run without bubblewrap left in its own folder, by name, but
// the copy of the program made for it.
std::vector<std::string> files_left_in(const std::string& folder, const std::string& program)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if ("./" + name != program)
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool probe_bubblewrap(const std::string& filter)
{
    if (std::getenv("SANDBOX_NO_BUBBLEWRAP") != nullptr)
        return false;
    std::vector<std::string> argv = bubblewrap_words("", 2, {"PATH=/usr/bin:/bin"});
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    add_network_filter(argv, options, filter);
    argv.emplace_back("true");
    try {
        RunResult run = run_command(argv, "", options);
        return run.exited() && run.status == 0;
    } catch (const std::exception&) {
        return false;  // bwrap or setpriv is not installed
    }
}

// How a run is isolated: by bubblewrap or not, and whether a use of the
// network is told (the filter's path, or empty). Tried once.
struct Isolation {
    bool bubblewrap = false;
    std::string network_filter;
};

const Isolation& isolation()
{
    static const Isolation isolation = [] {
        Isolation tried;
        tried.network_filter = make_network_filter();
        tried.bubblewrap = probe_bubblewrap(tried.network_filter);
        if (!tried.bubblewrap && !tried.network_filter.empty()) {
            // bubblewrap that may not load a filter here still isolates.
            tried.network_filter.clear();
            tried.bubblewrap = probe_bubblewrap({});
        }
        return tried;
    }();
    return isolation;
}

// How many processes the user has now.
int processes_of(uid_t user)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        struct stat info {};
        if (entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos &&
            ::stat(entry.path().c_str(), &info) == 0 && info.st_uid == user)
            count++;
    }
    return count;
}

// The folders of the runs without bubblewrap that are running now, so
// that a tool being stopped may remove them (remove_sandbox_folders), and
// whether it has: no folder is made after.
std::mutex folders_lock;
std::set<std::string> folders;
bool folders_removed = false;

// A folder made for one run and removed after it, the program's own when
// it runs as nobody.
struct PrivateFolder {
    std::string path;
    PrivateFolder() : path((fs::temp_directory_path() / "sandbox-XXXXXX").string())
    {
        std::lock_guard<std::mutex> lock(folders_lock);
        if (folders_removed)
            throw std::runtime_error("not making a folder for a run: the runner is stopping");
        if (::mkdtemp(path.data()) == nullptr)
            throw std::runtime_error("cannot make a folder for a run");
        folders.insert(path);
        if (::geteuid() == 0 && ::chown(path.c_str(), nobody, nobody) != 0)
            throw std::runtime_error("cannot give the folder of a run to nobody");
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
        std::lock_guard<std::mutex> lock(folders_lock);
        folders.erase(path);
    }
};

// nobody may not enter the folder of the executable, nor every folder on
// the way to the run's own (TMPDIR may be one only root may enter): a
// copy in the run's folder is run, by a path from the folder it starts
// in, which it owns. Returns that path.
std::string copy_for_nobody(const std::string& executable, const PrivateFolder& folder)
{
    const std::string name = fs::path(executable).filename().string();
    const std::string copy = folder.path + "/" + name;
    copy_for_running(executable, copy);
    if (::chown(copy.c_str(), nobody, nobody) != 0)
        throw std::runtime_error("cannot give a copy of " + executable + " to nobody");
    return "./" + name;
}

// The environment of a run: the runner's is not the program's to read (a
// platform's secrets may be in it). A short list, the same with bubblewrap
// and without, with the program's own folder as its HOME; then the
// settings of the sanitizers' runtimes and what the caller adds.
std::vector<std::string> sandbox_environment(const std::string& home, const RunOptions& options)
{
    std::vector<std::string> settings = {"PATH=/usr/bin:/bin", "HOME=" + home,   "PWD=" + home,
                                         "LANG=C.UTF-8",       "LC_ALL=C.UTF-8", "TERM=dumb"};
    for (const std::string& setting : sanitizer_settings())
        settings.push_back(setting);
    settings.insert(settings.end(), options.environment.begin(), options.environment.end());
    return settings;
}

// Which limit stopped the run, in words, or empty.
std::string limit_met(const RunResult& run, const Limits& limits)
{
    if (run.signal == SIGXFSZ)
        return fill(tr("wrote more than {} MB to a file"), {std::to_string(limits.file_megabytes)});
    if (run.network_tried)
        return std::string(tr("tried to use the network"));
    bool failed = !run.exited() || run.status != 0;
    if (limits.memory_megabytes > 0 && failed) {
        // A request refused (new throws std::bad_alloc), or what it held at
        // the end near the limit (malloc gave a null pointer, which it used).
        auto most_kb = static_cast<long>(limits.memory_megabytes) * 1024;
        if (run.err.find("std::bad_alloc") != std::string::npos ||
            run.err.find("out of memory") != std::string::npos ||
            run.peak_memory_kb >= most_kb * 3 / 4)
            return fill(tr("used more memory than the limit of {} MB"),
                        {std::to_string(limits.memory_megabytes)});
    }
    // A program of a course starts no process; one seen with more than
    // half of those allowed is trying to start more, and is stopped then (a fork
    // bomb never ends, and would keep the cores from the other runs until
    // its time limit). A run that ended by itself is judged by what it
    // printed: the processes it left end with it, and under bubblewrap
    // they may be gone before they could be counted.
    if (run.too_many_processes || (run.timed_out && run.group_processes > limits.processes / 2))
        return std::string(tr("tried to start too many processes"));
    // Threads alike: the limit on processes counts each thread as one, so
    // a version that starts threads without end is held at the limit,
    // and is stopped when seen with more than half of them.
    if (run.too_many_threads ||
        (run.timed_out && run.group_threads - run.group_processes > limits.processes / 2))
        return std::string(tr("tried to start too many threads"));
    return {};
}

}  // namespace

bool sandbox_isolates()
{
    return isolation().bubblewrap;
}

bool sandbox_tells_network()
{
    return sandbox_isolates() && !isolation().network_filter.empty();
}

std::string sandbox_protection()
{
    const Limits limits;
    const std::string kept =
        fill(tr("limits (a file {} MB, {} processes and threads, {} open files, memory {} MB but "
                "with the sanitizers, processor time, no core dumps)"),
             {std::to_string(limits.file_megabytes), std::to_string(limits.processes),
              std::to_string(limits.open_files), std::to_string(limits.memory_megabytes)});
    const std::string hidden(tr("only the system's folders, read-only, and a private folder; the "
                                "environment cleared"));
    if (sandbox_tells_network())
        return fill(tr("sandbox: bubblewrap (no network, a try to use it named; {}) and {}"),
                    {hidden, kept});
    if (sandbox_isolates())
        return fill(tr("sandbox: bubblewrap (no network; {}) and {}"), {hidden, kept});
    return fill(::geteuid() == 0
                    ? tr("sandbox: {}, a private folder and the environment cleared, without "
                         "bubblewrap (not installed, or it may not make its namespaces here): a "
                         "version could read the teacher's files and use the network, and write "
                         "where anyone may (it runs as nobody)")
                    : tr("sandbox: {}, a private folder and the environment cleared, without "
                         "bubblewrap (not installed, or it may not make its namespaces here): a "
                         "version could read the teacher's files and use the network, and write "
                         "wherever the teacher may"),
                {kept});
}

void remove_sandbox_folders()
{
    std::lock_guard<std::mutex> lock(folders_lock);
    folders_removed = true;
    for (const std::string& path : folders) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    folders.clear();
}

void stopped_late_is_a_time_out(RunResult& run)
{
    if (run.signal != SIGXCPU ||
        run.seconds < 0.9 * std::chrono::duration<double>(run.timeout).count())
        return;
    run.signal = 0;
    run.timed_out = true;
    run.computing_when_stopped = true;
    run.cpu_seconds_when_stopped = run.cpu_seconds;
}

namespace {

// How a run in the sandbox ended, its sandbox's own part taken out: how
// the program ended, the limit it met, what it started.
void tell_the_end(RunResult& run, const Limits& limits)
{
    // bubblewrap ends with 128 + the signal that ended the program, as a
    // shell does: a program that exits with such a status reads as killed.
    if (sandbox_isolates() && run.exited() && run.status > 128 && run.status < 128 + 65) {
        run.signal = run.status - 128;
        run.status = -1;
    }
    stopped_late_is_a_time_out(run);
    // The filter kills a try to use the network with SIGSYS, which nothing
    // else in a run sends.
    run.network_tried = run.signal == SIGSYS && !isolation().network_filter.empty();
    run.limit_met = limit_met(run, limits);
    // What the program started: bubblewrap runs it under three processes
    // of its own (the one started, the first in the namespaces, and the
    // shell that starts it); the fallback runs it as it is.
    const int own = sandbox_isolates() ? 4 : 1;
    run.processes_started = std::max(0, run.peak_processes - own);
    run.threads_started = run.peak_threads;
}

}  // namespace

RunResult run_sandboxed(const std::vector<std::string>& argv, std::string_view input,
                        RunOptions options, const Limits& limits)
{
    options.end_whole_group = true;
    options.most_processes = limits.processes / 2;
    std::vector<std::string> command;
    std::optional<PrivateFolder> folder;
    std::vector<std::string> program = argv;
    std::string executable;  // its absolute path, under bubblewrap
    if (sandbox_isolates()) {
        if (argv.at(0).find('/') != std::string::npos)
            executable = fs::absolute(argv[0]).lexically_normal().string();
        // bubblewrap's first process in the namespaces keeps the
        // environment bubblewrap was started with, which the program could
        // read in /proc/1/environ: that is the short list too.
        options.environment = sandbox_environment(private_home, options);
        options.clear_environment = true;
        command = bubblewrap_words(executable, 2 * limits.file_megabytes, options.environment);
        if (!executable.empty() && !in_system_folder(executable))
            options.given_files = {executable};
        add_network_filter(command, options, isolation().network_filter);
        time_the_program_only(command, options);
        std::vector<std::string> limited = limit_words(limits, options.timeout, limits.processes);
        command.insert(command.end(), limited.begin(), limited.end());
    } else {
        // A runner being stopped starts nothing: a folder made now might
        // outlive it.
        if (commands_stopped())
            throw std::runtime_error("not starting " + argv.at(0) + ": the runner is stopping");
        folder.emplace();
        options.working_directory = folder->path;
        options.environment = sandbox_environment(folder->path, options);
        options.clear_environment = true;
        command = as_nobody_when_root();
        if (!command.empty() && argv.at(0).find('/') != std::string::npos)
            program[0] = copy_for_nobody(argv[0], *folder);
        // Without a namespace of its own, the limit counts every process
        // of the user.
        int others = processes_of(::geteuid() == 0 ? nobody : ::geteuid());
        std::vector<std::string> limited =
            limit_words(limits, options.timeout, others + limits.processes);
        command.insert(command.end(), limited.begin(), limited.end());
    }
    command.insert(command.end(), program.begin(), program.end());
    RunResult run = run_command(command, input, options);
    tell_the_end(run, limits);
    run.files_written = sandbox_isolates() ? files_named(run.said_after_start, executable)
                                           : files_left_in(folder->path, program[0]);
    return run;
}
