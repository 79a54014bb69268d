// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the last export of this run went.
QString g_lastExportFolder;

// Qt's file dialog stores its history and view in the user's QtProject.conf whenever one
// closes. The program keeps no settings: Qt's settings of this process go to a place that can
// never be created, so nothing is read from or written there.
void KeepNoDialogSettings() {
    static const bool kept = [] {
        const QString nowhere = QStringLiteral("/dev/null/veltrane-keeps-no-settings");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, nowhere);
            QSettings::setPath(format, QSettings::SystemScope, nowhere);
        }
        return true;
    }();
    static_cast<void>(kept);
}

}  // namespace

ExportFileCalls g_exportFileCalls = {::write, ::fsync, ::close, ::rename};

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString& why) {
    const auto fail = [&why](int error) {
        why = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    // Through a link, the file it names is replaced and the link stays.
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    const QFileInfo target(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    struct stat old {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    // The rename could replace a file the user may not write; it is refused as writing to it
    // would be.
    if (exists && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }

    // The temporary file, hidden beside the target so that the rename stays on its file system;
    // created with the permissions a new file gets (the umask applies), or the old file's.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary =
            QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                              QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8,
                                                        16, QLatin1Char('0')));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            return fail(errno);
        }
    }
    if (exists) {
        // Where the file system keeps no permissions, the export has its defaults.
        static_cast<void>(::fchmod(fd, old.st_mode & 07777));
    }
    const auto discard = [&](int error, bool open) {
        if (open) {
            g_exportFileCalls.close(fd);
        }
        ::unlink(temporary.constData());
        return fail(error);
    };

    // A write may take only part of what it is given (the disk fills up or the file-size limit
    // is reached); the next write then fails with the reason.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = g_exportFileCalls.write(fd, bytes.constData() + done,
                                                        static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return discard(written < 0 ? errno : EIO, true);
        }
        done += written;
    }
    // A network or failing disk may tell a lost write only here, or only when the file closes.
    if (g_exportFileCalls.sync(fd) != 0) {
        return discard(errno, true);
    }
    if (g_exportFileCalls.close(fd) != 0) {
        return discard(errno, false);  // the descriptor is gone whatever close said
    }
    if (g_exportFileCalls.rename(temporary.constData(), path.constData()) != 0) {
        return discard(errno, false);
    }
    return true;
}

QString AskExportFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                          const QString& filters) {
    KeepNoDialogSettings();
    if (g_lastExportFolder.isEmpty()) {
        g_lastExportFolder = QDir::currentPath();
    }
    QFileDialog dialog(parent, caption, g_lastExportFolder, filters);
    // Qt's own dialog: a desktop's dialog may record the file among its recent documents.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds the chosen type's extension to a name typed without one, before it asks
    // whether to replace a file of that name.
    const auto takeSuffix = [&dialog](const QString& filter) {
        // The first pattern's: "(*.svg)" gives "svg".
        static const QRegularExpression kPattern(QStringLiteral("\\(\\*\\.([^ )]+)"));
        dialog.setDefaultSuffix(kPattern.match(filter).captured(1));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
    takeSuffix(dialog.selectedNameFilter());
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString fileName = dialog.selectedFiles().front();
    g_lastExportFolder = QFileInfo(fileName).absolutePath();
    return fileName;
}
