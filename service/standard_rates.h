// SPDX-License-Identifier: GPL-3.0-or-later
// The standard rates the link tables and the crystal finder use.
#pragma once

#include <cstdint>
#include <vector>

// The POSIX and Linux termios rates from 50 to 4000000, ascending.
const std::vector<uint32_t>& StandardRates();
