// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "cli/available_cpus.h"
#include "cli/calc_command.h"
#include "cli/input_buffer.h"
#include "service/algorithm_survey.h"
#include "service/rate_service.h"

int main(int argc, char** argv) {
    g_surveyThreads = AvailableCpus();
    CInputBuffer input(stdin);
    std::istream in(&input);
    return RunCalc(
        argc, argv,
        {in, isatty(STDIN_FILENO) == 1, std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
