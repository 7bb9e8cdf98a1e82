#include "transcript.hpp"

Transcript transcript(std::string_view prompt, std::string_view input, std::string_view output,
                      bool reads)
{
    if (input.empty())
        return {std::string(output), "", reads ? "[end of input at once]" : "", ""};
    if (output.substr(0, prompt.size()) != prompt)
        prompt = {};
    return {std::string(prompt), std::string(input), input.back() == '\n' ? "" : "[end of input]",
            std::string(output.substr(prompt.size()))};
}
