// SPDX-License-Identifier: GPL-3.0-or-later
// What every page of the workbench has: a title for its tab, the configuration it shows, and
// its own status message, which the window shows named after the page.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QImage;
class QPainter;
class QPushButton;
class QTableView;

#include "ui/shown_text.h"

#include "ui/accessible_values.h"
#include "ui/workbench_models.h"

// Each page keeps its texts in one block at the top of its source, translated by UiText.

class CWorkbenchPage : public QWidget {
    Q_OBJECT

public:
    // title with its mnemonic, as the tab shows it.
    explicit CWorkbenchPage(const QString& title, QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    // The title without its mnemonic, as the status line names the page.
    QString Name() const;
    // Shows inputs, the configuration box's values once all of them read.
    virtual void Show(const WorkbenchInputs& inputs) = 0;
    const QString& Status() const { return m_status; }
    // Why the page shows the values of an earlier configuration, the refused box named
    // ("Desired rate in baud: '9600x' is not ..."); empty once every box reads.
    void SetInputProblem(const QString& problem) { m_inputProblem = problem; }
    // The page's table: the selected rows (all when none is selected) as tab-separated text in
    // the order shown, under the header line; the whole table as veltrane-calc --csv writes it.
    // Each says in the status line what it did. A page without a table does nothing.
    void CopyRows();
    bool ExportCsv(const QString& fileName);

signals:
    void statusChanged(const QString& text);

protected:
    void SetStatus(const QString& text);
    // The page's own boxes' problem, as SetInputProblem's.
    void SetPageProblem(const QString& problem) { m_pageProblem = problem; }
    // Whether the shown table or plot is of the boxes' values; when it is not, nothing may be
    // copied or written, and the status line says why.
    bool MayExport();
    // Makes view, which shows model directly or sorted, the page's table, with Ctrl+C on it for
    // Copy Rows. Returns a row with Copy Rows and Export CSV..., whose dialog suggests
    // exportName, for the page to add its own buttons to.
    QHBoxLayout* AddTable(QTableView* view, const CWorkbenchTableModel* model,
                          const QString& exportName);
    // A Save Image... button: its dialog offers PNG and SVG, suggests suggestedName and hands
    // the name chosen to save.
    QPushButton* NewSaveImageButton(const QString& suggestedName,
                                    const std::function<void(const QString&)>& save);
    // A Copy Data button for a picture's numbers, which copy puts on the clipboard.
    QPushButton* NewCopyDataButton(const std::function<void()>& copy);
    // Writes a picture whole, by the name's suffix the SVG of size that paint draws (with title
    // and description) or else the PNG of the image png gives, and says so in the status line.
    bool WriteImage(const QString& fileName, QSize size, const QString& title,
                    const QString& description, const std::function<void(QPainter&)>& paint,
                    const std::function<QImage()>& png);

private:
    QString m_title;
    QString m_status;
    QString m_inputProblem;
    QString m_pageProblem;
    QTableView* m_table = nullptr;
    const CWorkbenchTableModel* m_tableModel = nullptr;
    QString m_exportName;
};

// A box's problem with the box named: "<box>: <why>".
QString NamedProblem(const QString& box, const QString& why);

// A message beside a box or in the status line: wrapped onto as many lines as it needs in
// the width the layout gives it, so that it is never cut, never widens the window and never
// takes room from the boxes.
class CMessageLabel final : public CValueLabel {
    Q_OBJECT

public:
    explicit CMessageLabel(QWidget* parent = nullptr);
    // Shows text and announces it to a screen reader when it differs from the last, or when
    // it is news again (a second "Wrote ..." for a second export).
    void SetMessage(const QString& text, bool repeated = false);
};

// A table view as every page shows one: whole rows selected, sized to its contents, the last
// column taking the rest of the width.
class QAbstractItemModel;
class QTableView;
QTableView* NewPageTable(QAbstractItemModel* model, const QString& accessibleName);
