// SPDX-License-Identifier: GPL-3.0-or-later
// Quoting a value's text in messages, as every front end quotes it; reading values is
// service/value_reading.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// An argument as a message shows it: 'text', or $'...' with control characters and quotes
// escaped when it holds any ($'9600\n' stays on one line). One longer than about 56
// characters is cut there and its length said: '99999...' (10485760 bytes). With more, text is
// only the start of a longer one, which is said so: '99999...' (more than 56 bytes).
std::string QuoteArgument(std::string_view text, bool more = false);
// How many characters a message shows of an argument at most.
inline constexpr size_t kShownArgumentCharacters = 56;
// The same escapes for a whole message, without the quotes, each long word cut the same way.
std::string EscapeControls(std::string_view text);
