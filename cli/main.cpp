// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <iostream>

#include "cli/available_cpus.h"
#include "cli/calc_command.h"
#include "service/rate_service.h"

int main(int argc, char** argv) {
    g_surveyThreads = AvailableCpus();
    return RunCalc(
        argc, argv,
        {std::cin, isatty(STDIN_FILENO) == 1, std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
