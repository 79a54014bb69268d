// SPDX-License-Identifier: GPL-3.0-or-later
// Resource, command and control ids of the program.
#pragma once

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_CALCULATOR_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;

// System command of the About entry; the low four bits of a system command are the system's.
constexpr unsigned IDM_ABOUTBOX = 0x0010;
constexpr unsigned SC_CLOSE = 0xF060;

constexpr int IDC_STATIC = -1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_DESIRED_BAUD = 1000;
constexpr int IDC_CALCULATE = 1001;
constexpr int IDC_NEXT_HIGHER = 1002;
constexpr int IDC_NEXT_LOWER = 1003;
constexpr int IDC_EXACT_BAUD = 1004;
constexpr int IDC_CLOCK_SCALE = 1005;
constexpr int IDC_CRYSTAL_FREQ = 1006;
constexpr int IDC_DIVISOR = 1010;
constexpr int IDC_TIMES_CLOCK = 1011;
constexpr int IDC_PRESCALER = 1012;
constexpr int IDC_PRESET_15M = 1013;
constexpr int IDC_PRESET_18M = 1014;
