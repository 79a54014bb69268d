// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app_icon.h"

#include <QPixmap>

// The images as installed beside the program, built in as the C arrays they are and decoded
// at once: read as files, each would go through an image reader, whose search for the format
// asks every image format plugin first.
#include "resources/veltrane-16.xpm"
#include "resources/veltrane-32.xpm"

QIcon LoadAppIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(veltrane_16));
    icon.addPixmap(QPixmap(veltrane_32));
    return icon;
}
