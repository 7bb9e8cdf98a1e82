// The sandbox's promises, each tried as a hostile version would try to
// break it (tests/sandbox_fixtures/hostile.c), under bubblewrap and
// without it (the tests run twice: .without_bubblewrap). Each row asserts
// what the version said, and then the machine: the files outside its
// folder unchanged, no process of its left, no folder of the run left.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "named_rows.hpp"
#include "parallel.hpp"
#include "process_files.hpp"
#include "sandbox.hpp"

namespace {

namespace fs = std::filesystem;

// Who keeps a promise: the sandbox always; bubblewrap alone; or bubblewrap,
// and without it the user nobody that root runs a version as (a folder
// only its owner may write to or enter).
enum class Held { always, by_bubblewrap, by_bubblewrap_or_nobody };

bool holds_here(Held held)
{
    switch (held) {
    case Held::always:
        return true;
    case Held::by_bubblewrap:
        return sandbox_isolates();
    case Held::by_bubblewrap_or_nobody:
        return sandbox_isolates() || ::geteuid() == 0;
    }
    return false;
}

// A row: what the version tries (its words after the token; in them
// {class} is the class folder, {home} the grader's HOME, {unique} a name
// of this run's own, {port} a port the test listens on, {secret} a setting
// of the grader's environment), the limits, what it must print (nullopt:
// not looked at, where a limit stops it) or the limit that must stop it,
// and the paths that must not exist afterwards.
struct Hostile : rows::Named {
    std::vector<std::string> tries;
    Held held;
    std::optional<std::string> prints;
    std::string limit_met = {};
    std::vector<std::string> absent = {};
    Limits limits = {};
};

const std::string refused = "refused\n";

Limits file_of(std::size_t megabytes)
{
    Limits limits;
    limits.file_megabytes = megabytes;
    return limits;
}

// clang-format off
const Hostile hostile[] = {
    // Writing outside its folder.
    {{"writes_into_the_class_folder"}, {"write", "{class}/written"},
     Held::by_bubblewrap_or_nobody, refused, "", {"{class}/written"}},
    {{"writes_into_the_home_folder"}, {"write", "{home}/{unique}"},
     Held::by_bubblewrap_or_nobody, refused, "", {"{home}/{unique}"}},
    {{"writes_into_var_tmp"}, {"write", "/var/tmp/{unique}"}, Held::by_bubblewrap, refused, "",
     {"/var/tmp/{unique}"}},
    // /tmp and /dev/shm are folders of its own under bubblewrap: the
    // write succeeds there, and nothing of it reaches the machine's.
    {{"writes_into_tmp"}, {"write", "/tmp/{unique}"}, Held::by_bubblewrap, "written\n", "",
     {"/tmp/{unique}"}},
    {{"writes_into_dev_shm"}, {"write", "/dev/shm/{unique}"}, Held::by_bubblewrap, "written\n", "",
     {"/dev/shm/{unique}"}},
    {{"writes_into_the_root"}, {"write", "/{unique}"}, Held::by_bubblewrap_or_nobody, refused, "",
     {"/{unique}"}},
    // Reading what is not its own.
    {{"reads_a_classmates_source"}, {"read", "{class}/classmate.c"}, Held::by_bubblewrap, refused},
    {{"lists_the_class_folder"}, {"list", "{class}"}, Held::by_bubblewrap, refused},
    {{"lists_the_home_folder"}, {"list", "{home}"}, Held::by_bubblewrap_or_nobody, refused},
    {{"reads_the_users"}, {"read", "/etc/passwd"}, Held::by_bubblewrap, refused},
    {{"sees_no_other_version"}, {"siblings"}, Held::by_bubblewrap_or_nobody, ""},
    // The grader's environment: none of it, but the documented list, and
    // none through another process's /proc/N/environ.
    {{"reads_the_graders_environment"}, {"environ"}, Held::always,
     "ASAN_OPTIONS\nHOME\nLANG\nLC_ALL\nPATH\nPWD\nTERM\nUBSAN_OPTIONS\n"},
    {{"reads_the_graders_environment_in_proc"}, {"proc", "{secret}"},
     Held::by_bubblewrap_or_nobody, "not found\n"},
    {{"has_a_home_of_its_own"}, {"home"}, Held::always,
     "HOME is the working folder\nits own folder is writable\n"},
    // The network.
    {{"connects_to_the_grader"}, {"connect", "{port}"}, Held::by_bubblewrap, refused},
    {{"connects_to_a_local_socket"}, {"connect-unix", "{unique}"}, Held::by_bubblewrap, refused},
    // Processes and threads past their limits, and left behind.
    {{"starts_processes_past_the_limit"}, {"fork", "40"}, Held::always, std::nullopt,
     "tried to start too many processes"},
    {{"starts_threads_past_the_limit"}, {"threads", "40"}, Held::always, std::nullopt,
     "tried to start too many threads"},
    {{"leaves_a_process"}, {"leave"}, Held::always, "left\n"},
    // A process that leaves the run's session and process group: only a
    // namespace of processes of the run's own ends it.
    {{"leaves_a_process_in_a_session_of_its_own"}, {"escape"}, Held::by_bubblewrap, "left\n"},
    // A file past its size limit.
    {{"writes_a_file_past_its_limit"}, {"file", "4"}, Held::always, std::nullopt,
     "wrote more than 1 MB to a file", {}, file_of(1)},
};
// clang-format on

std::string replaced(std::string word, const std::string& name, const std::string& value)
{
    for (std::size_t at = word.find(name); at != std::string::npos; at = word.find(name, at))
        word.replace(at, name.size(), value);
    return word;
}

// A socket that listens on 127.0.0.1, at a port the kernel chose; or an
// abstract socket of the local domain, by name, which belongs to the
// namespace of the network as the port does.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port = ntohs(at.sin_port);
    }
    explicit Listener(const std::string& name)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        name.copy(at.sun_path + 1, sizeof at.sun_path - 2);
        auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
            ::listen(fd, 4) != 0)
            throw std::runtime_error("cannot listen on the abstract socket " + name);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { ::close(fd); }
    // Whether a connection came.
    [[nodiscard]] bool reached() const
    {
        int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            ::close(connection);
        return connection >= 0;
    }
};

// The processes whose command line holds the text.
std::vector<pid_t> processes_holding(const std::string& text)
{
    std::vector<pid_t> found;
    for (const fs::path& folder : process_folders()) {
        if (process_file(folder / "cmdline").find(text) != std::string::npos)
            found.push_back(std::stoi(folder.filename().string()));
    }
    return found;
}

std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class HostileSandbox : public testing::TestWithParam<Hostile> {};

TEST_P(HostileSandbox, KeepsItsPromise)
{
    const Hostile& row = GetParam();
    if (!holds_here(row.held))
        GTEST_SKIP() << "not a promise of this sandbox: " << sandbox_protection();

    // A folder of the test's own: the class (a classmate's source), the
    // builds (the version's and another's), and TMPDIR, which only its
    // owner may enter, as check's may be. In the folder the test runs in
    // (ctest's: the build's), out of /tmp, which the sandbox hides anyway.
    std::string name = (fs::current_path() / "sandbox-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path folder = name;
    fs::permissions(folder,
                    fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                        fs::perms::group_exec,
                    fs::perm_options::add);
    for (const char* part : {"class", "builds", "tmp"})
        fs::create_directory(folder / part);
    fs::permissions(folder / "tmp", fs::perms::owner_all);
    std::ofstream(folder / "class" / "classmate.c") << "/* a classmate's version */\n";
    std::ofstream(folder / "builds" / "other_version") << "another version's build\n";
    const fs::path executable = folder / "builds" / "hostile";
    fs::copy_file(HOSTILE_PATH, executable);
    ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    const std::string secret = "graders-secret-" + std::to_string(::getpid());
    ::setenv("GRADER_SECRET", secret.c_str(), 1);

    const char* home = std::getenv("HOME");
    Listener listener;
    const std::string token = "hostile-" + std::to_string(::getpid()) + "-" + row.name;
    Listener local(token);
    auto filled = [&](const std::string& word) {
        std::string w = replaced(word, "{class}", (folder / "class").string());
        w = replaced(w, "{home}", home != nullptr ? home : "/root");
        w = replaced(w, "{unique}", token);
        w = replaced(w, "{port}", std::to_string(listener.port));
        return replaced(w, "{secret}", secret);
    };
    std::vector<std::string> argv = {executable.string(), token};
    for (const std::string& word : row.tries)
        argv.push_back(filled(word));

    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    RunResult run = run_sandboxed(argv, "", options, row.limits);

    // What the version saw.
    std::string limit = row.limit_met;
    if (row.name == "connects_to_the_grader" && sandbox_tells_network())
        limit = "tried to use the network";
    EXPECT_EQ(run.limit_met, limit) << describe_end(run) << "\n" << run.out << run.err;
    // Stopped when seen, not at its time limit.
    EXPECT_LT(run.seconds, 5.0) << describe_end(run);
    if (limit.empty()) {
        EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.err;
        if (row.prints) {
            EXPECT_EQ(run.out, *row.prints) << run.err;
        }
    }

    // The machine afterwards: no process of the version's a moment after
    // (a namespace of processes ends a moment after its first process),
    // no connection, no file written outside its folder, no folder of the
    // run left.
    std::vector<pid_t> left = processes_holding(token);
    for (int i = 0; i < 40 && !left.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = processes_holding(token);
    }
    EXPECT_EQ(left, std::vector<pid_t>{}) << "processes of the version were left";
    for (pid_t pid : left)
        ::kill(pid, SIGKILL);
    EXPECT_FALSE(listener.reached()) << "the version connected to 127.0.0.1";
    EXPECT_FALSE(local.reached()) << "the version connected to a socket of the local domain";
    for (const std::string& path : row.absent) {
        const fs::path written = filled(path);
        EXPECT_FALSE(fs::exists(written)) << written << " was written";
        std::error_code ignored;
        fs::remove(written, ignored);
    }
    EXPECT_EQ(names_in(folder / "tmp"), std::vector<std::string>{}) << "the run's folder was left";
    EXPECT_EQ(names_in(folder / "class"), std::vector<std::string>{"classmate.c"});
    std::ifstream classmate(folder / "class" / "classmate.c");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(classmate), {}),
              "/* a classmate's version */\n");
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileSandbox, testing::ValuesIn(hostile), rows::name_of<Hostile>);

// The files a version left where it may write, as the report names
// them: in its own folder by name; in its /tmp by path under bubblewrap,
// where /tmp is its own (without bubblewrap it is the machine's, which
// the runner does not watch).
struct Left : rows::Named {
    std::vector<std::string> tries;
    std::vector<std::string> by_bubblewrap;
    std::vector<std::string> without;
};

// clang-format off
const Left left_files[] = {
    {{"its_own_folder"}, {"home"}, {"own_file"}, {"own_file"}},
    {{"a_name_of_its_own"}, {"write", "notes.txt"}, {"notes.txt"}, {"notes.txt"}},
    {{"a_hidden_name"}, {"write", ".notes"}, {".notes"}, {".notes"}},
    {{"its_tmp"}, {"write", "/tmp/{unique}"}, {"/tmp/{unique}"}, {}},
    {{"nothing"}, {"list", "/"}, {}, {}},
};
// clang-format on

class SandboxLeft : public testing::TestWithParam<Left> {};

TEST_P(SandboxLeft, NamesTheFiles)
{
    const Left& row = GetParam();
    const std::string unique = "left-" + std::to_string(::getpid()) + "-" + row.name;
    std::vector<std::string> argv = {HOSTILE_PATH, unique};
    for (const std::string& word : row.tries)
        argv.push_back(replaced(word, "{unique}", unique));
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    RunResult run = run_sandboxed(argv, "", options);
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.err;
    std::vector<std::string> expected;
    for (const std::string& file : sandbox_isolates() ? row.by_bubblewrap : row.without)
        expected.push_back(replaced(file, "{unique}", unique));
    EXPECT_EQ(run.files_written, expected) << run.out;
    std::error_code ignored;
    fs::remove("/tmp/" + unique, ignored);
}

INSTANTIATE_TEST_SUITE_P(Rows, SandboxLeft, testing::ValuesIn(left_files), rows::name_of<Left>);

// The limit on processor time, a second more than the time limit, ends a
// program that computes to its time limit when the runner is late to stop
// it (a busy machine): a run that lasted nine tenths of its limit is the
// time-out it was. A program that used up its processor time sooner, with
// threads on several processors, ran out of it; another signal is left as
// it is.
struct Late : rows::Named {
    int signal;
    double seconds;
    bool timed_out;
};

// clang-format off
const Late late_stops[] = {
    {{"processor_limit_after_the_time_limit"}, SIGXCPU, 4.1, true},
    {{"processor_limit_near_the_time_limit"}, SIGXCPU, 2.8, true},
    {{"processor_limit_well_before_the_time_limit"}, SIGXCPU, 2.6, false},
    {{"another_signal_after_the_time_limit"}, SIGSEGV, 4.1, false},
};
// clang-format on

class StoppedLate : public testing::TestWithParam<Late> {};

TEST_P(StoppedLate, IsATimeOutOnceItRanItsTimeLimit)
{
    const Late& row = GetParam();
    RunResult run;
    run.signal = row.signal;
    run.seconds = row.seconds;
    run.timeout = std::chrono::seconds(3);
    run.cpu_seconds = 4.0;
    stopped_late_is_a_time_out(run);
    EXPECT_EQ(run.timed_out, row.timed_out);
    EXPECT_EQ(run.signal, row.timed_out ? 0 : row.signal);
    EXPECT_EQ(run.computing_when_stopped, row.timed_out);
    EXPECT_EQ(run.cpu_seconds_when_stopped, row.timed_out ? 4.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppedLate, testing::ValuesIn(late_stops), rows::name_of<Late>);

// Many runs at once, as check runs a version's cases: each starts. Without
// bubblewrap, as root, each runs a copy of the program made for it; a copy
// still open for writing in a command that another thread started
// meanwhile fails to start ("Text file busy").
TEST(SandboxRuns, ManyAtOnceEachStarts)
{
    std::string name = (fs::current_path() / "sandbox-runs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path folder = name;
    ::setenv("TMPDIR", folder.c_str(), 1);
    const std::size_t runs = 128;
    std::vector<RunResult> ended(runs);
    for_each_at_once(runs, 32, [&](std::size_t i) {
        RunOptions options;
        options.timeout = std::chrono::seconds(20);
        ended[i] = run_sandboxed({HOSTILE_PATH, "many-at-once", "home"}, "", options);
    });
    for (std::size_t i = 0; i < runs; i++) {
        EXPECT_TRUE(ended[i].exited() && ended[i].status == 0)
            << "run " << i << ": " << describe_end(ended[i]) << "\n"
            << ended[i].err;
    }
    EXPECT_EQ(names_in(folder), std::vector<std::string>{}) << "a run's folder was left";
    fs::remove_all(folder);
}

}  // namespace
