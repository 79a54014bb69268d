// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_help.h"

#include <memory>

#include "resources/version_notice.h"

namespace {

constexpr size_t kHelpWidth = 80;
// Where the options' texts start: two spaces after the longest "  --rank deviation|margin".
constexpr size_t kOptionColumn = 27;

constexpr char kUsage[] =
    "Usage: veltrane-calc [OPTION]... [RATE]...\n"
    "Baud-rate registers of a 950-type UART: divisor, times clock and prescaler for\n"
    "each desired RATE, or the nearest reachable rates.\n"
    "\n"
    "A RATE is a desired baud rate, 1 to 4294967295, or - for the rates on standard\n"
    "input.\n";

class CCalcFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        return kUsage + make_groups(app, mode) + "\n" + make_footer(app);
    }
    // "-h, --help" as GNU writes it; --alternatives takes its value only after =.
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (option->get_name() == "--alternatives") {
            return "--alternatives[=N]";
        }
        std::string name = CLI::Formatter::make_option_name(option, positional);
        for (size_t comma = name.find(','); comma != std::string::npos;
             comma = name.find(',', comma + 2)) {
            name.insert(comma + 1, " ");
        }
        return name;
    }
    // Each option with the name of its value, nothing else.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string type = option->get_type_name();
        return type.empty() ? std::string() : " " + type;
    }
    std::string make_option_desc(const CLI::Option* option) const override {
        return WrapText(option->get_description(), kHelpWidth - kOptionColumn);
    }
};

}  // namespace

void DescribeHelp(CLI::App& app, const std::string& footer) {
    app.footer(footer);
    app.formatter(std::make_shared<CCalcFormatter>());
    app.get_formatter()->column_width(kOptionColumn);
    app.set_help_flag("-h,--help", "display this help and exit");
    app.set_version_flag("--version",
                         std::string("veltrane-calc ") + VELTRANE_VERSION + "\n" + kVersionNotice,
                         "output version information and exit");
}

std::string WrapText(const std::string& text, size_t width) {
    std::string wrapped;
    size_t lineStart = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const bool first = wrapped.size() == lineStart;
        if (!first && wrapped.size() - lineStart + 1 + (end - at) > width) {
            wrapped += '\n';
            lineStart = wrapped.size();
        } else if (!first) {
            wrapped += ' ';
        }
        wrapped.append(text, at, end - at);
        at = end + 1;
    }
    return wrapped;
}
