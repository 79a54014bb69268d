// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc: the calculator window's rate query, the exhaustive search and the start-up
// survey on the command line.
//
//   veltrane-calc [--preset 15M|18M] [--crystal HZ] [--scale SCALE] [--max BAUD] [--json]
//                 [--exhaustive] [--alternatives[=N] [--rank margin]] [--frame FRAME]
//                 [--ppm N] [--far-end PCT] [RATE... | -]
//   veltrane-calc --coverage [--preset 15M|18M] [--crystal HZ] [--scale SCALE] [--json]
//   veltrane-calc --table [RATE...] | --decode D,T,P | --find-crystal [--top N] [RATE...]
//                 (with the clock options, --frame, --ppm, --far-end, --json or --csv;
//                 --table and --find-crystal also with --far-end-uart)
//   veltrane-calc --far-end-uart KIND,CLOCK [clock options] [--frame FRAME] [--ppm N] [RATE...]
//   veltrane-calc --timing [--exhaustive] [--rank margin] [clock options] [--frame FRAME]
//                 [--far-end PCT | --far-end-uart KIND,CLOCK] [--json | --csv] [RATE...]
//   veltrane-calc --survey
//
// Without RATE and with a standard input that is not a terminal, or with - as a RATE, the
// rates are read from standard input, separated by white space.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

inline constexpr int kAllAccepted = 0;
inline constexpr int kSomeRefused = 1;
inline constexpr int kBadUsage = 2;
inline constexpr int kWriteError = 3;

struct CalcStreams {
    std::istream& in;
    bool inIsTerminal;  // no rates are read from a terminal unless - asks for them
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // long work shows its progress there
    uint32_t threads = 1;        // long work beyond the calculator shares itself out over these
};

// Runs the tool on its arguments (argv[0] the program) and returns the exit status: 0 when
// every rate was accepted, 1 when one was refused, 2 for bad usage or a bad value (then
// nothing is written to out), 3 when out could not be written.
int RunCalc(int argc, const char* const* argv, const CalcStreams& streams);
