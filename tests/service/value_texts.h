// SPDX-License-Identifier: GPL-3.0-or-later
// The texts every front end reads a value from, each with the value it gives or the message
// of its refusal: one table, checked against the service's reader and through veltrane-calc
// (and the page and the workbench where they take the value).
#pragma once

#include <string>
#include <variant>

#include "service/value_reading.h"

// Exactly one of value and message is set in a row. ValueReadingTest looks at value first: if it
// is set the text must be read, otherwise the refusal must carry this name and message.
struct ValueText {
    // Used as the parameterised test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* test;     // the row's name
    const char* name;     // the value's name, as veltrane-calc names its option
    const char* text;     // as typed
    // This may differ from the text: --far-end -1.2 gives -12000, since a percentage is held in
    // ppm, and hex registers come back in decimal.
    const char* value;    // the value read, written back canonically; nullptr when refused
    // Compared as a whole, so a changed word in the service's message needs the same change here.
    const char* message;  // the refusal's message; nullptr when read
};

// Many refusals sit right at an edge: 4294967296 is one more than 32 bits hold, and a fifth
// decimal of a percentage would be finer than 1 ppm.
inline constexpr ValueText kValueTexts[] = {
    {"Crystal", "--crystal", "1843200", "1843200", nullptr},
    {"CrystalZero", "--crystal", "0", nullptr,
     "'0' is not a whole decimal number from 1 to 4294967295"},
    {"CrystalBlank", "--crystal", " 9600", nullptr,
     "' 9600' is not a whole decimal number from 1 to 4294967295"},
    {"BoundAbove32Bits", "--max", "4294967296", nullptr,
     "'4294967296' is not a whole decimal number from 1 to 4294967295"},
    {"RateHex", "RATE", "0x10", nullptr,
     "'0x10' is not a whole decimal number from 1 to 4294967295"},
    {"ScaleDividing", "--scale", "-2", "-2", nullptr},
    {"ScaleZero", "--scale", "0", nullptr, "0 is not allowed, the clock scale must be nonzero"},
    {"ScalePlusSign", "--scale", "+1", nullptr,
     "'+1' is not a whole decimal number from -2147483648 to 2147483647"},
    {"Ppm", "--ppm", "20", "20", nullptr},
    {"PpmMinusZero", "--ppm", "-0", nullptr, "'-0' is not a whole number of ppm from 0 to 1000000"},
    {"FarEnd", "--far-end", "-1.2", "-12000", nullptr},
    {"FarEndFiveDecimals", "--far-end", "1.23456", nullptr,
     "'1.23456' is not a percentage from -10 to 10 (positive: the far end is faster) with at most "
     "4 decimals"},
    {"FarEndSampling", "--far-end-sampling", "4", "4", nullptr},
    {"FarEndSamplingAbove32", "--far-end-sampling", "33", nullptr,
     "'33' is not a receiver's oversampling, a whole number from 4 to 32"},
    {"Frame", "--frame", "9E1", "9E1", nullptr},
    {"FrameTenBits", "--frame", "10N1", nullptr,
     "'10N1' is not a frame format such as 8N1, 7E1, 8O2 or 8N1.5"},
    {"FarEndUart", "--far-end-uart", "16x,16000000", "16x,16000000", nullptr},
    {"FarEndUartKind", "--far-end-uart", "32x,16000000", nullptr,
     "'32x,16000000' is not KIND,CLOCK with KIND 16x, 8x, 16x-frac, osr or 950 and CLOCK a whole "
     "number of Hz from 1 to 4294967295"},
    {"RegistersHex", "--decode", "0x2,0xa,0xfa", "2,10,250", nullptr},
    {"RegistersDivisorZero", "--decode", "0,16,8", nullptr,
     "'0,16,8' has a value outside the registers: divisor 1 to 65535, times clock 4 to 16, "
     "prescaler 8 to 255, each decimal or 0x hex"},
    {"RegistersTwo", "--decode", "2,16", nullptr,
     "'2,16' is not D,T,P (divisor, times clock, prescaler)"},
    {"Preset", "--preset", "15M", "60000000,1,15000000", nullptr},
    {"PresetUnknown", "--preset", "20M", nullptr, "'20M' is not 15M or 18M"},
};

// The service's reader of the value named name: the value written canonically, or the refusal.
inline std::variant<std::string, ValueRefusal> ReadNamedValue(const std::string& name,
                                                              const std::string& text) {
    // The return type is spelled out because the two returns differ, a refusal and a string, and a
    // lambda cannot deduce one type from both.
    const auto written = [](const auto& read,
                            const auto& write) -> std::variant<std::string, ValueRefusal> {
        // This check must come first: the value is dereferenced below only when the read
        // succeeded.
        if (!read) {
            return read.refusal;
        }
        return write(*read.value);
    };
    // Generic, so that it serves the readers' different integer types; a negative value keeps its
    // minus sign.
    const auto number = [](auto value) { return std::to_string(value); };
    if (name == "--scale") {
        return written(ReadScaleValue(text), number);
    }
    if (name == "--ppm") {
        return written(ReadPpmValue(text), number);
    }
    if (name == "--far-end") {
        return written(ReadFarEndValue(text), number);
    }
    if (name == "--far-end-sampling") {
        return written(ReadFarEndSamplingValue(text), number);
    }
    if (name == "--frame") {
        // Writes the format's own name, so 9E1 must come back as 9E1.
        return written(ReadFrameValue(text), [](const FrameFormat& f) { return f.Name(); });
    }
    if (name == "--far-end-uart") {
        // Kind and clock are written in the order in which they are typed, so a readable text
        // comes back unchanged.
        return written(ReadFarEndUartValue(text), [](const FarEndUart& f) {
            return std::string(FarEndKindName(f.kind)) + "," + std::to_string(f.clock);
        });
    }
    if (name == "--decode") {
        // std::to_string promotes the byte-sized fields to int, so they are written as numbers:
        // 0xfa becomes 250.
        return written(ReadRegistersValue(text), [](const UartSettings& s) {
            return std::to_string(s.divisor) + "," + std::to_string(s.timesClock) + "," +
                   std::to_string(s.prescaler);
        });
    }
    if (name == "--preset") {
        // A preset stands for a whole configuration, so all three numbers are written: 15M gives
        // 60000000,1,15000000.
        return written(ReadPresetValue(text), [](const ClockConfig& c) {
            return std::to_string(c.crystalHz) + "," + std::to_string(c.clockScale) + "," +
                   std::to_string(c.maxBaud);
        });
    }
    // The remaining names, --crystal, --max and RATE, share one reader and one range, so the name
    // is passed along for the refusal. A new option without a branch above would also end up here
    // and be read as a rate.
    return written(ReadRateValue(name, text), number);
}
