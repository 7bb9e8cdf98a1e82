/*
 * Cuts a run's output in two at the prompt, so that the typed input can stand between the parts,
 * and writes the result as HTML. transcript() makes the pieces and transcript_html() puts them out
 * in the order of a terminal session, leaving out the empty ones. Program text passes through
 * terminal_text(), which hands ordinary bytes on to html_escaped().
 */
#include "transcript.hpp"

#include <cstdio>

#include "words.hpp"

Transcript transcript(std::string_view prompt, std::string_view input, std::string_view output,
                      bool reads)
{
    if (input.empty())
        return {std::string(output), "", reads ? std::string(tr("[end of input at once]")) : "",
                ""};
    // An output shorter than the prompt also fails this test. Dropping the prompt puts all the
    // output after the input and keeps the last substr() below in range.
    if (output.substr(0, prompt.size()) != prompt)
        prompt = {};
    // With prompt "n: ", input "5\n" and output "n: 25\n" the pieces are "n: ", "5\n", no end
    // mark, and "25\n".
    return {std::string(prompt), std::string(input),
            input.back() == '\n' ? "" : std::string(tr("[end of input]")),
            std::string(output.substr(prompt.size()))};
}

std::string html_escaped(std::string_view text)
{
    std::string html;
    // Each byte is looked at once, so the "&" of a reference written here is not escaped again.
    for (char ch : text) {
        if (ch == '<')
            html += "&lt;";
        else if (ch == '>')
            html += "&gt;";
        else if (ch == '&')
            html += "&amp;";
        else if (ch == '"')
            html += "&quot;";
        else
            html += ch;
    }
    return html;
}

namespace {

// Program text in a transcript: every blank, tab and line end in a span of
// its own, so that the switch can make it visible; a CR is kept as a
// character reference, other control bytes are shown as \xNN.
std::string terminal_text(std::string_view text)
{
    std::string html;
    for (char ch : text) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control byte below.
        auto byte = static_cast<unsigned char>(ch);
        if (ch == ' ') {
            html += "<span class=\"vb\"> </span>";
        } else if (ch == '\n') {
            html += "<span class=\"vn\"></span>\n";
        } else if (ch == '\t') {
            html += "<span class=\"vt\">\t</span>";
        } else if (ch == '\r') {
            // An HTML parser turns a raw CR into a line feed; the reference keeps it a CR.
            html += "<span class=\"vr\">&#13;</span>";
        } else if (byte < 32 || byte == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            html += hex;
        } else {
            html += html_escaped(std::string_view(&ch, 1));
        }
    }
    return html;
}

}  // namespace

std::string transcript_html(std::string_view program, const Transcript& shown, int status,
                            std::string_view err)
{
    std::string html = "<pre class=\"terminal\" lang=\"hr\" tabindex=\"0\"><span class=\"cmd\">$ " +
                       html_escaped(program) + "</span>\n";
    if (!shown.before.empty())
        html += "<span class=\"out\">" + terminal_text(shown.before) + "</span>";
    if (!shown.typed.empty())
        html += "<kbd>" + terminal_text(shown.typed) + "</kbd>";
    if (!shown.end_of_input.empty()) {
        // After typed input the output goes on on a line of its own.
        html += "<span class=\"eof\">" + shown.end_of_input + "</span>" +
                (shown.typed.empty() ? "" : "\n");
    }
    if (!shown.after.empty())
        html += "<span class=\"out\">" + terminal_text(shown.after) + "</span>";
    html += "</pre>\n<p class=\"end\">" + fill(tr("exit status {}"), {std::to_string(status)}) +
            "</p>\n";
    if (!err.empty()) {
        html += "<p class=\"end\">" + std::string(tr("standard error:")) +
                "</p>\n<pre class=\"stderr\" lang=\"hr\">" + html_escaped(err) + "</pre>\n";
    }
    return html;
}
