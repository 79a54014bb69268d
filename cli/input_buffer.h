// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input for a std::istream that tells a failed read from the end of the input: std::cin
// reports both as the end, so "veltrane-calc - < /" would read no rates and say so.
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
    char m_buffer[65536];
};
