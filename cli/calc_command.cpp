// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_modes.h"
#include "cli/calc_options.h"
#include "cli/calc_output.h"
#include "cli/rate_input.h"
#include "service/argument_text.h"
#include "service/rate_service.h"

namespace {

// How many unexpected arguments an error names; the rest are counted.
constexpr size_t kNamedExtras = 3;

// "The following argument was not expected: --bogus", or for many the first few and the count.
std::string ExtrasMessage(const std::vector<std::string>& extras) {
    if (extras.size() == 1) {
        return "The following argument was not expected: " + extras.front();
    }
    std::string message =
        "The following " + std::to_string(extras.size()) + " arguments were not expected:";
    for (size_t i = 0; i < extras.size() && i < kNamedExtras; ++i) {
        message += " " + extras[i];
    }
    return extras.size() > kNamedExtras ? message + " ..." : message;
}

// Reads the request and runs its mode; throws OutputLost when the output is lost.
int Calc(int argc, const char* const* argv, const CalcStreams& streams, CCalcOutput& out) {
    CLI::App app{std::string(), "veltrane-calc"};  // the description is the help's own
    CalcRequest request;
    try {
        request = ReadRequest(app, argc, argv);
    } catch (const CLI::Success& e) {  // --help and --version
        std::ostringstream text;
        const int status = app.exit(e, text, streams.err);
        out.Write(text.str());
        out.Flush();
        return status;
    } catch (const CLI::ExtrasError&) {
        streams.err << "veltrane-calc: " << EscapeControls(ExtrasMessage(app.remaining()))
                    << " (see --help)\n";
        return kBadUsage;
    } catch (const CLI::ParseError& e) {
        streams.err << "veltrane-calc: " << EscapeControls(e.what()) << " (see --help)\n";
        return kBadUsage;
    } catch (const UsageError& error) {
        streams.err << "veltrane-calc: " << error.message << '\n';
        return kBadUsage;
    }
    if (!CreateUart()) {
        streams.err << "veltrane-calc: out of memory\n";
        return kBadUsage;
    }
    const struct UartRelease {
        ~UartRelease() { DestroyUart(); }
    } release;
    // Long work tells how far it is on a terminal, after half a second.
    const auto started = std::chrono::steady_clock::now();
    const Progress progress = [&](size_t done, size_t total) {
        if (streams.errIsTerminal &&
            std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(500)) {
            streams.err << "\rveltrane-calc: " << done << " of " << total
                        << (done == total ? "\n" : "") << std::flush;
        }
    };
    CRateInput rates(request.rateArguments, streams, out);
    int status = kAllAccepted;
    try {
        status =
            RuleOf(request.mode).run({request, rates, out, streams.err, progress, streams.threads});
    } catch (
        const UsageError& error) {  // a bad rate on standard input, after the answers before it
        out.Flush();
        streams.err << "veltrane-calc: " << error.message << '\n';
        return kBadUsage;
    }
    out.Flush();
    return status;
}

}  // namespace

int RunCalc(int argc, const char* const* argv, const CalcStreams& streams) {
    CCalcOutput out(streams.out);
    try {
        return Calc(argc, argv, streams, out);
    } catch (const OutputLost& lost) {
        // A test bench that lost the output must not see success.
        streams.err << "veltrane-calc: write error"
                    << (lost.error != 0 ? std::string(": ") + std::strerror(lost.error)
                                        : std::string())
                    << '\n';
        return kWriteError;
    }
}
