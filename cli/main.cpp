// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cli/available_cpus.h"
#include "cli/calc_command.h"
#include "cli/input_buffer.h"
#include "cli/thread_placement.h"
#include "service/algorithm_survey.h"
#include "service/rate_service.h"
#include "service/thread_pool.h"

namespace {

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    // A console, not merely a character device: _isatty() takes NUL and serial ports for
    // terminals, so "veltrane-calc < NUL" would not read its empty input.
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
#else
    return isatty(fileno(stream)) == 1;
#endif
}

// Closes standard output, all of it written: a failure that only the close reports (a file
// system that writes late) is a write error too. The stream stays open, empty, for the exit.
int CloseOutput(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
#if defined(_WIN32)
    const bool closed = _close(_fileno(stdout)) == 0;
#else
    const bool closed = close(fileno(stdout)) == 0;
#endif
    if (flushed && closed) {
        return status;
    }
    std::fprintf(stderr, "veltrane-calc: write error: %s\n", std::strerror(errno));
    return kWriteError;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Standard output is written byte for byte, as on every other system: a text-mode stream
    // would turn the CSV's "\r\n" into "\r\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const uint32_t threads = AvailableCpus();
    g_surveyThreads = threads;  // the calculator's survey and coverage counts
    g_placeNewThread = SpreadNewThread;
    CInputBuffer input(stdin);
    std::istream in(&input);
    const int status = RunCalc(
        argc, argv, {in, IsTerminal(stdin), std::cout, std::cerr, IsTerminal(stderr), threads});
    return status == kAllAccepted || status == kSomeRefused ? CloseOutput(status) : status;
}
