// SPDX-License-Identifier: GPL-3.0-or-later
// One runner per mode of veltrane-calc: each answers its request, writing each answer as soon
// as it has it, and returns the exit status (kAllAccepted or kSomeRefused); a lost output
// throws OutputLost, a bad rate on standard input UsageError.
#pragma once

#include <utility>

#include "cli/calc_request.h"
#include "service/reports.h"

// A report as the runners write it: in JSON with the sampling of a far end given as a
// percentage (WithFarEndSampling).
inline Report Stated(Report report, const CalcRequest& request) {
    return request.format == Format::Json ? WithFarEndSampling(std::move(report), request.link)
                                          : report;
}

int RunQueryMode(const CalcRun& run);        // the calculator's query, as one Calculate
int RunSurveyMode(const CalcRun& run);       // --survey
int RunCoverageMode(const CalcRun& run);     // --coverage
int RunExhaustiveMode(const CalcRun& run);   // --exhaustive, --alternatives
int RunPairMode(const CalcRun& run);         // --far-end-uart on its own
int RunTableMode(const CalcRun& run);        // --table
int RunDecodeMode(const CalcRun& run);       // --decode
int RunFindCrystalMode(const CalcRun& run);  // --find-crystal
int RunTimingMode(const CalcRun& run);       // --timing
