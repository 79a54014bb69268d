// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an export: the whole file or nothing, and the file dialog that names it. The program
// keeps no files of its own, so the dialog keeps no history either.
#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <cstddef>

class QWidget;

// Writes bytes to fileName through a temporary file beside it that takes the old one's place
// only once every byte is written, synced to the disk and closed. On any failure (an existing
// file that may not be written, a folder that cannot take the temporary file, a write, sync,
// close or rename that fails) the old file stays as it was, the temporary file is gone and why
// holds the system's reason ("No space left on device").
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString& why);

// The system calls WriteWholeFile goes through after it has created its temporary file, each
// failing as the system's own do (-1 and errno). The tests put calls here that fail the way a
// disk or a network file system can fail.
struct ExportFileCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
extern ExportFileCalls g_exportFileCalls;

// Asks where to write an export, suggesting suggestedName in the folder the last export of this
// run went to (the working folder at first). A name typed without an extension takes the one of
// the type chosen in filters ("SVG images (*.svg)" adds ".svg"). Empty when the user cancels.
QString AskExportFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                          const QString& filters);
