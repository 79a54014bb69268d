// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app_icon.h"

QIcon LoadAppIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/veltrane-16.xpm"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/veltrane-32.xpm"), QSize(32, 32));
    return icon;
}
