// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_text.h"

#include <cstdio>

namespace {

bool IsControl(char c) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and pass as
    // below 0x20, so UTF-8 text would be escaped.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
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
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += hex;
        return;
    }
    out += c;
}

}  // namespace

// Text with a control byte or a single quote takes the shell's $'...' form, since plain single
// quotes can hold no quote: it's becomes $'it\'s'. Empty text gives ''.
std::string QuoteArgument(std::string_view text) {
    bool plain = true;
    for (const char c : text) {
        plain = plain && !IsControl(c) && c != '\'';
    }
    if (plain) {
        return "'" + std::string(text) + "'";
    }
    std::string quoted = "$'";
    for (const char c : text) {
        // Backslashes are doubled only here, because $'...' interprets them while plain single
        // quotes keep them literal.
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else {
            AppendEscaped(quoted, c);
        }
    }
    return quoted + "'";
}

// Quotes and backslashes pass through unchanged, unlike in QuoteArgument.
std::string EscapeControls(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        AppendEscaped(escaped, c);
    }
    return escaped;
}
