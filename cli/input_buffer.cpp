// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_buffer.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

// Refills the buffer with one read once the reader has used up what it held, then returns the
// first new byte without taking it. A read of zero bytes is remembered, so later calls report the
// end without reading.
CInputBuffer::int_type CInputBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (m_ended) {
        return traits_type::eof();
    }
#if defined(_WIN32)
    const int read = _read(_fileno(m_file), m_buffer, static_cast<unsigned>(sizeof m_buffer));
#else
    ssize_t read = -1;
    // A read broken off by a signal is tried again, not reported.
    do {
        read = ::read(fileno(m_file), m_buffer, sizeof m_buffer);
    } while (read < 0 && errno == EINTR);
#endif
    if (read < 0) {
        throw std::system_error(errno, std::generic_category());
    }
    if (read == 0) {
        m_ended = true;
        return traits_type::eof();
    }
    setg(m_buffer, m_buffer, m_buffer + read);
    return traits_type::to_int_type(*gptr());
}
