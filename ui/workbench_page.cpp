// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_page.h"

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSvgGenerator>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <vector>

#include "ui/export_file.h"

namespace {

// Gives a workbench page its shared behaviour: status messages, copying, CSV export and saving
// pictures. A page registers one table through AddTable, which stores the view and model that
// CopyRows and ExportCsv then use. These two and WriteImage first ask MayExport, which refuses
// while a problem is set, and report their outcome through SetStatus, which stores the message and
// emits it. A factory for table views and a label that announces its changes to screen readers
// complete it.
constexpr char kCopy[] = QT_TRANSLATE_NOOP("Veltrane", "&Copy Rows");
constexpr char kExport[] = QT_TRANSLATE_NOOP("Veltrane", "E&xport CSV...");
constexpr char kExportCaption[] = QT_TRANSLATE_NOOP("Veltrane", "Export CSV");
constexpr char kExportFilter[] = QT_TRANSLATE_NOOP("Veltrane", "CSV files (*.csv)");
constexpr char kCopied[] = QT_TRANSLATE_N_NOOP("Veltrane", "Copied %n rows");
constexpr char kWrote[] = QT_TRANSLATE_NOOP("Veltrane", "Wrote %1");
constexpr char kNotWritten[] =
    QT_TRANSLATE_NOOP("Veltrane", "Could not write %1: %2; any old file is kept");
constexpr char kNamedProblem[] = QT_TRANSLATE_NOOP("Veltrane", "%1: %2");
constexpr char kNotExported[] = QT_TRANSLATE_NOOP("Veltrane", "Nothing exported: %1");
constexpr char kSave[] = QT_TRANSLATE_NOOP("Veltrane", "Save &Image...");
constexpr char kSaveCaption[] = QT_TRANSLATE_NOOP("Veltrane", "Save Image");
constexpr char kSaveFilter[] =
    QT_TRANSLATE_NOOP("Veltrane", "PNG images (*.png);;SVG images (*.svg)");
constexpr char kCopyData[] = QT_TRANSLATE_NOOP("Veltrane", "C&opy Data");
constexpr char kNothing[] = QT_TRANSLATE_NOOP("Veltrane", "nothing to write");

}  // namespace

CWorkbenchPage::CWorkbenchPage(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title) {
    setAccessibleName(Name());
}

// A title "&Rates" gives "Rates"; with the mark left in, a screen reader could speak the
// ampersand.
QString CWorkbenchPage::Name() const {
    return QString(m_title).remove(QLatin1Char('&'));
}

void CWorkbenchPage::SetStatus(const QString& text) {
    m_status = text;
    emit statusChanged(text);
}

// Looks at the configuration's problem before the page's own, so only the first is reported when
// both are set. A refusal also replaces the status message.
bool CWorkbenchPage::MayExport() {
    const QString& problem = m_inputProblem.isEmpty() ? m_pageProblem : m_inputProblem;
    if (problem.isEmpty()) {
        return true;
    }
    SetStatus(UiText(kNotExported).arg(problem));
    return false;
}

// Stores plain pointers to view and model, so both must live as long as the page's buttons can be
// used. A second call would replace the first table.
QHBoxLayout* CWorkbenchPage::AddTable(QTableView* view, const CWorkbenchTableModel* model,
                                      const QString& exportName) {
    m_table = view;
    m_tableModel = model;
    m_exportName = exportName;
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(UiText(kCopy));
    auto* exportCsv = new QPushButton(UiText(kExport));
    buttons->addWidget(copy);
    buttons->addWidget(exportCsv);
    buttons->addStretch();
    connect(copy, &QPushButton::clicked, this, &CWorkbenchPage::CopyRows);
    // In place of the view's own Ctrl+C, which copies the current cell alone.
    auto* copyKey = new QShortcut(QKeySequence::Copy, view);
    // The key counts only while the view itself has the focus; the default context would claim it
    // for the whole window.
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &CWorkbenchPage::CopyRows);
    connect(exportCsv, &QPushButton::clicked, this, [this] {
        const QString name =
            AskExportFileName(this, UiText(kExportCaption), m_exportName, UiText(kExportFilter));
        if (!name.isEmpty()) {
            ExportCsv(name);
        }
    });
    return buttons;
}

// Works on the view's own model, which may be a sorting one, so rows and texts are as on the
// screen; ToText would give the report's order.
void CWorkbenchPage::CopyRows() {
    if (m_table == nullptr || !MayExport()) {
        return;
    }
    const QAbstractItemModel& shown = *m_table->model();
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        for (int row = 0; row < shown.rowCount(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());  // the order shown, after sorting
    // Header and rows go through one builder, so their columns line up. For an empty table the
    // header line alone is copied.
    const auto line = [&shown](const std::function<QString(int)>& cell) {
        QStringList cells;
        for (int column = 0; column < shown.columnCount(); ++column) {
            cells << cell(column);
        }
        return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString text = line([&shown](int column) {
        return shown.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    });
    for (const int row : rows) {
        text += line([&shown, row](int column) {
            return shown.index(row, column).data(Qt::DisplayRole).toString();
        });
    }
    QGuiApplication::clipboard()->setText(text);
    SetStatus(UiText(kCopied, static_cast<qsizetype>(rows.size())));
}

// An empty selection makes ToText take all rows, so the file holds the whole table in the report's
// order, whatever is selected or sorted in the view.
bool CWorkbenchPage::ExportCsv(const QString& fileName) {
    if (m_tableModel == nullptr || !MayExport()) {
        return false;
    }
    const QByteArray csv = m_tableModel->ToText({}, QLatin1Char(',')).toUtf8();
    QString why;
    if (!WriteWholeFile(fileName, csv, why)) {
        // Both values go into one arg call: with two chained calls, a file name holding "%2" would
        // have the reason put into it.
        SetStatus(UiText(kNotWritten).arg(fileName, why));
        return false;
    }
    SetStatus(UiText(kWrote).arg(fileName));
    return true;
}

QPushButton* CWorkbenchPage::NewSaveImageButton(const QString& suggestedName,
                                                const std::function<void(const QString&)>& save) {
    auto* button = new QPushButton(UiText(kSave));
    // suggestedName and save are captured by value, as the references may be gone by the time of
    // the click.
    connect(button, &QPushButton::clicked, this, [this, suggestedName, save] {
        const QString name =
            AskExportFileName(this, UiText(kSaveCaption), suggestedName, UiText(kSaveFilter));
        if (!name.isEmpty()) {
            save(name);
        }
    });
    return button;
}

QPushButton* CWorkbenchPage::NewCopyDataButton(const std::function<void()>& copy) {
    auto* button = new QPushButton(UiText(kCopyData));
    connect(button, &QPushButton::clicked, this, copy);
    return button;
}

bool CWorkbenchPage::WriteImage(const QString& fileName, QSize size, const QString& title,
                                const QString& description,
                                const std::function<void(QPainter&)>& paint,
                                const std::function<QImage()>& png) {
    if (!MayExport()) {
        return false;
    }
    // Drawn into memory first: the image writers do not all tell a failed write.
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    // The suffix alone decides, in upper or lower case: "plot.SVG" is drawn by paint, while
    // "plot.png" or a name without a suffix takes the image from png. The other function is not
    // called.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(description);
        QPainter painter(&svg);
        paint(painter);
        // The generator writes its output as painting ends, so this must come before image is
        // read.
        painter.end();
    } else {
        png().save(&buffer, "PNG");
    }
    // Stays as the reason when the buffer is empty, as after a png that gives a null image:
    // WriteWholeFile is then not called.
    QString why = UiText(kNothing);
    if (!image.isEmpty() && WriteWholeFile(fileName, image, why)) {
        SetStatus(UiText(kWrote).arg(fileName));
        return true;
    }
    SetStatus(UiText(kNotWritten).arg(fileName, why));
    return false;
}

QString NamedProblem(const QString& box, const QString& why) {
    return UiText(kNamedProblem).arg(box, why);
}

// Returned without a parent, for the caller to place or delete. Selecting whole rows matters to
// CopyRows, since selectedRows leaves out rows selected only in part.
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

void CMessageLabel::SetMessage(const QString& text, bool repeated) {
    const QString old = this->text();
    if (text == old && !repeated) {
        return;
    }
    setText(text);
    // Told to a screen reader as a change of the label's text, which it reads out as a status
    // line's news ("Wrote ..."); the screen readers' bridges pass a value change on only for
    // an object with a value (a slider's). A label whose text can be selected tells a change
    // of its text itself, once it lays the text out; the same text again (a second export) is
    // news too.
    const bool selectable =
        (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) != 0;
    // For a selectable label only a repeat is announced here, as its unchanged text raises no
    // event; other labels are announced here both times.
    if (!selectable || text == old) {
        QAccessibleTextUpdateEvent changed(this, 0, old, text);
        QAccessible::updateAccessibility(&changed);
    }
}

CMessageLabel::CMessageLabel(QWidget* parent) : CValueLabel(parent) {
    // Messages carry file names and reasons; as plain text, a "<b>" in them is shown and not read
    // as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
