// SPDX-License-Identifier: GPL-3.0-or-later
// One runner per mode of veltrane-calc: each answers its request, writing each answer as soon
// as it has it, and returns the exit status (kAllAccepted or kSomeRefused); a lost output
// throws OutputLost, a bad rate on standard input UsageError.
#pragma once

#include "cli/calc_request.h"

int RunQueryMode(const CalcRun& run);        // the calculator's query, as one Calculate
int RunSurveyMode(const CalcRun& run);       // --survey
int RunCoverageMode(const CalcRun& run);     // --coverage
int RunExhaustiveMode(const CalcRun& run);   // --exhaustive, --alternatives
int RunPairMode(const CalcRun& run);         // --far-end-uart on its own
int RunTableMode(const CalcRun& run);        // --table
int RunDecodeMode(const CalcRun& run);       // --decode
int RunFindCrystalMode(const CalcRun& run);  // --find-crystal
int RunTimingMode(const CalcRun& run);       // --timing
