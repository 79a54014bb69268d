// SPDX-License-Identifier: GPL-3.0-or-later
// Closes the next message box from a timer and records what it showed.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

struct CaughtMessageBox {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
};

class MessageBoxCatcher {
public:
    // Watches for message boxes until destroyed; each one is recorded and dismissed with OK.
    MessageBoxCatcher() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            CaughtMessageBox caught;
            caught.shown = true;
            caught.caption = box->windowTitle();
            caught.text = box->text();
            caught.icon = box->icon();
            for (QAbstractButton* button : box->buttons()) {
                caught.buttons.append(box->standardButton(button));
            }
            m_caught.append(caught);
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start();
    }

    const QList<CaughtMessageBox>& Caught() const { return m_caught; }
    void Clear() { m_caught.clear(); }

private:
    QTimer m_timer;
    QList<CaughtMessageBox> m_caught;
};
