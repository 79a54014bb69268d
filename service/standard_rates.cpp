// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/standard_rates.h"

// Hands out one table of 30 rates by reference; it is built on the first call and shared by later
// ones, never copied.
const std::vector<uint32_t>& StandardRates() {
    static const std::vector<uint32_t> rates = {
        50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,
        2400,   4800,   9600,    19200,   38400,   57600,   115200,  230400,  460800,  500000,
        576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};
    return rates;
}
