// SPDX-License-Identifier: GPL-3.0-or-later
// How many CPUs the process may run on: its affinity, which the hardware thread count ignores
// (taskset, a container's CPU set). For the survey's threads.
#pragma once

#include <cstdint>

uint32_t AvailableCpus();
