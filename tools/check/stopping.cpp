/*
 * Blocks the stop signals and leaves them to one detached thread, which takes them with sigwait.
 * That thread ends the commands, removes the folders and ends the process, while hold_if_stopped()
 * keeps its caller asleep. An ordinary end leaves the folder to TemporaryFolder's destructor.
 */
#include "stopping.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include <pthread.h>

#include "process.hpp"
#include "sandbox.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder()
{
    std::string name = (fs::temp_directory_path() / "check-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path = name;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

namespace {

// The signals that stop a tool.
const sigset_t& stop_signals()
{
    static const sigset_t signals = [] {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, signal);
        return set;
    }();
    return signals;
}

}  // namespace

void hold_stop_signals()
{
    pthread_sigmask(SIG_BLOCK, &stop_signals(), nullptr);
}

void stop_on_signals(const char* tool, int forwarded, const fs::path& folder)
{
    hold_stop_signals();
    // The folder is captured by copy, since the thread outlives this call.
    std::thread([tool, forwarded, folder] {
        const sigset_t& signals = stop_signals();
        int signal = 0;
        sigwait(&signals, &signal);
        // Commands end first: one still running could write into a folder being removed.
        kill_running_commands(forwarded);
        remove_sandbox_folders();
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
        std::fprintf(stderr, "\n%s: %s\n", tool, std::string(tr("stopped")).c_str());
        // _Exit runs no destructors, hence the removal above; SIGINT, 2, gives 130.
        std::_Exit(128 + signal);
    }).detach();
}

void hold_if_stopped()
{
    while (commands_stopped())
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
