// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_options.h"

#include "service/clock_config.h"

namespace {

// Each preset's values, from the one table: "15M: crystal 60000000, scale 1, bound 15000000; ...".
std::string PresetHelp() {
    std::string help;
    for (const ClockPreset& preset : kClockPresets) {
        const ClockConfig& c = preset.config;
        // The mark goes to a preset equal to a default-constructed ClockConfig, the same values
        // ReadConfig starts from, so it follows a change of those defaults by itself.
        help += (help.empty() ? "" : "; ") + std::string(preset.name) +
                (c == ClockConfig{} ? " (default)" : "") + ": crystal " +
                std::to_string(c.crystalHz) + ", scale " + std::to_string(c.clockScale) +
                ", bound " + std::to_string(c.maxBaud);
    }
    return help;
}

// The bool is bound by reference and set during the parse. With the override disabled --json=false
// is an error, so a flag that was given is also true; CheckedMode goes by count(), ReadRequest by
// the bool, and the two agree.
CLI::Option* Flag(CLI::App& app, OptionTexts& texts, Option id, const char* name,
                  const char* help) {
    return app.add_flag(name, texts.flags[id], help)->disable_flag_override();
}

}  // namespace

// Binds each option to a string, list or flag in t by reference, so t has to stay in place until
// app.parse() is done. The texts become values later, in ReadRequest, which asks count() on the
// handles returned here whether an option was given. Every entry of o has to be set, since
// CheckedMode goes through all of them.
OptionHandles DeclareOptions(CLI::App& app, OptionTexts& t) {
    OptionHandles o{};
    // type_name() replaces CLI11's own type word; make_option_opts prints it after the option's
    // name.
    o[kPreset] = app.add_option("--preset", t.preset, PresetHelp())->type_name("15M|18M");
    o[kCrystal] = app.add_option("--crystal", t.crystal, "crystal frequency in Hz, 1 to 4294967295")
                      ->type_name("HZ");
    o[kScale] =
        app.add_option("--scale", t.scale,
                       "clock scale: 1 or more multiplies the crystal, -1 or less divides it")
            ->type_name("SCALE");
    o[kMax] = app.add_option("--max", t.maxBaud, "highest rate considered, 1 to 4294967295")
                  ->type_name("BAUD");
    // Each mode takes both formats, but ReadRequest refuses them together.
    o[kJson] = Flag(app, t, kJson, "--json", "JSON Lines: one object per row, null for no value");
    o[kCsv] = Flag(app, t, kCsv, "--csv", "CSV (RFC 4180) with a header row");
    o[kSurvey] = Flag(app, t, kSurvey, "--survey",
                      "print the start-up survey of both settings algorithms and exit");
    o[kExhaustive] = Flag(app, t, kExhaustive, "--exhaustive",
                          "search every setting the registers allow: the closest one (or the "
                          "most margin with --rank margin), and the nearest reachable rates");
    // A flag with a default: --alternatives alone is 10, --alternatives=N is N, and the next
    // argument is never taken as its value ("--alternatives 115200" asks about 115200).
    o[kAlternatives] =
        app.add_flag("--alternatives{10}", t.alternatives,
                     "the N best settings of the exhaustive search for each rate (10 without =N)");
    o[kCoverage] = Flag(app, t, kCoverage, "--coverage",
                        "how many rates below a quarter of the clock each method reaches");
    // OptionTexts starts this one at 8N1, so ReadLink reads it without asking count().
    o[kFrame] = app.add_option("--frame", t.frame,
                               "frame format for the link margin: 8N1 (default), 7E1, "
                               "8O2, 8N1.5; parity N, E, O, M or S")
                    ->type_name("FRAME");
    o[kPpm] =
        app.add_option("--ppm", t.ppm, "this end's crystal tolerance in ppm, 0 to 1000000 (0)")
            ->type_name("N");
    o[kFarEnd] = app.add_option("--far-end", t.farEnd,
                                "the far end's rate error in percent, -10 to 10 (positive: faster)")
                     ->type_name("PCT");
    o[kFarEndSampling] = app.add_option("--far-end-sampling", t.farEndSampling,
                                        "the oversampling the --far-end receives at, 4 to 32 (16)")
                             ->type_name("N");
    // Alone it selects a mode; beside --table, --decode, --find-crystal, --timing, --exhaustive or
    // --alternatives it is an option of theirs. ReadLink refuses it together with --far-end.
    o[kFarEndUart] =
        app.add_option("--far-end-uart", t.farEndUart,
                       "the far end by its rate generator: 16x, 8x, 16x-frac, osr or 950 at "
                       "CLOCK Hz; this end is tuned to its real rate")
            ->type_name("KIND,CLOCK");
    // Starts as deviation, so ReadModeValues can compare the text even when the option is not
    // given.
    o[kRank] = app.add_option("--rank", t.rank,
                              "rank the exhaustive search by deviation (default) or margin")
                   ->type_name("deviation|margin");
    o[kTable] = Flag(app, t, kTable, "--table",
                     "the standard rates up to the bound, then each RATE: the window's answer "
                     "and the setting with the most margin, where it does better");
    o[kDecode] = app.add_option("--decode", t.decode,
                                "the rate that divisor D, times clock T and prescaler P produce "
                                "(decimal or 0x hex), the nearest standard rate and its margin")
                     ->type_name("D,T,P");
    o[kFindCrystal] = Flag(app, t, kFindCrystal, "--find-crystal",
                           "rank the crystal catalogue for each RATE (default: the standard rates "
                           "up to 921600) by the most margin, beside the window's search");
    o[kTiming] = Flag(app, t, kTiming, "--timing",
                      "where each receiver samples each bit of the frame, both ways, for the "
                      "setting the query gives (also with --exhaustive, --rank margin or "
                      "--far-end-uart)");
    // The limit 1000 is also an argument of ReadCountValue in ReadModeValues; the two have to
    // change together.
    o[kTop] =
        app.add_option("--top", t.top, "rows of --find-crystal, 1 to 1000 (10)")->type_name("N");
    // A vector, so it takes any number of arguments; - is kept as text and passed over when
    // ReadModeValues checks the rates.
    o[kRates] = app.add_option("RATE", t.rates, "desired baud rates, 1 to 4294967295, or -")
                    ->type_name("BAUD");
    // The pointers belong to app and end with it.
    return o;
}

// The clock options over the start-up configuration; refused outside the exact domain except
