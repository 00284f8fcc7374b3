// A large CSV file imported through "导入": the progress window with "取消"
// shows while the file is read and while its rows are stored, the main
// window paints meanwhile, 取消 in either phase ends the import without a
// word and with the roster as it was, and an import left alone stores every
// row. The files are generated in a temporary folder.

#include "app/MainWindow.h"
#include "import/RosterImport.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"
#include "ui/WorkProgress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QList<Person> kStored{{"老王", "值班领导", "男"}};

QString csvOfPeople(const QTemporaryDir& dir, int people)
{
    const QString path = dir.filePath(QStringLiteral("人员名单.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text("姓名,职务,性别\r\n");
    for (int i = 0; i < people; ++i)
        text += "人员" + QByteArray::number(i) + (i % 10 == 0 ? ",值班领导," : ",值班人员,") + (i % 3 ? "男" : "女")
                + "\r\n";
    file.write(text);
    return path;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class CsvImportProgressTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup()
    {
        WorkProgressHook::clear();
        FileDialogHook::clear();
        resetTestSeams();
    }
    void largeImport_data();
    void largeImport();
};

void CsvImportProgressTest::largeImport_data()
{
    QTest::addColumn<int>("people");
    // The bar's value (0 to 1000; the reading ends at 300) from which 取消
    // is pressed; -1 for never.
    QTest::addColumn<int>("cancelFrom");
    QTest::newRow("cancelled while reading") << 200000 << 0;
    QTest::newRow("cancelled while storing") << 200000 << 500;
    QTest::newRow("completed") << 100000 << -1;
}

void CsvImportProgressTest::largeImport()
{
    QFETCH(int, people);
    QFETCH(int, cancelFrom);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = csvOfPeople(dir, people);

    PaintCounter painted;
    window->installEventFilter(&painted);
    QTimer repaint; // asks the main window to paint while the window shows
    int shown = 0;
    QString text, button;
    bool modal = false;
    int paintsBefore = 0;
    int cancelledAt = -1;
    WorkProgressHook::setResponder([&](QProgressDialog& progress) {
        ++shown;
        text = progress.labelText();
        const auto* cancel = progress.findChild<QPushButton*>();
        button = cancel ? cancel->text() : QString();
        modal = QApplication::activeModalWidget() == &progress;
        paintsBefore = painted.paints;
        QObject::connect(&repaint, &QTimer::timeout, &progress, [&, cancelFrom] {
            window->update();
            // Once the main window has painted under the progress window.
            if (cancelFrom >= 0 && cancelledAt < 0 && progress.value() >= cancelFrom && painted.paints > paintsBefore) {
                cancelledAt = progress.value();
                progress.cancel();
            }
        });
        repaint.start(0);
    });
    ScriptedMessages messages;
    FileDialogHook::setResponder([path](const FileDialogRequest&) { return std::optional<QString>(path); });
    QTest::mouseClick(window->findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
    repaint.stop();

    QCOMPARE(shown, 1);
    QCOMPARE(text, kImportProgressText);
    QCOMPARE(button, QStringLiteral("取消"));
    QVERIFY(modal);
    QVERIFY2(painted.paints > paintsBefore, "the main window did not paint while the progress showed");
    if (cancelFrom >= 0) {
        // In the phase meant: the reading ends at 300.
        QVERIFY2(cancelFrom == 0 ? cancelledAt >= 0 && cancelledAt <= 300 : cancelledAt >= cancelFrom,
                 qPrintable(QString::number(cancelledAt)));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(file.rows(), kStored);
        QCOMPARE(window->rosterCount(), kStored.size());
    } else {
        QCOMPARE(messages.texts(), QStringList{kImportDoneMessage});
        const QList<Person> rows = file.rows();
        QCOMPARE(rows.size(), kStored.size() + people);
        QCOMPARE(rows.at(1), (Person{"人员0", "值班领导", "女"}));
        QCOMPARE(rows.last().姓名, QStringLiteral("人员%1").arg(people - 1));
        QCOMPARE(window->rosterCount(), rows.size());
    }
}

QTEST_MAIN(CsvImportProgressTest)
#include "CsvImportProgressTest.moc"
