// veltrane-calc: the calculator window's rate query and start-up survey on the command line.
//
//   veltrane-calc [--preset 15M|18M] [--crystal HZ] [--scale N] [--max BAUD] [--json] RATE...
//   veltrane-calc --survey
#pragma once

#include <ostream>

inline constexpr int kAllAccepted = 0;
inline constexpr int kSomeRefused = 1;
inline constexpr int kBadUsage = 2;

// Runs the tool on its arguments (argv[0] the program), printing results to out and errors to
// err; returns the exit status: 0 when every rate was accepted, 1 when one was refused, 2 for
// bad usage or a bad value (then nothing is printed to out).
int RunCalc(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
