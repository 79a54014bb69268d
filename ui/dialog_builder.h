// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a dialog template into Qt widgets, and finds, reads and writes controls by their ids:
// the small layer the dialogs need on top of Qt.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>

#include "resources/dialog_templates.h"

class QDialog;
class QWidget;

// Dialog base units of a font: horizontal the average width of "A" to "Z" and "a" to "z"
// (their total width / 52, rounded), vertical the font's height.
struct DialogBaseUnits {
    int x;
    int y;
};

DialogBaseUnits GetDialogBaseUnits(const QFont& font);
// A rectangle in dialog units in pixels: x units x base / 4 across, units x base / 8 down,
// each rounded.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);
// The template's font, or the nearest sans-serif font when the face is not installed.
QFont GetTemplateFont(const DialogTemplate& dialogTemplate);

// Creates the controls of the template as children of dialog, in template order, sizes the
// dialog's client area and sets its caption and font. Icon controls show icon. The units are
// the font's, wider across where a label's text would otherwise run up to the control beside it.
void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon);

QWidget* GetDlgItem(const QWidget& dialog, int id);
QString GetDlgItemText(const QWidget& dialog, int id);
void SetDlgItemText(const QWidget& dialog, int id, const QString& text);

// The program's message box: one OK button, the warning icon, the application's title as caption.
// Given whileShown, the box runs it once its first paint has been handed to the screen (or as it
// closes, if it closes before), so that work the box need not wait for comes after it. Given
// windowIcon, the box shows it, as a box over no window has none; else it shows its owner's.
void AfxMessageBox(QWidget* parent, const QString& text,
                   const std::function<void()>& whileShown = {}, const QIcon& windowIcon = {});
