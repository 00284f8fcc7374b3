#pragma once

#include "roster/RosterListing.h"

#include <QString>
#include <QStringList>

class QTableView;
class RecordSet;
class RosterFileCheck;
class RosterListModel;
class RosterStore;

inline constexpr int kRosterColumnWidths[] = {60, 60, 50};

// The roster list on the left of the main window: a view of the store,
// filled by loadRoster (also when another program changed the file),
// brought up to date by refreshRoster after the program's own additions,
// and changed in between only by its own deletions.
// Each listed row remembers the stored row it shows; the rows live in a
// model behind the list control.
class RosterPanel {
public:
    // Sets up the list control: three titled columns, grid lines, single
    // selection on the first column, nothing editable or sortable. The
    // deletions check the file through fileCheck.
    RosterPanel(QTableView* list, RosterStore* store, RecordSet* mainSet, const RosterFileCheck* fileCheck);

    // Fills the list from the store. When the store cannot be read in full
    // the list stays exactly as it was and the result is false.
    bool loadRoster();
    // The list made to show the store again after this program stored
    // people, the user told when it could not be. Where nobody else wrote
    // to the file since it was last read, only the people added are read.
    void refreshRoster();
    // The list read again because another program changed the store: as
    // loadRoster, but the selected person stays selected while the same
    // stored row still holds them, and the list keeps its place.
    bool followStore();
    int rosterCount() const;
    // The listed names, top to bottom.
    QStringList names() const;
    // Index of the selected row; -1 when none is selected.
    int selectedRow() const;

    // The delete button: removes the selected person from the store and the
    // list. Should the store refuse, the user is told and the list stays as
    // it was; should the stored row no longer hold that person, nothing is
    // deleted, the user is told and the list is read again.
    void deleteSelected();
    // The clear button: asks, then empties store and list; should the store
    // refuse, the user is told and the list stays as it was.
    void clearAll();

private:
    bool readAgain();

    QTableView* list_;
    RosterListModel* model_;
    RosterStore* store_;
    const RosterFileCheck* fileCheck_;
    RosterListing listing_;
};

// Told when the store refuses a deletion or the clearing.
inline const QString kDeleteFailedMessage = QStringLiteral("删除失败！");
// Told when the list cannot be read again from the store.
inline const QString kRefreshFailedMessage = QStringLiteral("读取人员表失败！列表未能刷新，仍显示上次读取的人员。");
// Told when the selected person is no longer stored as listed.
inline const QString kListOutOfDateMessage =
    QStringLiteral("人员列表已过期！所选人员已在别处被修改或删除，未删除任何人员。列表将重新载入。");
