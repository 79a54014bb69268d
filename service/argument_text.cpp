// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/argument_text.h"
#include "service/number_text.h"

#include <algorithm>

namespace {

// Makes raw text fit to stand on one line of a message: control characters become visible escapes,
// and long text is cut with its full size in bytes stated. ShownPart settles how much is kept by
// measuring the escaped width, and both QuoteArgument (one value) and EscapeControls (word by
// word) then escape only that part.
constexpr size_t kShownCharacters = kShownArgumentCharacters;

bool IsControl(char c) {
    // Where char is signed, a UTF-8 byte from 0x80 up is negative and would pass for a control
    // character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void AppendEscaped(std::string& out, char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    if (IsControl(c)) {
        out += "\\x" + HexText(static_cast<unsigned char>(c), 2);
        return;
    }
    out += c;
}

// The part of text a message shows: all of it, or its start up to about kShownCharacters once
// escaped, never cutting a UTF-8 character in two.
std::string_view ShownPart(std::string_view text) {
    size_t shown = 0;
    size_t width = 0;
    for (; shown < text.size(); ++shown) {
        std::string escaped;
        AppendEscaped(escaped, text[shown]);
        // The width counted is that after escaping: each newline takes two, so of a long run of
        // newlines 28 are kept.
        width += escaped.size();
        if (width > kShownCharacters) {
            break;
        }
    }
    // A continuation byte at the cut means its character began earlier, so the cut moves back to
    // the lead byte and drops that too. After 55 ASCII letters, a two-byte character overflows at
    // its second byte and the cut goes from 56 to 55.
    while (shown < text.size() && shown > 0 && IsUtf8Continuation(text[shown])) {
        --shown;
    }
    return text.substr(0, shown);
}

}  // namespace

std::string QuoteArgument(std::string_view text, bool more) {
    const std::string_view shown = ShownPart(text);
    bool plain = true;
    for (const char c : shown) {
        plain = plain && !IsControl(c) && c != '\'';
    }
    std::string quoted = plain ? "'" : "$'";
    for (const char c : shown) {
        // Inside $'...' a backslash starts an escape, so a literal one is doubled; the plain form
        // leaves it as it is.
        if (!plain && (c == '\'' || c == '\\')) {
            quoted += '\\';
            quoted += c;
        } else {
            AppendEscaped(quoted, c);
        }
    }
    if (more) {
        return quoted + "...' (more than " + std::to_string(text.size()) + " bytes)";
    }
    if (shown.size() == text.size()) {
        return quoted + "'";
    }
    return quoted + "...' (" + std::to_string(text.size()) + " bytes)";
}

std::string EscapeControls(std::string_view text) {
    std::string escaped;
    size_t at = 0;
    while (at < text.size()) {
        // Without a further space, find gives npos and min turns it into the end of the text. Two
        // spaces in a row give an empty word, so the spacing is kept.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const std::string_view shown = ShownPart(word);
        for (const char c : shown) {
            AppendEscaped(escaped, c);
        }
        if (shown.size() != word.size()) {
            escaped += "... (" + std::to_string(word.size()) + " bytes)";
        }
        if (end < text.size()) {
            escaped += ' ';
        }
        at = end + 1;
    }
    return escaped;
}
