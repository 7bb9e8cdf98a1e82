#include "templates.hpp"

#include <functional>
#include <map>
#include <mutex>

#include "files.hpp"

std::string fill(std::string_view name, const Fields& fields)
{
    // Read once each, by the first page that needs it; pages are written
    // several at a time.
    static std::mutex reading;
    static std::map<std::string, std::string, std::less<>> templates;
    const std::string* text = nullptr;
    {
        std::lock_guard<std::mutex> lock(reading);
        auto found = templates.find(name);
        if (found == templates.end()) {
            std::string path =
                std::string(GALLERY_SOURCES) + "/templates/" + std::string(name) + ".html";
            found = templates.emplace(std::string(name), read_file(path)).first;
        }
        text = &found->second;
    }
    // In the language in use, which the writer changes between its rounds.
    return fill_text(translated(*text), fields);
}
