#pragma once

#include "export/UnoCalcComponents.h"
#include "import/WorkbookDatabase.h"
#include "roster/RecordSet.h"
#include "roster/RosterFileCheck.h"
#include "roster/RosterPanel.h"
#include "roster/RosterStore.h"
#include "schedule/ScheduleGrid.h"
#include "ui/CommonDialog.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class EarlyRosterOpen;
class RosterChangeWatch;
class SchedulePrinting;

inline const QString kMainWindowCaption = QStringLiteral("值班周安排表");
inline const QString kLoadRosterFailedMessage = QStringLiteral("载入人员表失败！");

// What a screen reader says of the two tables.
inline const QString kRosterListName = QStringLiteral("值班人员");
inline const QString kRosterListDescription =
    QStringLiteral("值班人员名单，每行一人：姓名、职务、性别。上下方向键选择人员，Delete 键删除所选人员");
inline const QString kScheduleGridName = QStringLiteral("值班表");
inline const QString kScheduleGridDescription =
    QStringLiteral("排好的值班表，每天一行：日期、值班领导、白班、夜班。方向键在格子间移动，F2 修改格子");

// The program's one main window: the roster panel on the left, the date
// range, the schedule grid and its buttons on the right. It owns every
// control and the components the handlers work through.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Outer size of the window on a desktop whose frame is like the one the
    // layout was drawn for; the client area below holds every control.
    static constexpr QSize kOuterSize{617, 370};
    static constexpr QSize kClientSize{611, 344};

    // Builds the window hidden, with every control and component.
    MainWindow();
    ~MainWindow() override;

    // Prepares grid, dates and roster before the window is first shown,
    // taking the roster from an open begun before the window was built (on
    // the file it names). A file that another program keeps locked is
    // waited for while the user likes. False when the roster file could not
    // be opened (the user has been told) or the user gave up waiting: the
    // program must end with exit code 0.
    bool onMainWindowCreated(EarlyRosterOpen& opening);

    // Shows the window centred on its screen.
    void showCentred();

    int rosterCount() const { return panel_->rosterCount(); }
    void refreshRoster() { panel_->refreshRoster(); }
    ScheduleGrid& grid() { return *grid_; }

    // Controls, named as everywhere else in the program.
    QGroupBox* 分组框1;
    QTableView* 超级列表框1;
    QPushButton* 按钮_添加;
    QPushButton* 按钮_删除;
    QPushButton* 按钮_清空;
    QPushButton* 按钮_导入;
    QLabel* 标签2;
    QDateTimeEdit* 日期框_开始;
    QLabel* 标签1;
    QDateTimeEdit* 日期框_结束;
    QTableWidget* 高级表格1;
    QCheckBox* 选择框1;
    QPushButton* 按钮_排班;
    QPushButton* 按钮_导出;

    // Components of the roster store.
    RosterStore 数据库连接;
    RecordSet 记录集_主;
    RecordSet 记录集_值班人员;
    RecordSet 记录集_临时;

    // Components of the import: the file-open dialog and the workbook
    // reader standing in for the external database.
    CommonDialog 通用对话框1{this};
    WorkbookDatabase 外部数据库1;

    // Components of the export: the spreadsheet program and its workbook.
    UnoCalcApplication Excel程序1;
    UnoCalcWorkbook Excel工作簿1;

public slots:
    void onAddClicked();
    void onDeleteClicked();
    void onClearClicked();
    void onImportClicked();
    void onScheduleClicked();
    void onExportClicked();
    // The grid's "值班统计…": the counts of the grid as it stands, by the
    // roster list's names, in a modal dialog.
    void showDutyCounts();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void describeForScreenReaders();
    void addGridContextMenu();
    // The store taken from an open, its record sets bound and the list
    // read; false (the user told, unless they cancelled) when it failed.
    bool takeRoster(EarlyRosterOpen& opening);
    // Each action's first step: true while the roster file at its path is
    // still the one opened; otherwise the user is told, nothing is done,
    // and another file at the path is opened anew if the user agrees.
    bool rosterFileIsTheOpenedOne();
    void reopenRoster();

    // What every writing action checks of the file once more around its write.
    RosterFileCheck fileCheck_{数据库连接, [this] { reopenRoster(); }};
    std::unique_ptr<ScheduleGrid> grid_;
    std::unique_ptr<RosterPanel> panel_;
    // The list follows other programs' changes to the file.
    RosterChangeWatch* changeWatch_;
    // Print, preview and PDF of the grid, from its menu and Ctrl+P.
    SchedulePrinting* printing_;
};
