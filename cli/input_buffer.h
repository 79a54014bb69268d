// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input for a std::istream, read as it arrives, that tells a failed read from the end
// of the input: std::cin reports both as the end, so "veltrane-calc - < /" would read no rates
// and say so. Each read takes what is there (a line typed on a terminal, what a pipe holds)
// instead of waiting for a full buffer, and the end is taken once: on a terminal one Ctrl-D
// ends the input.
#pragma once

#include <cstdio>
#include <streambuf>

class CInputBuffer final : public std::streambuf {
public:
    explicit CInputBuffer(std::FILE* file) : m_file(file) {}

protected:
    // Throws std::system_error with the reason when the read fails; an istream whose
    // exceptions() hold badbit passes it on.
    int_type underflow() override;

private:
    std::FILE* m_file;
    bool m_ended = false;
    char m_buffer[65536];
};
