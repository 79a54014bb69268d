// SPDX-License-Identifier: GPL-3.0-or-later
// The crystal catalogue of resources/crystals.txt, built into the program.
#pragma once

#include <cstdint>
#include <vector>

// The frequencies in Hz, in the file's order.
const std::vector<uint32_t>& CrystalCatalogue();
