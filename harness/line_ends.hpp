// Line ends of another platform.
#pragma once

#include <string>
#include <string_view>

// The text with every CR LF (Windows' line end) read as LF.
inline std::string with_lf_line_ends(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); i++) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    }
    return plain;
}
