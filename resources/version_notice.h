// SPDX-License-Identifier: GPL-3.0-or-later
// What both programs' --version prints below their name and version, as GNU programs do (and
// what help2man makes the manual pages' COPYRIGHT section of).
#pragma once

inline constexpr char kVersionNotice[] =
    "Copyright (C) 2026 Veltrane\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";
