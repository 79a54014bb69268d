// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_loader.h"

#include <QDir>
#include <QLibrary>

#include "service/rate_service.h"

// Finds and loads the workbench module when a window is first asked for. The opener keeps its
// state in a shared record, so every copy of it shares one load attempt, and later calls go
// straight to the stored entry or the stored error.
QString WorkbenchModulePath(const QString& programDir) {
    return QDir::cleanPath(QDir(programDir)
                               .filePath(QStringLiteral(VELTRANE_WORKBENCH_MODULE_DIR
                                                        "/" VELTRANE_WORKBENCH_MODULE_FILE)));
}

WorkbenchOpener ModuleWorkbenchOpener(const QString& path) {
    // The module stays loaded once loaded: its windows and their code live as long as the
    // program.
    struct Module {
        QString path;
        bool tried = false;
        WorkbenchEntry entry = nullptr;
        QString error;
    };
    auto module = std::make_shared<Module>();
    module->path = path;
    return [module](const WorkbenchInputs& start, QWidget* parent,
                    const CrystalApplied& crystalApplied,
                    QString& error) -> std::unique_ptr<CWorkbenchLink> {
        if (!module->tried) {
            // Set before loading, so a failed load is not tried again: each later call reports the
            // same stored error.
            module->tried = true;
            // Destroying a QLibrary does not unload its library, so entry stays valid after this
            // local goes.
            QLibrary library(module->path);
            if (!library.load()) {
                module->error = library.errorString();
            } else {
                module->entry =
                    reinterpret_cast<WorkbenchEntry>(library.resolve(VELTRANE_WORKBENCH_ENTRY));
                if (module->entry == nullptr) {
                    module->error = library.errorString();
                }
            }
        }
        if (module->entry == nullptr) {
            error = module->error;
            return nullptr;
        }
        return std::unique_ptr<CWorkbenchLink>(
            module->entry(start, parent, crystalApplied, g_surveyThreads));
    };
}
