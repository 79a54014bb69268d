// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app_icon.h"

#include <QImage>
#include <QPixmap>

// The images as installed beside the program (resources/veltrane-16.xpm and -32.xpm), built in
// as the pixels that Qt's XPM reader makes of them (ui/icon_pixels.cpp): decoding the XPM text
// took a start 0.05 ms, and read as files each image went through an image reader, whose search
// for the format asks every image format plugin first.
#include "app_icon_pixels.h"

namespace {

QPixmap IconImage(const uint32_t* pixels, int size) {
    return QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(pixels), size, size, QImage::Format_ARGB32));
}

}  // namespace

QIcon LoadAppIcon() {
    QIcon icon;
    icon.addPixmap(IconImage(kIcon16Pixels, kIcon16Size));
    icon.addPixmap(IconImage(kIcon32Pixels, kIcon32Size));
    return icon;
}
