// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the workbench module (workbench_link.h) on the first use of the workbench.
#pragma once

#include <QString>

#include "ui/workbench_link.h"

// The module's file, found from the folder of the program: the program's library folder
// (lib/veltrane beside bin/ as installed; the build tree keeps the same layout around the
// program it builds).
QString WorkbenchModulePath(const QString& programDir);

// Opens workbench windows through the module at path, which it loads once, on the first window
// it opens; when the module cannot be loaded or lacks its entry point, it opens nothing and says
// why.
WorkbenchOpener ModuleWorkbenchOpener(const QString& path);
