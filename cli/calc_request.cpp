// SPDX-License-Identifier: GPL-3.0-or-later
// Every value of a command line read by the service's one reader (service/value_reading.h), in
// the order the options are told: the clock, the link, the mode's own values, the RATEs.
#include <string>

#include "cli/calc_help.h"
#include "cli/calc_modes.h"
#include "cli/calc_options.h"
#include "service/argument_text.h"
#include "service/value_reading.h"

namespace {

// The value read, or the refusal thrown as the line veltrane-calc prints: "--crystal: ...".
template <typename T>
T Take(const ValueRead<T>& read) {
    if (!read) {
        throw UsageError{read.refusal.name + ": " + read.refusal.message};
    }
    return *read.value;
}

// The clock options over the start-up configuration, checked for the mode's use of the clock:
// a decoding needs no more than a clock, and the crystal finder judges each crystal of its
// catalogue at its own clock.
ClockConfig ReadConfig(const OptionTexts& t, const OptionHandles& o, Mode mode) {
    ClockConfig config;
    if (o[kPreset]->count() != 0) {
        config = Take(ReadPresetValue(t.preset));
    }
    if (o[kCrystal]->count() != 0) {
        config.crystalHz = Take(ReadRateValue("--crystal", t.crystal));
    }
    if (o[kScale]->count() != 0) {
        config.clockScale = Take(ReadScaleValue(t.scale));
    }
    if (o[kMax]->count() != 0) {
        config.maxBaud = Take(ReadRateValue("--max", t.maxBaud));
    }
    if (mode == Mode::FindCrystal) {
        return config;
    }
    const ClockUse use = mode == Mode::Decode ? ClockUse::Decode : ClockUse::Search;
    if (const std::optional<ValueRefusal> refusal = CheckClockValue(config, use)) {
        throw UsageError{refusal->name + ": " + refusal->message};
    }
    return config;
}

// --frame, --ppm, --far-end, --far-end-sampling and --far-end-uart into the link conditions.
LinkConditions ReadLink(const OptionTexts& t, const OptionHandles& o) {
    LinkConditions link;
    link.frame = Take(ReadFrameValue(t.frame));
    if (o[kPpm]->count() != 0) {
        link.crystalPpm = Take(ReadPpmValue(t.ppm));
    }
    if (o[kFarEnd]->count() != 0) {
        link.farEndPpm = Take(ReadFarEndValue(t.farEnd));
        if (o[kFarEndUart]->count() != 0) {
            throw UsageError{"--far-end: cannot be combined with --far-end-uart"};
        }
    }
    if (o[kFarEndSampling]->count() != 0) {
        link.farEndSampling = Take(ReadFarEndSamplingValue(t.farEndSampling));
        if (o[kFarEnd]->count() == 0) {
            throw UsageError{"--far-end-sampling: only with --far-end"};
        }
    }
    if (o[kFarEndUart]->count() != 0) {
        link.farEndUart = Take(ReadFarEndUartValue(t.farEndUart));
    }
    return link;
}

// Every value of the mode, read and checked.
void ReadModeValues(const OptionTexts& t, const OptionHandles& o, CalcRequest& request) {
    if (o[kAlternatives]->count() != 0) {
        request.alternatives = Take(ReadCountValue("--alternatives", t.alternatives, 100000));
    }
    request.best = t.flags[kExhaustive];
    request.link = ReadLink(t, o);
    if (t.rank != "deviation" && t.rank != "margin") {
        throw UsageError{"--rank: " + QuoteArgument(t.rank) + " is not deviation or margin"};
    }
    request.rankByMargin = t.rank == "margin";
    if (o[kTop]->count() != 0) {
        request.top = Take(ReadCountValue("--top", t.top, 1000));
    }
    if (request.format == Format::Csv && request.best && request.alternatives != 0) {
        throw UsageError{"--csv: cannot show --exhaustive and --alternatives in one table"};
    }
    if (request.mode == Mode::Decode) {
        request.decode = Take(ReadRegistersValue(t.decode));
    }
    if (request.mode == Mode::Survey || request.mode == Mode::Coverage ||
        request.mode == Mode::Decode) {
        return;
    }
    // The RATE arguments are checked now, before any answer; standard input as it is read.
    for (const std::string& text : t.rates) {
        if (text != "-") {
            Take(ReadRateValue("RATE", text));
        }
    }
    request.rateArguments = t.rates;
}

}  // namespace

CalcRequest ReadRequest(CLI::App& app, int argc, const char* const* argv) {
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    OptionTexts texts;
    const OptionHandles given = DeclareOptions(app, texts);
    DescribeHelp(app);
    app.parse(argc, argv);

    CalcRequest request;
    request.mode = CheckedMode(given).mode;
    if (texts.flags[kCsv] && texts.flags[kJson]) {
        throw UsageError{"--csv: cannot be combined with --json"};
    }
    request.format = texts.flags[kJson]  ? Format::Json
                     : texts.flags[kCsv] ? Format::Csv
                                         : Format::Text;
    if (request.mode != Mode::Survey) {
        request.config = ReadConfig(texts, given, request.mode);
    }
    ReadModeValues(texts, given, request);
    return request;
}
