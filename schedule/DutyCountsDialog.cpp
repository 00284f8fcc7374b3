#include "schedule/DutyCountsDialog.h"

#include "ui/GuiFont.h"
#include "ui/Placement.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kNameColumnWidth = 88;
constexpr int kCountColumnWidth = 62;
constexpr int kMargin = 8;

QPushButton* button(QWidget* parent, const char* name, const QString& text, int w)
{
    QPushButton* b = plainButton(parent, name, text, 0, 0, w, 32);
    b->setFixedSize(w, 32);
    return b;
}

// A name, sorted as a Chinese list is: by pinyin, whatever the desktop's
// locale.
class NameItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        static const QCollator chinese{QLocale(QLocale::Chinese, QLocale::China)};
        return chinese.compare(text(), other.text()) < 0;
    }
};

// The name's cell keeps where its person stands in the counts given, so
// that the table's order can be read back.
constexpr int kPersonRole = Qt::UserRole;

QTableWidgetItem* nameCell(const QString& name, int person)
{
    auto* item = new NameItem(name);
    item->setData(kPersonRole, person);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// A count holds its number, so that it sorts as one (10 after 9).
QTableWidgetItem* countCell(int count)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, count);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return item;
}

} // namespace

DutyCountsDialog::DutyCountsDialog(const DutyCounts& counts, const DutyCountsActions& actions, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , counts_(counts)
{
    setObjectName(QStringLiteral("DutyCountsDialog"));
    setWindowTitle(kDutyCountsTitle);
    setFont(defaultGuiFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setSizeGripEnabled(true);

    高级表格_统计 = new QTableWidget(this);
    高级表格_统计->setObjectName(QStringLiteral("高级表格_统计"));
    高级表格_统计->setAccessibleName(kDutyCountsTitle);
    标签_范围 = new QLabel(dutyCountsSummary(counts), this);
    标签_范围->setObjectName(QStringLiteral("标签_范围"));
    标签_范围->setFixedHeight(20);
    按钮_打印 = button(this, "按钮_打印", QStringLiteral("打印…"), 80);
    按钮_导出PDF = button(this, "按钮_导出PDF", QStringLiteral("导出为 PDF…"), 100);
    按钮_关闭 = button(this, "按钮_关闭", QStringLiteral("关闭"), 80);
    fillTable(counts);

    // As drawn at its first size: the table 420 × 240 at 8, 8, the line
    // under it at 254, the buttons at 282; the table takes what the window
    // grows by.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kMargin);
    buttons->addWidget(按钮_打印);
    buttons->addWidget(按钮_导出PDF);
    buttons->addStretch();
    buttons->addWidget(按钮_关闭);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(0);
    layout->addWidget(高级表格_统计, 1);
    layout->addSpacing(6);
    layout->addWidget(标签_范围);
    layout->addSpacing(kMargin);
    layout->addLayout(buttons);
    resize(kClientSize);

    按钮_打印->setVisible(bool(actions.print));
    按钮_导出PDF->setVisible(bool(actions.exportPdf));
    connect(按钮_打印, &QPushButton::clicked, this, [this, print = actions.print] { print(this, shownCounts()); });
    connect(按钮_导出PDF, &QPushButton::clicked, this,
            [this, exportPdf = actions.exportPdf] { exportPdf(this, shownCounts()); });
    connect(按钮_关闭, &QPushButton::clicked, this, &QDialog::reject);
}

void DutyCountsDialog::fillTable(const DutyCounts& counts)
{
    QTableWidget* table = 高级表格_统计;
    table->setColumnCount(int(kDutyCountsColumnTitles.size()));
    table->setHorizontalHeaderLabels(kDutyCountsColumnTitles);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    QHeaderView* header = table->horizontalHeader();
    header->setHighlightSections(false);
    // 合计 takes what the scroll bar leaves.
    header->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->setColumnWidth(0, kNameColumnWidth);
    for (int c = 1; c < table->columnCount(); ++c) {
        table->setColumnWidth(c, kCountColumnWidth);
        // The most duties first, at the first click on a count.
        table->horizontalHeaderItem(c)->setData(Qt::InitialSortOrderRole, int(Qt::DescendingOrder));
    }

    table->setRowCount(int(counts.people.size()));
    for (int r = 0; r < counts.people.size(); ++r) {
        // The name reads from the left, the counts stand in the middle.
        const QStringList texts = dutyCountTexts(counts.people[r]);
        table->setItem(r, 0, nameCell(texts[0], r));
        for (int c = 1; c < texts.size(); ++c)
            table->setItem(r, c, countCell(texts[c].toInt()));
    }

    // In the roster's order until a click on a column title sorts by that
    // column; another click on it turns the order round.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sortIndicatorChanged, table,
            [table](int column, Qt::SortOrder order) { table->sortItems(column, order); });
}

DutyCounts DutyCountsDialog::shownCounts() const
{
    DutyCounts shown = counts_;
    shown.people.clear();
    for (int r = 0; r < 高级表格_统计->rowCount(); ++r)
        shown.people.append(counts_.people.at(高级表格_统计->item(r, 0)->data(kPersonRole).toInt()));
    return shown;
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
