// SPDX-License-Identifier: GPL-3.0-or-later
// The application icon IDR_MAINFRAME: a 32 x 32 and a 16 x 16 image.
#pragma once

#include <QIcon>

QIcon LoadAppIcon();
