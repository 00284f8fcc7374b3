/*
 * Shows the duty counts in a window of fixed size: a read-only table, a summary line and buttons
 * to print, export and close. The constructor builds it all from the counts it is given and fills
 * the table once; printing and exporting are left to the callbacks in actions, which receive the
 * dialog. runDutyCountsDialog builds it, centres it over its owner and runs it until it is closed.
 */
#include "schedule/DutyCountsDialog.h"

#include "ui/GuiFont.h"
#include "ui/Placement.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kNameColumnWidth = 88;
constexpr int kCountColumnWidth = 62;

// The buttons stand in one row, so only the left edge and the width vary.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int w)
{
    return plainButton(parent, name, text, x, 282, w, 32);
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment horizontal)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(horizontal | Qt::AlignVCenter);
    return item;
}

} // namespace

DutyCountsDialog::DutyCountsDialog(const DutyCounts& counts, const DutyCountsActions& actions, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("DutyCountsDialog"));
    setWindowTitle(kDutyCountsTitle);
    setFixedSize(kClientSize);
    setSizeGripEnabled(false);
    setFont(defaultGuiFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    高级表格_统计 = placed(new QTableWidget(this), "高级表格_统计", 8, 8, 420, 240);
    高级表格_统计->setAccessibleName(kDutyCountsTitle);
    标签_范围 = placed(new QLabel(dutyCountsSummary(counts), this), "标签_范围", 8, 254, 420, 20);
    按钮_打印 = button(this, "按钮_打印", QStringLiteral("打印…"), 8, 80);
    按钮_导出PDF = button(this, "按钮_导出PDF", QStringLiteral("导出为 PDF…"), 96, 100);
    按钮_关闭 = button(this, "按钮_关闭", QStringLiteral("关闭"), 348, 80);
    fillTable(counts);

    // An action without a callback hides its button, so no click can reach an empty function.
    按钮_打印->setVisible(bool(actions.print));
    按钮_导出PDF->setVisible(bool(actions.exportPdf));
    // The callbacks are copied into the connections, so actions need not outlive the constructor.
    connect(按钮_打印, &QPushButton::clicked, this, [this, print = actions.print] { print(this); });
    connect(按钮_导出PDF, &QPushButton::clicked, this, [this, exportPdf = actions.exportPdf] { exportPdf(this); });
    connect(按钮_关闭, &QPushButton::clicked, this, &QDialog::reject);
}

void DutyCountsDialog::fillTable(const DutyCounts& counts)
{
    QTableWidget* table = 高级表格_统计;
    table->setColumnCount(int(kDutyCountsColumnTitles.size()));
    table->setHorizontalHeaderLabels(kDutyCountsColumnTitles);
    table->verticalHeader()->hide();
    // Depends on the dialog's font, which the constructor therefore sets before calling fillTable.
    // A font height of 14 gives rows of 20.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSectionsClickable(false);
    // 合计 takes what the scroll bar leaves.
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->setColumnWidth(0, kNameColumnWidth);
    // Name and first four counts take 88 + 4 × 62 = 336 of the table's 420; the last column
    // stretches over the rest.
    for (int c = 1; c < table->columnCount(); ++c)
        table->setColumnWidth(c, kCountColumnWidth);

    // The rows must exist before setItem, which does not insert an item outside the table. The
    // table owns the items it takes.
    table->setRowCount(int(counts.people.size()));
    for (int r = 0; r < counts.people.size(); ++r) {
        const QStringList texts = dutyCountTexts(counts.people[r]);
        // The name reads from the left, the counts stand in the middle.
        for (int c = 0; c < texts.size(); ++c)
            table->setItem(r, c, cell(texts[c], c == 0 ? Qt::AlignLeft : Qt::AlignHCenter));
    }
}

void DutyCountsDialog::centreOverOwner()
{
    if (!parentWidget())
        return;
    const QRect owner = parentWidget()->frameGeometry();
    // kOuterSize stands in for the frame, whose real size is not known before showing. With an
    // owner at x 100, 1000 wide, a window 440 wide goes to 380.
    move(owner.x() + (owner.width() - kOuterSize.width()) / 2, owner.y() + (owner.height() - kOuterSize.height()) / 2);
}

void runDutyCountsDialog(QWidget* owner, const DutyCounts& counts, const DutyCountsActions& actions)
{
    DutyCountsDialog dialog(counts, actions, owner);
    // Blocks the owner window rather than the whole application, which exec would do by default.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.centreOverOwner();
    dialog.exec();
}
