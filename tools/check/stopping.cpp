#include "stopping.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include <pthread.h>

#include "process.hpp"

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

void stop_on_signals(const fs::path& folder)
{
    static sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([folder] {
        int signal = 0;
        sigwait(&signals, &signal);
        kill_running_commands();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        std::fprintf(stderr, "\ncheck: stopped\n");
        std::_Exit(128 + signal);
    }).detach();
}

void hold_if_stopped()
{
    while (commands_stopped())
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
