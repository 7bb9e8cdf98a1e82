#include "transcript.hpp"

Transcript transcript(std::string_view prompt, std::string_view input, std::string_view output)
{
    if (input.empty())
        return {std::string(output), "", ""};
    if (output.substr(0, prompt.size()) != prompt)
        prompt = {};
    return {std::string(prompt), std::string(input), std::string(output.substr(prompt.size()))};
}
