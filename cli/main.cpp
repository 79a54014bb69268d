#include <iostream>

#include "cli/calc_command.h"

int main(int argc, char** argv) {
    return RunCalc(argc, argv, std::cout, std::cerr);
}
