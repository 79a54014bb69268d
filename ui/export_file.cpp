// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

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

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString& why) {
    QSaveFile file(fileName);
    // Unbuffered, so that each write reaches the system at once and reports its own failure;
    // the flush before the commit catches anything left all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = file.errorString();
        return false;
    }
    // A write may take only part of what it is given (the disk fills up or the file-size limit
    // is reached); the next write then fails with the reason.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            why = file.errorString();
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    if (!file.flush()) {
        why = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        why = file.errorString();
        return false;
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
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString fileName = dialog.selectedFiles().front();
    g_lastExportFolder = QFileInfo(fileName).absolutePath();
    return fileName;
}
