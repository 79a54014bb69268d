// SPDX-License-Identifier: GPL-3.0-or-later
// Where the shared pool's new threads run (g_placeNewThread). A thread starts on the CPU of the
// thread that started it, and Linux leaves it there beside its parent for tens of milliseconds
// while other CPUs of the process idle: each new thread is moved at once to a CPU of its own in
// the process's affinity, the CPUs after the starter's in turn, and then let run on any of
// them again, so that a count is spread from its start and the scheduler stays free to move it.
#pragma once

#include <cstdint>
#include <thread>

void SpreadNewThread(std::thread& thread, uint32_t started);
