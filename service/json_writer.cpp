// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/json_writer.h"

#include "service/number_text.h"

// m_comma is true only right after a finished value, so one flag serves any nesting depth: an
// opening bracket or a key leaves it false.
void CJsonWriter::Separate() {
    if (m_comma) {
        m_text += ',';
    }
    m_comma = false;
}

CJsonWriter& CJsonWriter::BeginObject() {
    Separate();
    m_text += '{';
    return *this;
}

// No Separate here, or {"D":9} would get a comma before its brace; the closed object then counts
// as a finished value.
CJsonWriter& CJsonWriter::EndObject() {
    m_text += '}';
    m_comma = true;
    return *this;
}

CJsonWriter& CJsonWriter::BeginArray() {
    Separate();
    m_text += '[';
    return *this;
}

CJsonWriter& CJsonWriter::EndArray() {
    m_text += ']';
    m_comma = true;
    return *this;
}

CJsonWriter& CJsonWriter::Key(std::string_view key) {
    String(key);
    m_text += ':';
    // String has just set the flag; left set, the member would come out as "D":,9.
    m_comma = false;
    return *this;
}

CJsonWriter& CJsonWriter::String(std::string_view text) {
    Separate();
    m_text += '"';
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and be escaped as a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_text += '\\';
            m_text += c;
        } else if (byte < 0x20) {
            m_text += "\\u" + HexText(byte, 4);
        } else {
            m_text += c;
        }
    }
    m_text += '"';
    m_comma = true;
    return *this;
}

// Adds no quotes or escapes, so text must already be a valid JSON token.
CJsonWriter& CJsonWriter::Literal(std::string_view text) {
    Separate();
    m_text += text;
    m_comma = true;
    return *this;
}

CJsonWriter& CJsonWriter::Whole(uint64_t value) {
    return Literal(WholeText(value));
}

CJsonWriter& CJsonWriter::Number(std::string_view text) {
    return Literal(text);
}

CJsonWriter& CJsonWriter::Boolean(bool value) {
    return Literal(value ? "true" : "false");
}

CJsonWriter& CJsonWriter::Null() {
    return Literal("null");
}
