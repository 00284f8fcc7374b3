#pragma once

#include <QString>

class QTableWidget;
class RecordSet;
class RosterStore;

inline constexpr int kRosterColumnWidths[] = {60, 60, 50};

// The roster list on the left of the main window: a view of the store,
// filled by refreshRoster and changed in between only by its own deletions.
// Each listed row remembers the stored row it shows.
class RosterPanel {
public:
    // Sets up the list control: three titled columns, grid lines, single
    // selection on the first column, nothing editable or sortable.
    RosterPanel(QTableWidget* list, RosterStore* store, RecordSet* mainSet);

    void refreshRoster();
    int rosterCount() const;
    // Index of the selected row; -1 when none is selected.
    int selectedRow() const;

    // The delete button: removes the selected person from the store and the
    // list. Should the store refuse, the user is told and the list shows
    // what the store really holds.
    void deleteSelected();
    // The clear button: asks, then empties store and list.
    void clearAll();

private:
    void showStoreAfterFailure();

    QTableWidget* list_;
    RosterStore* store_;
    RecordSet* mainSet_;
};

// Told when the store refuses a deletion or the clearing.
inline const QString kDeleteFailedMessage = QStringLiteral("删除失败！");
