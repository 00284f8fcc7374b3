#pragma once

#include "schedule/DutyCounts.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// What the dialog's "打印…" and "导出为 PDF…" do; each is given the dialog,
// to open its own windows over, and the counts in the order the table
// shows them. A button without its action is not shown.
struct DutyCountsActions {
    std::function<void(QWidget* over, const DutyCounts& shown)> print;
    std::function<void(QWidget* over, const DutyCounts& shown)> exportPdf;
};

// The "值班统计" dialog: the counts in a read-only table, the range and the
// number of days under it. It only shows what it was given. A click on a
// column title sorts the table by that column (names by pinyin, counts as
// numbers, the most first), another click turns it round. It can be resized,
// the table taking the room; no default button; 关闭, Esc and the close
// button close it.
class DutyCountsDialog : public QDialog {
    Q_OBJECT

public:
    // First outer size on a desktop whose frame is like the one the dialog
    // was drawn for; the client area below holds every control.
    static constexpr QSize kOuterSize{442, 348};
    static constexpr QSize kClientSize{436, 322};

    DutyCountsDialog(const DutyCounts& counts, const DutyCountsActions& actions, QWidget* owner);

    // Moves the dialog to the centre of its owner's frame.
    void centreOverOwner();
    // The counts given, in the order the table shows them.
    DutyCounts shownCounts() const;

    QTableWidget* 高级表格_统计;
    QLabel* 标签_范围;
    QPushButton* 按钮_打印;
    QPushButton* 按钮_导出PDF;
    QPushButton* 按钮_关闭;

private:
    void fillTable(const DutyCounts& counts);

    DutyCounts counts_;
};

// Opens the dialog modally over its owner and returns once it has closed.
void runDutyCountsDialog(QWidget* owner, const DutyCounts& counts, const DutyCountsActions& actions = {});
