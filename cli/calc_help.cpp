// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_help.h"

#include <memory>

#include "resources/version_notice.h"

namespace {

// Builds the text of --help and --version and hangs it on the CLI11 app. DescribeHelp installs the
// footer, a formatter and the two flags; the formatter then puts the page together from the usage
// text, the option groups and the footer. Its overrides shape an option's name, value name and
// description, the description through WrapText. The usage and footer texts carry their own line
// breaks, so an edit there has to keep to the width by hand.
constexpr size_t kHelpWidth = 80;
// Where the options' texts start: two spaces after the longest "  --rank deviation|margin".
constexpr size_t kOptionColumn = 27;

// Goes ahead of the options as it stands. It also does the work of the app's description, which is
// left empty, and explains RATE, since make_groups lists only options with a dashed name.
constexpr char kUsage[] =
    "Usage: veltrane-calc [OPTION]... [RATE]...\n"
    "Baud-rate registers of a 950-type UART: divisor, times clock and prescaler for\n"
    "each desired RATE, or the nearest reachable rates.\n"
    "\n"
    "A RATE is a desired baud rate, 1 to 4294967295, or - for the rates on standard\n"
    "input.\n";

// After the options: what the answers mean, the input, the exit status, examples.
constexpr char kFooter[] = R"(Exact rates:
  Beyond the plain query (--exhaustive, --alternatives, --coverage, --table,
  --decode, --find-crystal) a setting's rate is the exact clock x 8 / (divisor x
  times clock x prescaler), not truncated: it decides the one-percent window,
  the deviation and the margin, and is shown with two decimals when it is not
  whole.

Will the link work:
  A frame is a start bit, the data bits, an optional parity bit and stop bits;
  L = 1 + data + parity + 1 bits up to the first stop bit, the last sample. A
  receiver at oversampling t sees the start edge up to 1/t bit late and samples
  each bit at its centre, so it takes a sender up to H = L / (L - 1/2 + 1/t)
  times its own rate: 4.575 % at t = 16 and 8N1, 3.896 % at 8, 2.564 % at 4.
  This end's rate is the exact produced one, moved by --ppm to the worse side.
  Far end unknown: each end may be off by sqrt(H): ok while this end's rate over
  the desired (or the inverse) is at most H^(1/4), tight up to H^(1/2), fails
  beyond. Far end known (--far-end PCT, signed, positive when it is faster):
  ok while this end over the far end (and the inverse) is at most H^(1/2),
  tight up to H, fails beyond, each direction by its receiver's oversampling;
  the --far-end receives at --far-end-sampling N (16), given in JSON.
  The margin is how far this end's rate may still move, in percent of the
  desired rate, before it fails; the best setting for the link (--table,
  --find-crystal, --rank margin) has the most.

Frame timing (--timing):
  For each RATE the setting the query gives (the calculator's; with
  --exhaustive the exhaustive search's, with --rank margin or --far-end-uart the
  best for the link), then both ways, there (received at the far end) and here,
  a row per sampled bit: where the receiver samples it inside the sender's bit
  cell, 0 the cell's start and 1 its end, for the start edge seen at once
  (earliest) and 1/t bit late (latest); (k + 1/2 + e) q - k for bit k, q the
  sender's rate over the receiver's. The edge column is the distance to the
  nearer cell edge in percent of a bit, negative where a sample leaves its cell;
  the nearest bit is marked. The far end unknown, it is at the desired rate
  and receives at this end's times clock.

Far-end UART (--far-end-uart KIND,CLOCK):
  16x       clock / (16 D), D 1 to 65535, receives at 16
  8x        clock / (8 D), D 1 to 65535, receives at 8
  16x-frac  clock / (16 (D + F/16)), D 1 to 65535, F 0 to 15, receives at 16
  osr       clock / (OSR x SBR), OSR 4 to 32, SBR 1 to 8191, receives at OSR
  950       a 950-type UART at CLOCK, receives at its times clock
  The far end takes the closest rate it produces (ties: the higher
  oversampling); more than 10 % off the desired rate it does not reach it.
  This end takes the most margin against that real rate, in the one-percent
  window around its exact rate; each direction is judged by its receiver. With
  --exhaustive and --alternatives every setting is judged and ranked against
  it, with --decode the dump (at the nearest standard rate).

Input:
  A RATE of - reads the rates from standard input, separated by white space or
  line breaks; so does a call with no RATE when standard input is not a
  terminal. Each answer is written before more is read. Values are strict
  decimal integers; a token longer than 56 characters is refused at once. An
  option given twice takes its last value; after -- every argument is a RATE.

Exit status:
  0  every rate was accepted
  1  at least one rate was refused (its result is still printed)
  2  bad usage or a bad value (nothing on standard output but the answers
     before a bad rate on standard input)
  3  the output could not be written

Examples:
  veltrane-calc 115200 9600

  veltrane-calc --crystal 1843200 --scale -2 --json 115200

  veltrane-calc --far-end-uart 16x,16000000 115200

  veltrane-calc --timing --exhaustive --frame 9E1 --far-end 1.2 16161616

  seq 300 300 9600 | veltrane-calc --exhaustive)";

class CCalcFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        return kUsage + make_groups(app, mode) + "\n" + make_footer(app);
    }
    // "-h, --help" as GNU writes it; --alternatives takes its value only after =.
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        // The declared name carries its default in braces, --alternatives{10}, so the shown form
        // is written out whole instead of derived.
        if (option->get_name() == "--alternatives") {
            return "--alternatives[=N]";
        }
        std::string name = CLI::Formatter::make_option_name(option, positional);
        // Turns "-h,--help" into "-h, --help": the comma is at 2, the space goes in at 3 and the
        // search resumes at 4, past the comma just handled.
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
        // 80 - 27 leaves 53 columns for the text beside the names.
        return WrapText(option->get_description(), kHelpWidth - kOptionColumn);
    }
};

}  // namespace

// Has to run before app.parse(), which raises a request for help or version as an exception.
void DescribeHelp(CLI::App& app) {
    app.footer(kFooter);
    app.formatter(std::make_shared<CCalcFormatter>());
    // Has to follow the call above: get_formatter() returns the formatter installed last, and the
    // width would otherwise go to the one being replaced.
    app.get_formatter()->column_width(kOptionColumn);
    app.set_help_flag("-h,--help", "display this help and exit");
    app.set_version_flag("--version",
                         std::string("veltrane-calc ") + VELTRANE_VERSION + "\n" + kVersionNotice,
                         "output version information and exit");
}

// Fills lines greedily, a word at a time. With width 5, "aa bb cc" becomes "aa bb" and "cc": bb
// fits because 2 + 1 + 2 is not over 5, cc does not because 5 + 1 + 2 is. Empty text gives an
// empty string.
std::string WrapText(const std::string& text, size_t width) {
    std::string wrapped;
    size_t lineStart = 0;
    size_t at = 0;
    while (at < text.size()) {
        // Without a further space find() gives npos, and the minimum makes the last word end where
        // the text does.
        const size_t end = std::min(text.find(' ', at), text.size());
        const bool first = wrapped.size() == lineStart;
        // The 1 is the space that would go before the word. A line's first word is placed whatever
        // its length, so a word longer than width stands unbroken on a line of its own and
        // overruns it.
        if (!first && wrapped.size() - lineStart + 1 + (end - at) > width) {
            wrapped += '\n';
            lineStart = wrapped.size();
        } else if (!first) {
            wrapped += ' ';
        }
        wrapped.append(text, at, end - at);
        // Steps over the space; after the last word this is size + 1, which ends the loop.
        at = end + 1;
    }
    return wrapped;
}
