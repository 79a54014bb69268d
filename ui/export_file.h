// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an export: the whole file or nothing, and the file dialog that names it. The program
// keeps no files of its own, so the dialog keeps no history either.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Writes bytes to fileName through a temporary file that takes the old one's place only once
// every byte is on the disk. On any failure the old file stays as it was and why holds the
// system's reason ("No space left on device").
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString& why);

// Asks where to write an export, suggesting suggestedName in the folder the last export of this
// run went to (the working folder at first). Empty when the user cancels.
QString AskExportFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                          const QString& filters);
