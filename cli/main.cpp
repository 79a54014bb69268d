// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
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
#include "service/algorithm_survey.h"
#include "service/rate_service.h"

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

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Standard output is written byte for byte, as on every other system: a text-mode stream
    // would turn the CSV's "\r\n" into "\r\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    g_surveyThreads = AvailableCpus();
    CInputBuffer input(stdin);
    std::istream in(&input);
    return RunCalc(argc, argv, {in, IsTerminal(stdin), std::cout, std::cerr, IsTerminal(stderr)});
}
