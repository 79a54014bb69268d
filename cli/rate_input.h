// SPDX-License-Identifier: GPL-3.0-or-later
// The desired rates of a command line, one at a time as a mode asks for them: the RATE
// arguments in their order, and standard input where - stands among them (or when there is
// no RATE and standard input is not a terminal), read as it arrives. Nothing is read ahead
// of the rate asked for, and a token is refused as soon as it is longer than any value is
// written, so that memory stays the same however long the input.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "cli/calc_command.h"
#include "cli/calc_output.h"

class CRateInput {
public:
    // Before it waits for standard input, out is flushed: the answers so far are handed on.
    CRateInput(const std::vector<std::string>& arguments, const CalcStreams& streams,
               CCalcOutput& out);
    // The next rate, or false at the end; throws UsageError for a bad one or a failed read.
    bool Next(uint32_t& rate);
    // Throws the "no desired rate" UsageError when Next has given no rate at all.
    void RequireSome() const;
    // Whether any rate was given: a RATE argument, or standard input to read.
    bool Given() const { return !m_arguments.empty() || m_readsInput; }

private:
    bool NextFromInput(uint32_t& rate);
    int Peek();  // the next character of standard input, or EOF

    const std::vector<std::string>& m_arguments;
    std::istream& m_in;
    CCalcOutput& m_out;
    size_t m_next = 0;          // the next argument
    bool m_readsInput = false;  // standard input is read, now or later
    bool m_inInput = false;     // reading it now, for a - or for no argument
    uint64_t m_line = 1;        // of standard input
    uint64_t m_given = 0;       // rates given so far
};
