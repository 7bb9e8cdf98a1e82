#include "build_cache.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stands for check's temporary folder in what is kept.
const std::string folder_mark = "\x01folder\x01";

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return text;
    // The search goes on after the inserted text, so a to that contains from is not replaced
    // again: a to aa in aXa gives aaXaa.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name of an entry: FNV-1a of the command (with the folder marked),
// the compiler's size and time, and the files it reads.
std::string key_of(const std::vector<std::string>& argv, const std::vector<fs::path>& inputs,
                   const std::string& folder)
{
    std::string text;
    // The zero byte ends each word, so the words ab, c and a, bc give different texts to hash.
    for (const std::string& word : argv)
        text += replaced(word, folder, folder_mark) + '\0';
    std::error_code ignored;
    text += std::to_string(fs::file_size(argv.at(0), ignored)) + '\0';
    text += std::to_string(fs::last_write_time(argv.at(0), ignored).time_since_epoch().count());
    for (const fs::path& input : inputs) {
        text += '\0';
        text += contents(input);
    }
    std::uint64_t hash = 14695981039346656037ULL;
    for (char ch : text)
        hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
    std::ostringstream key;
    key << std::hex << hash;
    return key.str();
}

}  // namespace

RunResult compile_once(const std::vector<std::string>& argv, const std::vector<fs::path>& inputs,
                       const fs::path& executable, const RunOptions& options)
{
    const char* cache = std::getenv("CHECK_BUILD_CACHE");
    if (cache == nullptr || *cache == '\0')
        return run_command(argv, "", options);
    const std::string folder = executable.parent_path().string();
    const fs::path entry = fs::path(cache) / key_of(argv, inputs, folder);
    std::error_code ignored;
    if (fs::exists(entry / "status")) {
        RunResult kept;
        kept.status = std::stoi(contents(entry / "status"));
        kept.out = replaced(contents(entry / "messages"), folder_mark, folder);
        // Copied with descriptors closed on exec: the other build, made
        // at the same time in another thread, starts the compiler
        // meanwhile, which must not keep the copy open for writing.
        if (kept.status == 0) {
            fs::remove(executable, ignored);
            copy_for_running((entry / "program").string(), executable.string());
        }
        return kept;
    }
    RunResult run = run_command(argv, "", options);
    if (!run.exited())
        return run;
    // Written aside, then renamed: another check may be keeping the same.
    std::ostringstream aside;
    aside << entry.string() << ".writing." << ::getpid() << "." << std::this_thread::get_id();
    fs::create_directories(aside.str());
    std::ofstream(fs::path(aside.str()) / "messages", std::ios::binary)
        << replaced(run.out + run.err, folder, folder_mark);
    if (run.status == 0)
        copy_for_running(executable.string(), (fs::path(aside.str()) / "program").string());
    std::ofstream(fs::path(aside.str()) / "status") << run.status;
    fs::rename(aside.str(), entry, ignored);
    fs::remove_all(aside.str(), ignored);
    return run;
}
