// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text written value by value: the one writer of every JSON the program writes (the
// reports' JSON Lines, the far end's object, the ranked settings inside a rate's object). It
// places the commas and quotes and escapes the strings; the caller gives keys and values in
// order. Numbers come as whole numbers or as text already written by service/number_text.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CJsonWriter {
public:
    CJsonWriter& BeginObject();
    CJsonWriter& EndObject();
    CJsonWriter& BeginArray();
    CJsonWriter& EndArray();
    // A member's key; its value follows.
    CJsonWriter& Key(std::string_view key);
    CJsonWriter& String(std::string_view text);
    CJsonWriter& Whole(uint64_t value);
    // A number already written as decimal text ("-0.259740").
    CJsonWriter& Number(std::string_view text);
    CJsonWriter& Boolean(bool value);
    CJsonWriter& Null();

    const std::string& Text() const { return m_text; }

private:
    // A comma before a value or key that follows another in its object or array.
    void Separate();
    // A number, true, false or null.
    CJsonWriter& Literal(std::string_view text);

    std::string m_text;
    bool m_comma = false;
};
