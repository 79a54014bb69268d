// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the Frame Timing page's picture of a 9E1 link at times clock 4, this end 1 % slow
// (72 MHz, 0001/04/09 for 16161616), against a far end 1.2 % fast beside one 1.2 % slow, to
// FILE (offscreen).
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include "ui/frame_page.h"

// Has two CFramePage objects build a scene each and paints the scenes side by side into one image,
// each below its heading. The first loop must finish before the image is made, because the scene
// sizes decide the image size.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("frame.png");
    // In parts per million, 12000 being 1.2 %, in the same order as the headings.
    const int32_t farEnds[] = {12000, -12000};
    const char* headings[] = {"Far end 1.2 % fast: fails", "Far end 1.2 % slow: ok"};
    CFramePage pages[2];
    constexpr int kHeading = 28;
    QSize size;
    for (size_t i = 0; i < 2; ++i) {
        LinkConditions link;
        link.frame = *ParseFrameFormat("9E1");
        link.farEndPpm = farEnds[i];
        // 72000000 / (1 × 4 × 9/8) is 16000000, which is 1 % below the wanted 16161616.
        pages[i].ShowChoice({72000000, 16161616, UartSettings{1, 4, 9}, link}, QString());
        const QSize scene = pages[i].Scene()->sceneRect().size().toSize();
        // Widths add up, while the taller scene sets the height.
        size = QSize(size.width() + scene.width(), std::max(size.height(), scene.height()));
    }
    QImage picture(size + QSize(0, kHeading), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    int left = 0;
    for (size_t i = 0; i < 2; ++i) {
        QGraphicsScene& scene = *pages[i].Scene();
        const QRectF area = scene.sceneRect();
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(left + 8, 0, static_cast<int>(area.width()), kHeading),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(headings[i]));
        scene.render(&painter, QRectF(QPointF(left, kHeading), area.size()), area);
        left += static_cast<int>(area.width());
    }
    // Finishes painting before save reads the image, as painter is still in scope.
    painter.end();
    return picture.save(file) ? 0 : 1;
}
