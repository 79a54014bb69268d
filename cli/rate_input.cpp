// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/rate_input.h"

#include <system_error>

#include "cli/calc_request.h"
#include "service/argument_text.h"
#include "service/value_reading.h"

namespace {

// The longest text of a value: longer tokens are refused before their end is read.
constexpr size_t kLongestToken = kShownArgumentCharacters;

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// where follows the quoted text directly in the message, so it is either empty, as for an
// argument, or starts with a space.
uint32_t ReadRate(const std::string& text, const std::string& where) {
    const ValueRead<uint32_t> rate = ReadRateValue("RATE", text);
    if (!rate) {
        throw UsageError{"RATE: " + QuoteArgument(text) + where + " is not " + kRateValues};
    }
    return *rate.value;
}

}  // namespace

// The arguments, the stream and the output are held by reference and must outlive this object.
// m_readsInput stays set after the input has ended, because RequireSome chooses its message by it.
CRateInput::CRateInput(const std::vector<std::string>& arguments, const CalcStreams& streams,
                       CCalcOutput& out)
    : m_arguments(arguments), m_in(streams.in), m_out(out) {
    m_inInput = arguments.empty() && !streams.inIsTerminal;
    m_readsInput = m_inInput;
    for (const std::string& argument : arguments) {
        m_readsInput = m_readsInput || argument == "-";
    }
}

// Switches between two sources: while m_inInput is set the input supplies the rates, and at its
// end the arguments go on from m_next. "9600 - 300" gives 9600, then the rates of the input, then
// 300.
bool CRateInput::Next(uint32_t& rate) {
    for (;;) {
        if (m_inInput) {
            if (NextFromInput(rate)) {
                ++m_given;
                return true;
            }
            m_inInput = false;
        }
        if (m_next >= m_arguments.size()) {
            return false;
        }
        const std::string& argument = m_arguments[m_next++];
        if (argument == "-") {
            m_inInput = true;
            continue;
        }
        rate = ReadRate(argument, "");
        ++m_given;
        return true;
    }
}

void CRateInput::RequireSome() const {
    if (m_given == 0) {
        throw UsageError{m_readsInput ? "RATE: no desired rate on standard input"
                                      : "RATE: at least one desired rate is required (see --help)"};
    }
}

int CRateInput::Peek() {
    std::streambuf& input = *m_in.rdbuf();
    try {
        // in_avail is positive while buffered bytes remain, so the flush comes before a refill and
        // not for each character.
        if (input.in_avail() <= 0) {
            m_out.Flush();  // the answers so far are handed on before the wait
        }
        return input.sgetc();  // a byte as unsigned char, or EOF
    } catch (const std::system_error& error) {
        throw UsageError{"standard input: read error: " + error.code().message()};
    }
}

bool CRateInput::NextFromInput(uint32_t& rate) {
    int c = Peek();
    for (; c != EOF && IsBlank(c); c = Peek()) {
        // Newlines are counted as they are taken. The one that ends a token is left for the next
        // call, so an error names the line the token stands on.
        m_line += c == '\n' ? 1 : 0;
        m_in.rdbuf()->sbumpc();
    }
    if (c == EOF) {
        return false;
    }
    std::string token;
    for (; c != EOF && !IsBlank(c); c = Peek()) {
        // Tested before the character is added: a token of exactly kLongestToken characters is
        // still read, and one more refuses it.
        if (token.size() == kLongestToken) {
            throw UsageError{"RATE: " + QuoteArgument(token, true) + " on line " +
                             std::to_string(m_line) + " of standard input is not " + kRateValues};
        }
        token += static_cast<char>(c);
        m_in.rdbuf()->sbumpc();
    }
    rate = ReadRate(token, " on line " + std::to_string(m_line) + " of standard input");
    return true;
}
