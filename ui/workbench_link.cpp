// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_link.h"

#include <QPointer>

#include "ui/workbench_wnd.h"

namespace {

// Refers to the window without owning it: destroying the link leaves the window open, and the link
// may outlive the window.
class CLinkedWorkbench final : public CWorkbenchLink {
public:
    explicit CLinkedWorkbench(CWorkbenchWnd* window) : m_window(window) {}

    // Null once the window has been destroyed, so callers keeping the link have to check.
    QWidget* Window() const override { return m_window; }
    void Follow(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud,
                uint32_t desiredRate) override {
        if (m_window != nullptr) {
            m_window->Follow(crystalHz, clockScale, maxBaud, desiredRate);
        }
    }

private:
    QPointer<CWorkbenchWnd> m_window;  // gone with its parent
};

}  // namespace

std::unique_ptr<CWorkbenchLink> OpenLinkedWorkbench(const WorkbenchInputs& start, QWidget* parent,
                                                    const CrystalApplied& crystalApplied,
                                                    QString& /*error*/) {
    auto* window = new CWorkbenchWnd(start, parent);
    // With the window as context object, the connection and its copy of the callback end when the
    // window does.
    QObject::connect(window, &CWorkbenchWnd::crystalApplied, window, crystalApplied);
    return std::make_unique<CLinkedWorkbench>(window);
}
