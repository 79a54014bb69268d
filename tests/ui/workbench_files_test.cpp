// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's exports, offscreen: each is written whole or not at all, a failure says why,
// and nothing but the export is written below HOME. Runs with HOME and XDG_CONFIG_HOME on an
// empty folder of its own, set before Qt reads them.
#include <sys/resource.h>
#include <unistd.h>

#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>

#include "ui/export_file.h"
#include "ui/link_page.h"
#include "ui/workbench_wnd.h"

Q_DECLARE_METATYPE(ExportFileCalls)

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

// Clicks button, which opens a file dialog, and answers the dialog with fileName, after
// choosing the type at typeIndex in its list as a user does, with the keyboard. Returns the
// folder the dialog started in.
QString SaveThroughDialog(QPushButton* button, const QString& fileName, int typeIndex = 0) {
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
        for (auto* types : dialog->findChildren<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < typeIndex; ++i) {
                QTest::keyClick(types, Qt::Key_Down);
            }
        }
        dialog->selectFile(fileName);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answer.start();
    button->click();
    return startFolder;
}

// Puts calls in place of the system's for its lifetime.
class CExportFileCalls {
public:
    explicit CExportFileCalls(const ExportFileCalls& calls) : m_old(g_exportFileCalls) {
        g_exportFileCalls = calls;
    }
    ~CExportFileCalls() { g_exportFileCalls = m_old; }
    CExportFileCalls(const CExportFileCalls&) = delete;
    CExportFileCalls& operator=(const CExportFileCalls&) = delete;

private:
    ExportFileCalls m_old;
};

// The user "nobody" while it lives, when the test runs as root, whom no permission stops.
class CUnprivileged {
public:
    CUnprivileged() : m_was(::geteuid()) {
        if (m_was == 0) {
            QVERIFY(::seteuid(65534) == 0);
        }
    }
    ~CUnprivileged() {
        if (m_was == 0) {
            QVERIFY(::seteuid(0) == 0);
        }
    }
    CUnprivileged(const CUnprivileged&) = delete;
    CUnprivileged& operator=(const CUnprivileged&) = delete;

private:
    uid_t m_was;
};

// The old file's content, written to name.
const QByteArray kOld = "the old file\n";
bool WriteOld(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(kOld) == kOld.size();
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

    // Each step that can fail after the temporary file is made, failed as a disk or a network
    // file system fails it.
    void failedStepKeepsTheOldFile_data() {
        QTest::addColumn<ExportFileCalls>("calls");
        QTest::addColumn<int>("error");
        ExportFileCalls calls = g_exportFileCalls;
        calls.write = [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        QTest::newRow("write") << calls << ENOSPC;
        calls = g_exportFileCalls;
        calls.sync = [](int) {
            errno = EIO;
            return -1;
        };
        QTest::newRow("sync") << calls << EIO;
        calls = g_exportFileCalls;
        calls.close = [](int fd) {
            ::close(fd);
            errno = EDQUOT;
            return -1;
        };
        QTest::newRow("close") << calls << EDQUOT;
        calls = g_exportFileCalls;
        calls.rename = [](const char*, const char*) {
            errno = EROFS;
            return -1;
        };
        QTest::newRow("rename") << calls << EROFS;
    }

    void failedStepKeepsTheOldFile() {
        QFETCH(ExportFileCalls, calls);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("old.csv"));
        QVERIFY(WriteOld(name));
        CWorkbenchWnd workbench;
        workbench.WaitForTables();
        {
            const CExportFileCalls failing(calls);
            QVERIFY(!workbench.ExportCsv(name));
        }
        QCOMPARE(ReadAll(name), kOld);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.csv")});
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        QVERIFY2(workbench.StatusText().endsWith(QStringLiteral(": ") + reason +
                                                 QStringLiteral("; any old file is kept")),
                 qPrintable(workbench.StatusText()));
        QVERIFY(workbench.ExportCsv(name));  // the real calls again
        QVERIFY(ReadAll(name).startsWith("rate,"));
    }

    // Refused before anything is written, with the system's reason.
    void refusedTargetKeepsTheOldFile_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("error");
        QTest::newRow("unwritable existing file") << QStringLiteral("locked/old.csv") << EACCES;
        QTest::newRow("read-only folder") << QStringLiteral("locked/new.csv") << EACCES;
        QTest::newRow("missing folder") << QStringLiteral("missing/new.csv") << ENOENT;
    }

    void refusedTargetKeepsTheOldFile() {
        QFETCH(QString, relative);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        const QString old = dir.filePath(QStringLiteral("locked/old.csv"));
        QVERIFY(WriteOld(old));
        QFile::setPermissions(old, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Others may enter the folders but not write in them.
        for (const QString& folder : {dir.path(), dir.filePath(QStringLiteral("locked"))}) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
        }
        CWorkbenchWnd workbench;
        workbench.WaitForTables();
        bool written = true;
        {
            const CUnprivileged nobody;
            written = workbench.ExportCsv(dir.filePath(relative));
        }
        QVERIFY(!written);
        QCOMPARE(ReadAll(old), kOld);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.csv")});
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        QVERIFY2(workbench.StatusText().contains(QStringLiteral(": ") + reason + QLatin1Char(';')),
                 qPrintable(workbench.StatusText()));
    }

    // While a box holds a refused value, the tables and the plot are of an earlier
    // configuration: nothing is copied or written, and the status line says which box is wrong.
    void refusedBoxMeansNoExport_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("standard rates") << 0;
        QTest::newRow("plot") << 2;
        QTest::newRow("link") << 4;
    }

    void refusedBoxMeansNoExport() {
        QFETCH(int, tab);
        QTemporaryDir dir;
        CWorkbenchWnd workbench;
        workbench.show();
        workbench.WaitForTables();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        workbench.Tabs()->setCurrentIndex(tab);
        QLineEdit* desired = nullptr;
        for (QLineEdit* edit : workbench.findChildren<QLineEdit*>()) {
            if (edit->accessibleName() == QStringLiteral("Desired rate in baud")) {
                desired = edit;
            }
        }
        QVERIFY(desired != nullptr);
        desired->setText(QStringLiteral("9600x"));
        emit desired->textEdited(desired->text());
        QTRY_VERIFY(desired->accessibleDescription().contains(QStringLiteral("'9600x'")));
        const QString name = dir.filePath(QStringLiteral("export"));
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        const QString expected =
            QStringLiteral("Nothing exported: Desired rate in baud: '9600x' is not ");
        QVERIFY(!(tab == 2   ? workbench.SaveImage(name)
                  : tab == 0 ? workbench.ExportCsv(name)
                             : workbench.LinkPage()->ExportCsv(name)));
        QVERIFY2(workbench.StatusText().contains(expected), qPrintable(workbench.StatusText()));
        QVERIFY(!QFile::exists(name));
        if (tab == 0) {
            workbench.CopyStandardRates();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
        }
        desired->setText(QStringLiteral("9600"));
        emit desired->textEdited(desired->text());
        QTRY_VERIFY(desired->accessibleDescription().isEmpty());
        workbench.WaitForTables();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        QVERIFY(tab == 2   ? workbench.SaveImage(name)
                : tab == 0 ? workbench.ExportCsv(name)
                           : workbench.LinkPage()->ExportCsv(name));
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

    // A name typed without an extension takes the chosen type's; one typed with it keeps it.
    void chosenTypeGivesTheExtension_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        const QString save = QStringLiteral("Save &Image...");
        QTest::newRow("svg chosen") << 2 << save << 1 << "plot"
                                    << "plot.svg" << QByteArray("<?xml");
        QTest::newRow("png chosen") << 2 << save << 0 << "plot"
                                    << "plot.png" << QByteArray("\x89PNG");
        QTest::newRow("svg chosen, named .svg") << 2 << save << 1 << "plot.svg"
                                                << "plot.svg" << QByteArray("<?xml");
        QTest::newRow("csv") << 0 << QStringLiteral("E&xport CSV...") << 0 << "rates"
                             << "rates.csv" << QByteArray("rate,");
    }

    void chosenTypeGivesTheExtension() {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(int, typeIndex);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        CWorkbenchWnd workbench;
        workbench.show();
        workbench.WaitForTables();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        workbench.Tabs()->setCurrentIndex(tab);
        SaveThroughDialog(Button(*workbench.Tabs()->currentWidget(), button), dir.filePath(typed),
                          typeIndex);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        QVERIFY(ReadAll(dir.filePath(written)).startsWith(start));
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
