// SPDX-License-Identifier: GPL-3.0-or-later
// A build tool: writes the application icon's two images as C arrays of the pixels that Qt's XPM
// reader makes of them, for ui/app_icon.cpp. The program then builds the icon from the pixels at
// once instead of decoding the XPM text at every start.
//   icon_pixels OUTPUT
#include <QImage>
#include <cstdio>

#include "resources/veltrane-16.xpm"
#include "resources/veltrane-32.xpm"

namespace {

// An image as a square of ARGB words, row by row; false when it could not be written.
bool WriteImage(std::FILE* out, const char* name, const char* const xpm[]) {
    const QImage image = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() != image.height()) {
        return false;
    }
    if (std::fprintf(out, "constexpr int %sSize = %d;\nconstexpr uint32_t %sPixels[] = {", name,
                     image.width(), name) < 0) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::fprintf(out, "%s0x%08xu,", x % 8 == 0 ? "\n    " : " ", row[x]) < 0) {
                return false;
            }
        }
    }
    return std::fputs("\n};\n", out) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: icon_pixels OUTPUT\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fputs(
                             "// Made by ui/icon_pixels.cpp from resources/veltrane-16.xpm and "
                             "veltrane-32.xpm.\n#pragma once\n\n#include <cstdint>\n\n",
                             out) >= 0 &&
                         WriteImage(out, "kIcon16", veltrane_16) &&
                         WriteImage(out, "kIcon32", veltrane_32);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "icon_pixels: could not write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
