// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded ahead of the C library (LD_PRELOAD): the close of standard output fails as on a file
// system that writes late and tells a lost write only there (EIO), once the descriptor is
// released, as Linux's close does even when it fails. Every write before it succeeds.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

extern "C" int close(int fd) {
    const long closed = syscall(SYS_close, fd);
    if (fd == STDOUT_FILENO && closed == 0) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(closed);
}
