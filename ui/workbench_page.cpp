// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_page.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

CWorkbenchPage::CWorkbenchPage(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title) {}

QString CWorkbenchPage::Name() const {
    return QString(m_title).remove(QLatin1Char('&'));
}

void CWorkbenchPage::SetStatus(const QString& text) {
    m_status = text;
    emit statusChanged(text);
}

QTableView* NewPageTable(QAbstractItemModel* model, const QString& accessibleName) {
    auto* view = new QTableView;
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    view->setAccessibleName(accessibleName);
    return view;
}

CMessageLabel::CMessageLabel(QWidget* parent) : CValueLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
}

void CMessageLabel::SetMessage(const QString& text) {
    setText(text);
    setToolTip(text);
}

QSize CMessageLabel::sizeHint() const {
    return {0, fontMetrics().height() + contentsMargins().top() + contentsMargins().bottom()};
}

QSize CMessageLabel::minimumSizeHint() const {
    return sizeHint();
}

void CMessageLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
}
