/*
 * Keeps a table view in step with the stored roster through a model filled by full or partial
 * reads. A refresh first asks for the appended rows alone and turns to a full read when these
 * cannot be told from the others. Deletions go to the store first and reach the model only once
 * they have succeeded; the file check then tells the user if the path no longer names the file
 * written to.
 */
#include "roster/RosterPanel.h"

#include "roster/RosterFileCheck.h"
#include "roster/RosterListModel.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace {
const QString kClearQuestion = QStringLiteral("这将删除所有记录，并且不能恢复，是否确定删除");
const QString kClearCaption = QStringLiteral("删除确认");
}

RosterPanel::RosterPanel(QTableView* list, RosterStore* store, RecordSet* mainSet, const RosterFileCheck* fileCheck)
    : list_(list)
    , model_(new RosterListModel(list))
    , store_(store)
    , fileCheck_(fileCheck)
    , listing_(*store, *mainSet)
{
    // Set before the widths, because the header has no columns to size until the model supplies
    // them. The list control is the model's parent and deletes it.
    list_->setModel(model_);
    // The count here must match both the model's columns and the widths array, which a longer loop
    // would read past.
    for (int c = 0; c < 3; ++c)
        list_->setColumnWidth(c, kRosterColumnWidths[c]);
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
    // Every row as high as the next: the view never measures the rows of a
    // long roster one by one.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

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
    const WaitCursor reading;
    std::optional<QVector<ListedPerson>> read = listing_.readAll();
    if (!read)
        return false;
    model_->setPeople(std::move(*read));
    list_->clearSelection();
    return true;
}

bool RosterPanel::followStore()
{
    const int selected = selectedRow();
    // A copy, not a reference: loadRoster replaces the vector that person() refers into.
    const std::optional<ListedPerson> chosen =
        selected >= 0 ? std::optional(model_->person(selected)) : std::nullopt;
    const int scrolled = list_->verticalScrollBar()->value();
    if (!loadRoster())
        return false;
    list_->verticalScrollBar()->setValue(scrolled);
    // Row ids are reused: a newcomer in the chosen person's row is not
    // chosen in their place. Gone, the choice is gone too.
    if (const int row = chosen ? model_->rowOf(*chosen) : -1; row >= 0)
        list_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect);
    return true;
}

bool RosterPanel::readAgain()
{
    const WaitCursor reading;
    std::optional<RosterListing::Appended> appended = listing_.readAppended(model_->lastRowId());
    if (!appended)
        return false;
    // Adding rows here could list people twice or keep outdated ones, so the whole list is
    // replaced instead.
    if (!appended->known)
        return loadRoster();
    model_->appendPeople(std::move(appended->people));
    list_->clearSelection();
    return true;
}

// A failed partial read and a failed full read both end here, with the model untouched, so the old
// rows still show while the message is up.
void RosterPanel::refreshRoster()
{
    if (!readAgain())
        messageBox(kRefreshFailedMessage);
}

int RosterPanel::rosterCount() const
{
    return model_->rowCount();
}

QStringList RosterPanel::names() const
{
    QStringList names;
    names.reserve(model_->rowCount());
    for (int r = 0; r < model_->rowCount(); ++r)
        names << model_->person(r).person.姓名;
    return names;
}

int RosterPanel::selectedRow() const
{
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            return index.row();
    return -1;
}

void RosterPanel::deleteSelected()
{
    const int s = selectedRow();
    if (s < 0)
        return;
    const ListedPerson listed = model_->person(s);
    switch (deleteListedPerson(*store_, listed)) {
    case DeleteOutcome::Deleted:
        // The list shows the file the deletion went into, wherever it is now.
        model_->removePerson(s);
        list_->clearSelection();
        // The result is not needed: the check tells the user itself, and the deletion stands
        // either way.
        fileCheck_->afterWriting();
        return;
    case DeleteOutcome::OutOfDate:
        messageBox(kListOutOfDateMessage);
        // If another connection has committed, the data version differs and this becomes a full
        // read, which replaces the stale row.
        refreshRoster();
        return;
    case DeleteOutcome::Failed:
        // Nothing was deleted, so the list still shows what it showed.
        messageBox(kDeleteFailedMessage);
        return;
    }
}

// The user's yes, the file check and the store's deletion must all succeed before the model is
// emptied. The check gets nothing to take back, since nothing is written by then. When it fails
// the clearing ends, even if the user has just opened another file: the yes was given for the
// earlier one.
void RosterPanel::clearAll()
{
    if (messageBox(kClearQuestion, kButtonsYesNo, kClearCaption) != kResultYes)
        return;
    // The file may have gone while the question showed.
    if (!fileCheck_->beforeWriting())
        return;
    if (!deleteAll(*store_)) {
        messageBox(kDeleteFailedMessage);
        return;
    }
    model_->clear();
    fileCheck_->afterWriting();
}
