// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the veltrane-workbench module: the window linked into the module, opened
// for the program that loaded it.
#include <QtGlobal>

#include "cli/thread_placement.h"
#include "service/rate_service.h"
#include "service/thread_pool.h"
#include "ui/workbench_link.h"

extern "C" Q_DECL_EXPORT CWorkbenchLink* VeltraneOpenWorkbench(const WorkbenchInputs& start,
                                                               QWidget* parent,
                                                               const CrystalApplied& crystalApplied,
                                                               uint32_t surveyThreads) {
    // The module links a core of its own; its module variables are its own too. Its pool's
    // threads, which the crystal ranking runs on, are spread as the calculator's are.
    g_surveyThreads = surveyThreads;
    g_placeNewThread = SpreadNewThread;
    QString error;
    return OpenLinkedWorkbench(start, parent, crystalApplied, error).release();
}

// The entry point has the loader's type.
static_assert(std::is_same_v<decltype(&VeltraneOpenWorkbench), WorkbenchEntry>);
