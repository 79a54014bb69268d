// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's --help and --version as GNU programs give them, and as help2man reads them
// into the manual page: "Usage:" first, then the description, the options with their values'
// names, the footer; nothing wider than 80 columns.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

// Sets the help and version flags, the footer and the layout of the help; the options' own
// lines are their declarations' (calc_options.cpp).
void DescribeHelp(CLI::App& app);

// text in lines of at most width columns, broken between words.
std::string WrapText(const std::string& text, size_t width);
