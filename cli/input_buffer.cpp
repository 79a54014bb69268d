// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_buffer.h"

#include <cerrno>
#include <system_error>

CInputBuffer::int_type CInputBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    const size_t read = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
    if (read == 0) {
        if (std::ferror(m_file) != 0) {
            throw std::system_error(errno, std::generic_category());
        }
        return traits_type::eof();
    }
    setg(m_buffer, m_buffer, m_buffer + read);
    return traits_type::to_int_type(*gptr());
}
