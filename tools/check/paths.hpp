// Paths of the machine left out of what a student reads.
#pragma once

#include <string>
#include <vector>

// The text with every occurrence of each prefix taken out: compilers and
// sanitizers name files by their absolute paths, which say nothing of the
// student's file and much of the machine.
inline std::string without_prefixes(std::string text, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes) {
        for (std::size_t at = text.find(prefix); at != std::string::npos;
             at = text.find(prefix, at))
            text.erase(at, prefix.size());
    }
    return text;
}
