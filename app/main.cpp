// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#ifdef VELTRANE_LOAD_FONT_CONFIGURATION_AHEAD
#include <fontconfig/fontconfig.h>
#include <locale.h>
#endif
#if defined(VELTRANE_LOAD_FONT_CONFIGURATION_AHEAD) && defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "app/veltrane_app.h"
#include "cli/thread_placement.h"
#include "resources/version_notice.h"
#include "service/algorithm_survey.h"
#include "service/rate_service.h"
#include "service/thread_pool.h"

namespace {

// Whether the window has somewhere to open. Only X11 and Wayland need their display named in
// the environment; another platform may be chosen by QT_QPA_PLATFORM or -platform.
bool HasDisplay(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    static_cast<void>(argc);
    static_cast<void>(argv);
    return true;
#endif
}

void SetUpParser(QCommandLineParser& parser) {
    QCoreApplication::setApplicationName(QStringLiteral("veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANE_VERSION));
    parser.setApplicationDescription(QStringLiteral(
        "Baud-rate register calculator for 950-type UARTs: the calculator window.\n"
        "It shows the start-up survey of both settings algorithms, then the calculator.\n"
        "The command-line tool is veltrane-calc."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// Prints text on standard output and ends the program: 0, or 3 when it could not be written.
[[noreturn]] void PrintAndExit(const QByteArray& text) {
    errno = 0;
    if (std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout) !=
            static_cast<size_t>(text.size()) ||
        std::fflush(stdout) != 0) {
        const int error = errno;
        std::fprintf(stderr, "veltrane: write error%s%s\n", error != 0 ? ": " : "",
                     error != 0 ? std::strerror(error) : "");
        std::exit(3);
    }
    std::exit(0);
}

// --help and --version, answered on standard output before Qt's platform starts, so without
// a window or a display, whatever else is on the command line. Returns only when neither is
// asked for. (--help-all lists Qt's own options too, which needs the platform.)
void AnswerHelp(int argc, char** argv) {
    QCoreApplication options(argc, argv);
    QCommandLineParser parser;
    SetUpParser(parser);
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help") ||
            argument == QStringLiteral("-?")) {
            PrintAndExit(parser.helpText().toLocal8Bit());
        }
        if (argument == QStringLiteral("-v") || argument == QStringLiteral("--version")) {
            PrintAndExit(QByteArrayLiteral("veltrane " VELTRANE_VERSION "\n") + kVersionNotice +
                         '\n');
        }
    }
}

// What is left once QApplication has taken its own options (-style, -platform, ...):
// --help-all, or else an unknown option or any argument is an error.
void RefuseArguments(const QCoreApplication& app) {
    QCommandLineParser parser;
    SetUpParser(parser);
    parser.process(app);  // prints and exits for --help-all and unknown options
    if (!parser.positionalArguments().isEmpty()) {
        std::fputs("veltrane: the calculator takes no arguments (see --help)\n", stderr);
        std::exit(2);
    }
}

#ifdef VELTRANE_LOAD_FONT_CONFIGURATION_AHEAD
// Moves the calling thread at once to another of the process's CPUs than cpu (the next one
// allowed after it), then lets it run on any of them again. A new thread starts on the CPU of
// the thread that started it, and Linux may leave it there beside the window's start for tens
// of milliseconds while another CPU idles: the start then takes as long as on one core.
void LeaveCpu(int cpu) {
#if defined(__linux__)
    cpu_set_t allowed;
    if (cpu < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
    int other = -1;
    for (int step = 1; step < CPU_SETSIZE && other < 0; ++step) {
        const int candidate = (cpu + step) % CPU_SETSIZE;
        other = CPU_ISSET(candidate, &allowed) ? candidate : -1;  // a C macro
    }
    if (other < 0 || other == cpu) {
        return;  // the process may run on one CPU
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(other, &one);
#pragma GCC diagnostic pop
    // A running thread stays on the CPU it has been moved to once it may run anywhere again.
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) {
        pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
    }
#else
    static_cast<void>(cpu);
#endif
}
#endif

// Loads fontconfig's configuration and font list, to be run on a thread of its own while the
// application object is made: the window's first text (its template's font) would otherwise
// wait on the main thread for the same work, a good part of the start, which the application
// object does not need. Empty where it is not loaded ahead.
std::function<void()> FontConfigurationLoader() {
#ifdef VELTRANE_LOAD_FONT_CONFIGURATION_AHEAD
    // The configuration reads the environment, and Qt takes a launcher's start-up token out of
    // it while it starts: with a token, Qt loads the configuration itself, later.
    for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        if (std::getenv(token) != nullptr) {
            return {};
        }
    }
    // The locale the application object sets for the process (setlocale(LC_ALL, ""), which
    // leaves it at "C" when the environment names one that is not installed), made here for the
    // loading thread alone: the process's own changes under it meanwhile.
    locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    if (locale == static_cast<locale_t>(nullptr)) {
        return {};
    }
    // Shared, so that the locale goes with the last copy whether or not the loader runs.
    const std::shared_ptr<std::remove_pointer_t<locale_t>> owned(locale, freelocale);
#if defined(__linux__)
    const int windowCpu = sched_getcpu();
#else
    const int windowCpu = -1;
#endif
    return [owned, windowCpu] {
        LeaveCpu(windowCpu);
        uselocale(owned.get());
        FcInit();  // Qt's font database then finds it loaded
        uselocale(LC_GLOBAL_LOCALE);
    };
#else
    return {};
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        AnswerHelp(argc, argv);
    }
    if (!HasDisplay(argc, argv)) {
        std::fputs(
            "veltrane: no display to open the calculator window on "
            "(DISPLAY and WAYLAND_DISPLAY are not set)\n",
            stderr);
        return 1;
    }
    // The start-up survey needs no Qt: its counts go on beside the window's build, on the CPUs
    // the process may run on (Qt follows the affinity), and the report waits for them. Their
    // thread first loads the font configuration beside the application object's start, and
    // counts on beside the rest of it: there the counts slow that start a little, and started
    // after it, they kept the report box waiting. Without the font configuration to load,
    // the counts start after the application object.
    g_surveyThreads = static_cast<uint32_t>(std::max(1, QThread::idealThreadCount()));
    g_placeNewThread = SpreadNewThread;  // as the calculator and the workbench spread theirs
    // Only for a plain start: with arguments the program may print and end before any window.
    const std::function<void()> loadFontConfiguration =
        argc == 1 ? FontConfigurationLoader() : std::function<void()>{};
    if (loadFontConfiguration) {
        StartSurveyAhead(loadFontConfiguration);
    }
    CVeltraneApp app(argc, argv);
    RefuseArguments(app);  // also names the application, whose name captions the message boxes
    if (!loadFontConfiguration) {
        StartSurveyAhead();
    }
    return app.InitInstance() ? CVeltraneApp::exec() : 0;
}
