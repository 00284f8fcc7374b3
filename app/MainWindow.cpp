#include "app/MainWindow.h"

#include "app/BusyRosterWait.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/EarlyRosterOpen.h"
#include "export/DesktopSpreadsheet.h"
#include "export/DutyCountsTable.h"
#include "export/SaveScheduleAs.h"
#include "export/ScheduleExport.h"
#include "export/SchedulePrinting.h"
#include "import/RosterImport.h"
#include "keyring/BackgroundPasswordLookup.h"
#include "keyring/DatabasePassword.h"
#include "roster/ActionLockBudget.h"
#include "roster/AddPersonDialog.h"
#include "roster/RosterChangeWatch.h"
#include "roster/RosterListView.h"
#include "schedule/DutyCounts.h"
#include "schedule/DutyCountsDialog.h"
#include "schedule/ScheduleGeneration.h"
#include "schedule/SchedulePress.h"
#include "schedule/StoredGenders.h"
#include "ui/GuiFont.h"
#include "ui/LabelBuddy.h"
#include "ui/MessageBox.h"
#include "ui/Placement.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Shows the date in the user's long date format, or a shorter form of it
// where that would not fit (see DateBox).
QDateTimeEdit* dateBox(QWidget* parent, const char* name, int x, int y)
{
    auto* box = placed(new DateBox(parent), name, x, y, 112, 24);
    // Wide enough for any roster, narrow enough that a schedule over the
    // whole range stays a few tens of thousands of days.
    box->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
    return box;
}

} // namespace

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(kMainWindowCaption);
    setFixedSize(kClientSize);
    setFont(defaultGuiFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    buildControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    分组框1 = placed(new QGroupBox(QStringLiteral("值班人员"), this), "分组框1", 4, 6, 228, 330);
    auto* rosterList = placed(new RosterListView(分组框1), "超级列表框1", 5, 18, 215, 280);
    超级列表框1 = rosterList;
    按钮_添加 = plainButton(分组框1, "按钮_添加", QStringLiteral("添加"), 8, 302, 40, 24);
    按钮_删除 = plainButton(分组框1, "按钮_删除", QStringLiteral("删除"), 61, 302, 40, 24);
    按钮_清空 = plainButton(分组框1, "按钮_清空", QStringLiteral("清空"), 114, 302, 40, 24);
    按钮_导入 = plainButton(分组框1, "按钮_导入", QStringLiteral("导入"), 168, 302, 40, 24);

    标签2 = placed(new QLabel(QStringLiteral("开始日期："), this), "标签2", 240, 6, 64, 24);
    日期框_开始 = dateBox(this, "日期框_开始", 305, 8);
    日期框_开始->setDateTime(Clock::now());
    标签1 = placed(new QLabel(QStringLiteral("结束日期："), this), "标签1", 429, 6, 64, 24);
    日期框_结束 = dateBox(this, "日期框_结束", 493, 8);
    日期框_结束->setDateTime(Clock::now());

    高级表格1 = placed(new QTableWidget(this), "高级表格1", 240, 39, 368, 257);
    grid_ = std::make_unique<ScheduleGrid>(高级表格1);

    选择框1 = placed(new QCheckBox(QStringLiteral("女性不上夜班"), this), "选择框1", 256, 307, 104, 24);
    选择框1->setChecked(true);
    按钮_排班 = plainButton(this, "按钮_排班", QStringLiteral("排班"), 376, 300, 80, 32);
    按钮_导出 = plainButton(this, "按钮_导出", QStringLiteral("导出"), 472, 300, 80, 32);

    panel_ = std::make_unique<RosterPanel>(超级列表框1, &数据库连接, &记录集_主, &fileCheck_);
    changeWatch_ = new RosterChangeWatch(&数据库连接, [this] { return panel_->followStore(); }, this);

    describeForScreenReaders();
    addGridContextMenu();

    // Delete on the list is the delete button, pressed from the keyboard.
    connect(rosterList, &RosterListView::deleteKeyPressed, 按钮_删除, &QAbstractButton::click);
    connect(按钮_添加, &QPushButton::clicked, this, &MainWindow::onAddClicked);
    connect(按钮_删除, &QPushButton::clicked, this, &MainWindow::onDeleteClicked);
    connect(按钮_清空, &QPushButton::clicked, this, &MainWindow::onClearClicked);
    connect(按钮_导入, &QPushButton::clicked, this, &MainWindow::onImportClicked);
    connect(按钮_排班, &QPushButton::clicked, this, &MainWindow::onScheduleClicked);
    connect(按钮_导出, &QPushButton::clicked, this, &MainWindow::onExportClicked);
}

// Names and descriptions a screen reader gives the controls that show no
// text of their own; the tab order is the order the controls were made in.
void MainWindow::describeForScreenReaders()
{
    tieLabelToControl(标签2, 日期框_开始);
    tieLabelToControl(标签1, 日期框_结束);
    超级列表框1->setAccessibleName(kRosterListName);
    超级列表框1->setAccessibleDescription(kRosterListDescription);
    高级表格1->setAccessibleName(kScheduleGridName);
    高级表格1->setAccessibleDescription(kScheduleGridDescription);
    // Tab leaves the grid for the next control; the arrow keys move between
    // its cells.
    高级表格1->setTabKeyNavigation(false);
}

// The context menu of the grid and of 导出: the ways the table leaves the
// program (print, preview, PDF, a file), then the duty counts. Ctrl+P and
// Ctrl+S work anywhere in the window.
void MainWindow::addGridContextMenu()
{
    printing_ = new SchedulePrinting(this, *grid_);
    printing_->offerMenuOn(高级表格1);
    printing_->offerMenuOn(按钮_导出);
    QMenu* menu = printing_->menu();

    auto* saveAs = menu->addAction(QStringLiteral("另存为…"));
    saveAs->setObjectName(QStringLiteral("动作_另存为"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs->setShortcutContext(Qt::WindowShortcut);
    addAction(saveAs);
    connect(saveAs, &QAction::triggered, this, [this] { saveScheduleAs(*grid_, this); });

    menu->addSeparator();
    auto* dutyCounts = menu->addAction(QStringLiteral("值班统计…"));
    dutyCounts->setObjectName(QStringLiteral("菜单_值班统计"));
    connect(dutyCounts, &QAction::triggered, this, &MainWindow::showDutyCounts);
}

bool MainWindow::onMainWindowCreated(EarlyRosterOpen& opening)
{
    grid_->layOutColumns(kColumnWidths, kColumnTitles);
    grid_->alignCells(1, 0, grid_->rowCount() - 1, grid_->columnCount() - 1, kAlignCentre);
    const QDate today = Clock::now().date();
    日期框_结束->setDateTime(QDateTime(today.addDays(6), QTime(0, 0)));
    grid_->fillWeekDates(today);

    // While the file is still being keyed elsewhere, the style polishes
    // every control now rather than when the window is first shown.
    if (opening.isUnderWay()) {
        ensurePolished();
        for (QWidget* control : findChildren<QWidget*>())
            control->ensurePolished();
    }

    // The file was opened and keyed elsewhere while this window was built;
    // from here the connection is this window's.
    if (!takeRoster(opening))
        return false;
    changeWatch_->start();
    return true;
}

bool MainWindow::takeRoster(EarlyRosterOpen& opening)
{
    EarlyRosterOpen::Result opened = opening.finish();
    if (!DatabasePassword::isUsable(opened.password)) {
        // Nothing stored is tried in vain: the file stays unopened.
        if (const QString message = DatabasePassword::failureMessage(opened.password); !message.isEmpty())
            messageBox(message);
        return false;
    }
    // Busy in another program is not damaged: waited for as long as the
    // user likes; cancelled, the program ends without a word.
    if (!BusyRosterWait::waitWhileBusy(opened.connection))
        return false;
    for (RecordSet* set : {&记录集_主, &记录集_值班人员, &记录集_临时})
        set->closeSet();
    if (!数据库连接.adopt(std::move(opened.connection))) {
        messageBox(kLoadRosterFailedMessage);
        return false;
    }
    数据库连接.bindRecordSets({&记录集_主, &记录集_值班人员, &记录集_临时});
    // A damaged page can leave the schema readable and the table not: a
    // file whose people cannot all be read cannot be opened either.
    if (!panel_->loadRoster()) {
        数据库连接.close();
        messageBox(kLoadRosterFailedMessage);
        return false;
    }
    return true;
}

bool MainWindow::rosterFileIsTheOpenedOne()
{
    return fileCheck_.beforeWriting();
}

void MainWindow::reopenRoster()
{
    // Opened as at start-up, with the password looked up again: the one
    // the old file was keyed with was wiped once it had opened.
    EarlyRosterOpen opening(数据库连接.fileName(), std::make_unique<BackgroundPasswordLookup>());
    if (takeRoster(opening))
        changeWatch_->start();
}

void MainWindow::showCentred()
{
    centreOnScreen(this, kOuterSize, screen());
    show();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Reaches the window only when the focused control has no use for Esc.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::onDeleteClicked()
{
    if (!rosterFileIsTheOpenedOne())
        return;
    const ActionLockBudget lockBudget;
    panel_->deleteSelected();
}

void MainWindow::onClearClicked()
{
    if (!rosterFileIsTheOpenedOne())
        return;
    const ActionLockBudget lockBudget;
    panel_->clearAll();
}

void MainWindow::onAddClicked()
{
    if (!rosterFileIsTheOpenedOne())
        return;
    const ActionLockBudget lockBudget;
    // Refreshed whenever anyone was stored, even if the last save failed,
    // so that the list never hides a person the user might add twice.
    if (runAddPersonDialog(this, 记录集_主, fileCheck_).storedAnyone)
        refreshRoster();
}

void MainWindow::onImportClicked()
{
    if (!rosterFileIsTheOpenedOne())
        return;
    const ActionLockBudget lockBudget;
    RosterImport(通用对话框1, 外部数据库1, 数据库连接, 记录集_主, fileCheck_, [this] { refreshRoster(); })
        .onImportClicked();
}

void MainWindow::onScheduleClicked()
{
    if (!rosterFileIsTheOpenedOne())
        return;
    const ActionLockBudget lockBudget;
    // Only the list's row count is tested: people of one post only will do.
    if (rosterCount() == 0) {
        messageBox(kEmptyRosterMessage);
        return;
    }
    StoredGenders genders(记录集_临时);
    GenderLookup* womenOffNights = 选择框1->isChecked() ? &genders : nullptr;
    if (!drawUpSchedule(*grid_, 记录集_主, 记录集_值班人员, womenOffNights, 日期框_开始->date(), 日期框_结束->date()))
        messageBox(kScheduleReadFailedMessage);
}

void MainWindow::onExportClicked()
{
    DesktopSpreadsheet desktop;
    exportSchedule(*grid_, Excel程序1, Excel工作簿1, &desktop);
}

void MainWindow::showDutyCounts()
{
    const DutyCounts counts = countDuties(*grid_, panel_->names());
    const DutyCountsActions onPaper{
        [this](QWidget* over, const DutyCounts& shown) { printing_->printTable(dutyCountsTable(shown), over); },
        [this](QWidget* over, const DutyCounts& shown) {
            printing_->exportTablePdf(dutyCountsTable(shown),
                                      shown.range.isEmpty() ? kDutyCountsTitle : kDutyCountsTitle + u' ' + shown.range,
                                      over);
        },
    };
    runDutyCountsDialog(this, counts, onPaper);
}
