// SPDX-License-Identifier: GPL-3.0-or-later
// On X11 a desktop shell matches a window to its launcher by the window's class: the class of
// the calculator and of the workbench must be the desktop entry's StartupWMClass. Runs on a
// real X server (Xvfb), as the program's own application object, from a file named as the
// program is, since the class follows the program's file name.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "app/veltrane_app.h"
#include "tests/ui/message_box_catcher.h"
#include "ui/veltrane_dlg.h"
#include "ui/workbench_wnd.h"

namespace {

QString DesktopEntryKey(const QString& key) {
    QFile entry(QStringLiteral(VELTRANE_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed();
        }
    }
    return {};
}

// The class half of a window's WM_CLASS, as the X server holds it.
QString WindowClass(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("WM_CLASS")});
    if (!xprop.waitForFinished(10000)) {
        return {};
    }
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\"([^\"]*)\", \"([^\"]*)\""))
            .match(QString::fromLocal8Bit(xprop.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(2) : QString();
}

}  // namespace

class WindowClassTest : public QObject {
    Q_OBJECT

private slots:
    void bothWindowsCarryTheDesktopEntrysClass() {
        const QString wanted = DesktopEntryKey(QStringLiteral("StartupWMClass"));
        QVERIFY(!wanted.isEmpty());
        CVeltraneDlg dlg;
        dlg.SetWorkbenchOpener(OpenLinkedWorkbench);
        {
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        dlg.show();
        dlg.OnWorkbench();
        QVERIFY(dlg.Workbench() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dlg.Workbench()));
        QCOMPARE(WindowClass(dlg), wanted);
        QCOMPARE(WindowClass(*dlg.Workbench()), wanted);
    }
};

int main(int argc, char** argv) {
    CVeltraneApp app(argc, argv);
    WindowClassTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_class_test.moc"
