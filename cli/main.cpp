// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <iostream>

#include "cli/calc_command.h"

int main(int argc, char** argv) {
    return RunCalc(argc, argv, {std::cin, isatty(STDIN_FILENO) == 1, std::cout, std::cerr});
}
