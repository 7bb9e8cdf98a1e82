// The files of /proc/PID, read by the tests that look for the processes a
// tool left: a process may end while its file is read, and the read then
// fails (the C++ library's file buffer throws), which must not end the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// What the file holds, or as much as could be read before the process
// ended (nothing, usually).
inline std::string process_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // an exception of the buffer sets failbit here
    return text.str();
}
