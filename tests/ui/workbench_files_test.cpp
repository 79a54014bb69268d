// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's exports, offscreen: each is written whole or not at all, a failure says why,
// and nothing but the export is written below HOME. Runs with HOME and XDG_CONFIG_HOME on an
// empty folder of its own, set before Qt reads them.
#include <sys/resource.h>

#include <QDirIterator>
#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>

#include "ui/workbench_wnd.h"

namespace {

// Lowers the file-size limit of the process for its lifetime. Writing past it fails with
// EFBIG, as on a full disk, with no privileges needed; SIGXFSZ is ignored (see main).
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~CFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPushButton* Button(const QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Clicks button, which opens a file dialog, and answers the dialog with fileName. Returns the
// folder the dialog started in.
QString SaveThroughDialog(QPushButton* button, const QString& fileName) {
    QString startFolder;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        answer.stop();
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(fileName);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answer.start();
    button->click();
    return startFolder;
}

}  // namespace

class WorkbenchFilesTest : public QObject {
    Q_OBJECT

public:
    explicit WorkbenchFilesTest(QString home) : m_home(std::move(home)) {}

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<qulonglong>("room");
        for (const char* suffix : {"csv", "png", "svg"}) {
            QTest::addRow("%s, no room", suffix) << QString::fromLatin1(suffix) << qulonglong{0};
            // Less than any of the exports needs: the first write is cut short.
            QTest::addRow("%s, partial room", suffix)
                << QString::fromLatin1(suffix) << qulonglong{700};
        }
    }

    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, suffix);
        QFETCH(qulonglong, room);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("old.") + suffix);
        const QByteArray old = "the old file\n";
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        }
        CWorkbenchWnd workbench;
        workbench.show();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        bool written = true;
        {
            const CFileSizeLimit limit(static_cast<rlim_t>(room));
            written = suffix == QLatin1String("csv") ? workbench.ExportCsv(name)
                                                     : workbench.SaveImage(name);
        }
        QVERIFY(!written);
        QCOMPARE(ReadAll(name), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.") + suffix});
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(workbench.StatusText().contains(reason), qPrintable(workbench.StatusText()));
    }

    // Two exports through their dialogs: the second dialog starts where the first export went,
    // and the exports are all that is written below HOME (no dialog history, no settings).
    void exportsWriteNothingElse() {
        const QString folder = QDir(m_home).filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        {
            CWorkbenchWnd workbench;
            workbench.show();
            QTRY_VERIFY(!workbench.IsPlotRunning());
            QPushButton* exportCsv = Button(workbench, QStringLiteral("E&xport CSV..."));
            QVERIFY(exportCsv != nullptr);
            QCOMPARE(SaveThroughDialog(exportCsv, folder + QStringLiteral("/rates.csv")),
                     QDir::currentPath());
            workbench.Tabs()->setCurrentIndex(2);
            QPushButton* saveImage = Button(workbench, QStringLiteral("Save &Image..."));
            QVERIFY(saveImage != nullptr);
            QCOMPARE(SaveThroughDialog(saveImage, folder + QStringLiteral("/plot.png")), folder);
        }
        QStringList written;
        QDirIterator all(m_home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext()) {
            written << QDir(m_home).relativeFilePath(all.next());
        }
        written.sort();
        QCOMPARE(written,
                 (QStringList{QStringLiteral("exports"), QStringLiteral("exports/plot.png"),
                              QStringLiteral("exports/rates.csv")}));
    }

private:
    QString m_home;
};

int main(int argc, char** argv) {
    // Past the file-size limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    WorkbenchFilesTest test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "workbench_files_test.moc"
