// SPDX-License-Identifier: GPL-3.0-or-later
// Quoting command-line arguments in messages; reading them is service/value_reading.h.
#pragma once

#include <string>
#include <string_view>

// An argument as a message shows it: 'text', or $'...' with control characters and quotes
// escaped when it holds any ($'9600\n' stays on one line).
std::string QuoteArgument(std::string_view text);
// The same escapes for a whole message, without the quotes.
std::string EscapeControls(std::string_view text);
