#include "roster/RosterPanel.h"

#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "ui/MessageBox.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
constexpr int kRowIdRole = Qt::UserRole;
const QString kClearQuestion = QStringLiteral("这将删除所有记录，并且不能恢复，是否确定删除");
const QString kClearCaption = QStringLiteral("删除确认");
}

RosterPanel::RosterPanel(QTableWidget* list, RosterStore* store, RecordSet* mainSet)
    : list_(list)
    , store_(store)
    , mainSet_(mainSet)
{
    list_->setColumnCount(3);
    const QStringList titles = {kNameField, kPostField, kGenderField};
    for (int c = 0; c < 3; ++c) {
        auto* header = new QTableWidgetItem(titles[c]);
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        list_->setHorizontalHeaderItem(c, header);
        list_->setColumnWidth(c, kRosterColumnWidths[c]);
    }
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->setSortingEnabled(false);
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectItems);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::StyledPanel);
    list_->setFrameShadow(QFrame::Sunken);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);

    // Black on white, and the selection hidden while the list has no focus.
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    list_->setPalette(palette);
}

bool RosterPanel::loadRoster()
{
    const std::optional<QVector<ListedPerson>> read = listPersons(*mainSet_);
    if (!read)
        return false;
    const QVector<ListedPerson>& people = *read;
    list_->setUpdatesEnabled(false);
    list_->clearContents();
    list_->setRowCount(int(people.size()));
    // The view learns of the new rows above and reads their texts when it
    // is repainted, as updates come back on below; telling it of every
    // single cell as well would only cost time.
    const QSignalBlocker quietModel(list_->model());
    for (int r = 0; r < people.size(); ++r) {
        const ListedPerson& p = people[r];
        auto* name = new QTableWidgetItem(p.person.姓名);
        name->setData(kRowIdRole, p.rowId);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* post = new QTableWidgetItem(p.person.职务);
        post->setFlags(Qt::ItemIsEnabled);
        auto* gender = new QTableWidgetItem(p.person.性别);
        gender->setFlags(Qt::ItemIsEnabled);
        list_->setItem(r, 0, name);
        list_->setItem(r, 1, post);
        list_->setItem(r, 2, gender);
    }
    list_->clearSelection();
    list_->setUpdatesEnabled(true);
    return true;
}

void RosterPanel::refreshRoster()
{
    if (!loadRoster())
        messageBox(kRefreshFailedMessage);
}

int RosterPanel::rosterCount() const
{
    return list_->rowCount();
}

int RosterPanel::selectedRow() const
{
    for (const QTableWidgetItem* item : list_->selectedItems())
        if (item->column() == 0)
            return item->row();
    return -1;
}

void RosterPanel::deleteSelected()
{
    const int s = selectedRow();
    if (s < 0)
        return;
    const auto text = [this, s](int c) { return list_->item(s, c) ? list_->item(s, c)->text() : QString(); };
    const ListedPerson listed{list_->item(s, 0)->data(kRowIdRole).toLongLong(), {text(0), text(1), text(2)}};
    switch (deleteListedPerson(*store_, listed)) {
    case DeleteOutcome::Deleted:
        list_->removeRow(s);
        list_->clearSelection();
        return;
    case DeleteOutcome::OutOfDate:
        messageBox(kListOutOfDateMessage);
        refreshRoster();
        return;
    case DeleteOutcome::Failed:
        // Nothing was deleted, so the list still shows what it showed.
        messageBox(kDeleteFailedMessage);
        return;
    }
}

void RosterPanel::clearAll()
{
    if (messageBox(kClearQuestion, kButtonsYesNo, kClearCaption) != kResultYes)
        return;
    if (!deleteAll(*store_)) {
        messageBox(kDeleteFailedMessage);
        return;
    }
    list_->clearContents();
    list_->setRowCount(0);
}
