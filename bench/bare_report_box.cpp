// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the start-up measurement: a bare Qt program that shows, at once, a message
// box like the calculator's start-up report, with the text of the file it is given.
#include <QApplication>
#include <QFile>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane"));
    QFile report(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const QString text =
        report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}
