// SPDX-License-Identifier: GPL-3.0-or-later
// Times the workbench's first opening as the calculator does it: the program's calculator
// window starts as the program starts it (its report box accepted at once), and once it has
// shown itself and settled, its Workbench... command is triggered. From the command it times
// until the workbench window takes in its first exposure (the display has mapped it and the
// program's event loop has come to the news) and until its first paint has ended, Qt having
// painted the window whole and handed the picture to the display server. The module and its
// libraries load within the command, as on a first opening; the pages' tables may still be
// filling after the first paint. Run once per process (a first opening is cold):
//   workbench_paint     prints "EXPOSED PAINTED" in milliseconds; exits 1 after 10 s
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "service/algorithm_survey.h"
#include "ui/translation.h"
#include "ui/veltrane_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool IsWorkbench(const QObject* object) {
    return object != nullptr && object->inherits("CWorkbenchWnd");
}

// The application, watching every event for the workbench window's first exposure and paint.
class CPaintWatch final : public QApplication {
    Q_OBJECT

public:
    CPaintWatch(int& argc, char** argv) : QApplication(argc, argv) {
        setDesktopFileName(QStringLiteral("com.veltrane.Veltrane"));
        InstallTranslations(*this);
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_commanded && !m_exposed && event->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(receiver);
            const QWidgetList windows = topLevelWidgets();
            if (window != nullptr && window->isExposed() &&
                std::any_of(windows.begin(), windows.end(), [window](const QWidget* widget) {
                    return widget->windowHandle() == window && IsWorkbench(widget);
                })) {
                m_exposed = Clock::now();
            }
        }
        if (m_commanded && event->type() == QEvent::Paint && IsWorkbench(receiver)) {
            m_painting = true;
        }
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;

        // The paint of the window and of everything in it ends with the outermost event that
        // began it, the picture flushed to the display.
        if (m_painting && m_depth == 0 && !m_painted) {
            m_painted = Clock::now();
            emit firstPaintEnded();
        }
        return handled;
    }

    // Marks the menu command's start.
    void Commanded() { m_commanded = Clock::now(); }
    double ExposedAfter() const { return Milliseconds(*m_commanded, *m_exposed); }
    double PaintedAfter() const { return Milliseconds(*m_commanded, *m_painted); }
    bool WasExposed() const { return m_exposed.has_value(); }

signals:
    void firstPaintEnded();

private:
    std::optional<Clock::time_point> m_commanded;
    std::optional<Clock::time_point> m_exposed;
    std::optional<Clock::time_point> m_painted;
    bool m_painting = false;
    int m_depth = 0;
};

}  // namespace

int main(int argc, char** argv) {
    g_surveyThreads = static_cast<uint32_t>(std::max(1, QThread::idealThreadCount()));
    CPaintWatch app(argc, argv);
    CVeltraneDlg dlg(nullptr, CVeltraneDlg::ControlsMade::WhileReportShown);
    int status = 1;

    // The report box is accepted as soon as it shows; the calculator then shows itself, and
    // the command comes once it has settled.
    QTimer accept;
    accept.setInterval(1);
    QObject::connect(&accept, &QTimer::timeout, &dlg, [&dlg, &accept] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            accept.stop();
            box->accept();
            QTimer::singleShot(300, &dlg, [&dlg] {
                const QList<QAction*> actions = dlg.GetSystemMenu()->actions();
                const auto workbench =
                    std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
                        return action->text() ==
                               QCoreApplication::translate("Veltrane", "&Workbench...");
                    });
                auto& watch = static_cast<CPaintWatch&>(*QApplication::instance());
                watch.Commanded();
                if (workbench != actions.end()) {
                    (*workbench)->trigger();
                }
            });
        }
    });
    accept.start();
    QObject::connect(&app, &CPaintWatch::firstPaintEnded, &dlg, [&] {
        if (app.WasExposed()) {
            std::printf("%.1f %.1f\n", app.ExposedAfter(), app.PaintedAfter());
            status = 0;
        }
        QTimer::singleShot(0, &dlg, &QDialog::reject);
    });
    QTimer::singleShot(10000, &dlg, &QDialog::reject);
    dlg.DoModal();
    return status;
}

#include "workbench_paint.moc"
