// Every box and wait window of the program is wide enough for the window
// manager to show its whole caption in the title bar ("信息：" over
// "导入结束！", "请稍候" over "正在新建表格……"), however short its text.
// Runs under each generated test locale, with the program's font.

#include "office/OfficeCall.h"
#include "office/OfficeWaitWindow.h"
#include "ui/GuiFont.h"
#include "ui/MessageBox.h"
#include "ui/TitleBarRoom.h"
#include "ui/WorkProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

namespace {

// A message box as it shows: its caption, width and the width its text
// needs; the box is closed then.
struct ShownBox {
    QString caption;
    int width = 0;
    int textWidth = 0;
    int labelWidth = 0;
};

ShownBox whenBoxShows(const std::function<void()>& open)
{
    ShownBox shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            shown.caption = box->windowTitle();
            shown.width = box->width();
            shown.textWidth = box->fontMetrics().horizontalAdvance(box->text());
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == box->text())
                    shown.labelWidth = label->width();
            box->buttons().first()->click();
            return;
        }
    });
    poll.start(20);
    open();
    return shown;
}

} // namespace

class TitleBarRoomTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useChineseFontEverywhere(); }

    void titleBarRoomFollowsTheCaption();
    void messageBoxesShowTheirCaption_data();
    void messageBoxesShowTheirCaption();
    void waitWindowsShowTheirCaption();
};

// The room is the caption in a 15-pixel bold title font of the program's
// family, and the title bar's icon, buttons and frame.
void TitleBarRoomTest::titleBarRoomFollowsTheCaption()
{
    QFont title;
    title.setFamilies(chineseFontFamilies());
    title.setPixelSize(15);
    title.setBold(true);
    const QFontMetrics metrics(title);
    for (const QString& caption : {QStringLiteral("信息："), QStringLiteral("请稍候"), QStringLiteral("删除确认")})
        QCOMPARE(titleBarWidth(caption), metrics.horizontalAdvance(caption) + kTitleBarControlsWidth);
    // Three Chinese characters take about three times the font's size.
    QVERIFY(titleBarWidth(QStringLiteral("信息：")) >= 3 * 14 + kTitleBarControlsWidth);
}

void TitleBarRoomTest::messageBoxesShowTheirCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checkBox");
    QTest::newRow("导入结束！") << "导入结束！" << int(kButtonsOk) << "" << false;
    QTest::newRow("连接失败") << "连接失败" << int(kButtonsOk) << "" << false;
    QTest::newRow("删除确认") << "这将删除所有记录，并且不能恢复，是否确定删除" << int(kButtonsYesNo) << "删除确认" << false;
    QTest::newRow("保存确认") << "内容已经变动，是否保存？" << int(kButtonsYesNoCancel) << "保存确认" << false;
    QTest::newRow("失败") << "创建EXCEL文件失败！可能你的电脑没有安装好OFFICE软件" << int(kButtonsOk) << "失败" << false;
    QTest::newRow("with a check box") << "找不到男性人员！无法安排" << int(kButtonsOk) << "" << true;
    QTest::newRow("a caption longer than the text") << "好" << int(kButtonsOk) << "人员表已被替换" << false;
}

void TitleBarRoomTest::messageBoxesShowTheirCaption()
{
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(QString, caption);
    QFETCH(bool, checkBox);
    const ShownBox shown = whenBoxShows([&] {
        if (checkBox)
            messageBoxWithCheckBox(text, QStringLiteral("本次排班不再提示"), buttons, caption);
        else
            messageBox(text, buttons, caption);
    });
    QCOMPARE(shown.caption, caption.isEmpty() ? kDefaultCaption : caption);
    QVERIFY2(shown.width >= titleBarWidth(shown.caption),
             qPrintable(QStringLiteral("%1 < %2").arg(shown.width).arg(titleBarWidth(shown.caption))));
    // The text still shows whole.
    QVERIFY2(shown.labelWidth >= shown.textWidth, qPrintable(QStringLiteral("%1 < %2").arg(shown.labelWidth).arg(shown.textWidth)));
}

void TitleBarRoomTest::waitWindowsShowTheirCaption()
{
    using OfficeCall::Wait;
    for (Wait wait : {Wait::Starting, Wait::NewDocument, Wait::Reading, Wait::Writing, Wait::Closing}) {
        OfficeWaitWindow window(OfficeCall::waitText(wait));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("请稍候"));
        QVERIFY2(window.width() >= titleBarWidth(window.windowTitle()), qPrintable(window.标签_等待->text()));
    }

    int progressWidth = 0;
    QString progressCaption;
    WorkProgressHook::setResponder([&](QProgressDialog& progress) {
        progressWidth = progress.width();
        progressCaption = progress.windowTitle();
    });
    {
        WorkProgress progress(nullptr, QStringLiteral("好"), QStringLiteral("进度"));
        QVERIFY(progress.advance(0.5));
    }
    WorkProgressHook::clear();
    QCOMPARE(progressCaption, QStringLiteral("请稍候"));
    QVERIFY(progressWidth >= titleBarWidth(progressCaption));
}

QTEST_MAIN(TitleBarRoomTest)
#include "TitleBarRoomTest.moc"
