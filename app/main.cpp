// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "app/veltrane_app.h"

namespace {

bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// --help and --version, answered on standard output without a window or a display; anything
// else on the command line is an error. Returns only when there is nothing to answer.
void AnswerOptions(int argc, char** argv) {
    QCoreApplication options(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Baud-rate register calculator for 950-type UARTs: the calculator window.\n"
        "It shows the start-up survey of both settings algorithms, then the calculator.\n"
        "The command-line tool is veltrane-calc."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(options);  // prints and exits for --help, --version and unknown options
    if (!parser.positionalArguments().isEmpty()) {
        std::fputs("veltrane: the calculator takes no arguments (see --help)\n", stderr);
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        AnswerOptions(argc, argv);
    }
    if (!HasDisplay()) {
        std::fputs(
            "veltrane: no display to open the calculator window on "
            "(DISPLAY and WAYLAND_DISPLAY are not set)\n",
            stderr);
        return 1;
    }
    CVeltraneApp app(argc, argv);
    return app.InitInstance() ? CVeltraneApp::exec() : 0;
}
