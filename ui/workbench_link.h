// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculator needs of its workbench window. The window and the libraries it draws with
// (charts, OpenGL, SVG) live in a module of their own, veltrane-workbench, loaded when the
// window first opens: a start that never opens it loads none of them. The module lies in the
// program's library folder, as installed and in the build tree alike (workbench_loader.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/workbench_models.h"

class QWidget;

// One open workbench window; the window belongs to its parent widget.
class CWorkbenchLink {
public:
    virtual ~CWorkbenchLink() = default;
    virtual QWidget* Window() const = 0;
    // Takes the calculator's configuration and desired rate, and computes again.
    virtual void Follow(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud,
                        uint32_t desiredRate) = 0;
};

// Called with the crystal the user chose in the workbench to try in the calculator.
using CrystalApplied = std::function<void(uint32_t crystalHz)>;

// Opens a workbench window on start's configuration, beside parent; null when it cannot, with
// the reason in error.
using WorkbenchOpener = std::function<std::unique_ptr<CWorkbenchLink>(
    const WorkbenchInputs& start, QWidget* parent, const CrystalApplied& crystalApplied,
    QString& error)>;

// The window compiled into this program (ui/workbench_link.cpp, in veltrane_workbench_window):
// what the module's entry point opens, and what tests and tools that link the window use.
std::unique_ptr<CWorkbenchLink> OpenLinkedWorkbench(const WorkbenchInputs& start, QWidget* parent,
                                                    const CrystalApplied& crystalApplied,
                                                    QString& error);

// The module's entry point, exported by name with C linkage; see ui/workbench_module.cpp.
// surveyThreads is the program's g_surveyThreads, which the module's own copy of the core
// takes over.
#define VELTRANE_WORKBENCH_ENTRY "VeltraneOpenWorkbench"
using WorkbenchEntry = CWorkbenchLink* (*)(const WorkbenchInputs& start, QWidget* parent,
                                           const CrystalApplied& crystalApplied,
                                           uint32_t surveyThreads);
