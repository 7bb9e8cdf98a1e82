// The processes of /proc and their files, read by the tests that look for
// the processes a tool left: a process may end while its file is read, and
// the read then fails (the C++ library's file buffer throws), which must
// not end the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What the file holds, or as much as could be read before the process
// ended (nothing, usually).
inline std::string process_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // an exception of the buffer sets failbit here
    return text.str();
}

// The folders of the processes running now, /proc/PID.
inline std::vector<std::filesystem::path> process_folders()
{
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos)
            folders.push_back(entry.path());
    }
    return folders;
}
