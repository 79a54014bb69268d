// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_modes.h"

#include <iterator>
#include <string>

#include "cli/calc_runners.h"

namespace {

// One row per mode; the first that is selected wins, a second one is a conflict unless the
// first allows the option that selects it (--table, --exhaustive or --decode with
// --far-end-uart).
const ModeRule kModeRules[] = {
    {Mode::Survey, {kSurvey}, {kJson, kCsv}, RunSurveyMode},
    {Mode::Coverage, {kCoverage}, {kPreset, kCrystal, kScale, kMax, kJson, kCsv}, RunCoverageMode},
    {Mode::Table,
     {kTable},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kFarEndSampling,
      kFarEndUart, kRates},
     RunTableMode},
    {Mode::Decode,
     {kDecode},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kFarEndSampling,
      kFarEndUart},
     RunDecodeMode},
    {Mode::FindCrystal,
     {kFindCrystal},
     {kPreset, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kFarEndSampling, kFarEndUart, kTop,
      kRates},
     RunFindCrystalMode},
    // Before the modes whose setting it times.
    {Mode::Timing,
     {kTiming},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kFarEnd, kFarEndSampling, kFarEndUart,
      kExhaustive, kRank, kRates},
     RunTimingMode},
    {Mode::Exhaustive,
     {kExhaustive, kAlternatives},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kFarEndSampling,
      kFarEndUart, kRank, kRates},
     RunExhaustiveMode},
    // After the modes that take a far-end UART as one of their options.
    {Mode::Pair,
     {kFarEndUart},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kRates},
     RunPairMode},
    {Mode::Query, {}, {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kRates}, RunQueryMode},
};

// An option that selects the rule counts as allowed too, so --alternatives passes beside
// --exhaustive, both of the same row, without being listed in allows.
bool Allows(const ModeRule& rule, Option option) {
    for (const Option allowed : rule.allows) {
        if (allowed == option) {
            return true;
        }
    }
    for (const Option own : rule.selectedBy) {
        if (own == option) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Works in two passes: the first walks the table in order and settles on one row, the second holds
// every given option against that row. The order of the rows therefore decides which mode a pair
// of options means.
const ModeRule& CheckedMode(const OptionHandles& given) {
    const ModeRule* chosen = nullptr;
    const CLI::Option* chosenBy = nullptr;
    for (const ModeRule& rule : kModeRules) {
        for (const Option flag : rule.selectedBy) {
            if (given[flag]->count() == 0) {
                continue;
            }
            // With --timing --exhaustive the Timing row comes first and allows kExhaustive, so the
            // later row does not take over.
            if (chosen != nullptr && chosen != &rule && Allows(*chosen, flag)) {
                continue;
            }
            // With --table --decode, Table is chosen and does not allow kDecode: "--table: cannot
            // be combined with --decode".
            if (chosen != nullptr && chosen != &rule) {
                throw UsageError{chosenBy->get_name() + ": cannot be combined with " +
                                 given[flag]->get_name()};
            }
            // Reached by the first selecting flag, or by a second one of the same row; chosenBy
            // keeps the first, so messages name --exhaustive when --alternatives is given too.
            chosen = &rule;
            chosenBy = chosenBy != nullptr ? chosenBy : given[flag];
        }
    }
    // Without a selecting flag the last row is the default, so the Query row has to stay last.
    const ModeRule& rule = chosen != nullptr ? *chosen : kModeRules[std::size(kModeRules) - 1];
    // Needs a handle for each enumerator before kOptionCount; a null one would be dereferenced
    // here.
    for (size_t option = 0; option < kOptionCount; ++option) {
        if (given[option]->count() == 0 || Allows(rule, static_cast<Option>(option))) {
            continue;
        }
        const std::string name = given[option]->get_name();
        if (chosenBy != nullptr) {
            throw UsageError{chosenBy->get_name() + ": cannot be combined with " + name};
        }
        // Nothing selected a mode, so the message lists the flags of every row that takes the
        // option: "--top: only for --find-crystal".
        std::string modes;
        for (const ModeRule& other : kModeRules) {
            // The default row has no flag to name.
            if (!other.selectedBy.size() || !Allows(other, static_cast<Option>(option))) {
                continue;
            }
            for (const Option flag : other.selectedBy) {
                modes += modes.empty() ? "" : ", ";
                modes += given[flag]->get_name();
            }
        }
        throw UsageError{name + ": only for " + modes};
    }
    return rule;
}

const ModeRule& RuleOf(Mode mode) {
    for (const ModeRule& rule : kModeRules) {
        if (rule.mode == mode) {
            return rule;
        }
    }
    return kModeRules[std::size(kModeRules) - 1];
}
