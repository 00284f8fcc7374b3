// Which reader a chosen file goes to: workbooks by what they begin with,
// whatever their name; text only as CSV, and only under a .csv name.

#include "import/WorkbookFileKind.h"

#include <QtTest>

// Lets the kind be a column type in the test data.
Q_DECLARE_METATYPE(WorkbookFileKind)

class WorkbookFileKindTest : public QObject {
    Q_OBJECT

private slots:
    void kindOfFile_data();
    void kindOfFile();
};

void WorkbookFileKindTest::kindOfFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<WorkbookFileKind>("kind");
    const QByteArray text = QStringLiteral("姓名,职务,性别\n张三,值班领导,男\n").toUtf8();
    // The length is given because the bytes end in zeros, where a plain C string would stop.
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10);
    const QByteArray zip("PK\x03\x04\x14\0", 6);
    const QByteArray xml("<?xml version=\"1.0\"?>\n<office:document");
    using K = WorkbookFileKind;
    QTest::newRow("text named .csv") << "人员.csv" << text << K::CsvText;
    QTest::newRow("text named .CSV") << "人员.CSV" << text << K::CsvText;
    // The same text as above: without a .csv name it goes to the workbook reader, whatever else
    // the name says.
    QTest::newRow("text named .xls") << "人员.xls" << text << K::Workbook;
    QTest::newRow("text named .xlsx") << "人员.xlsx" << text << K::Workbook;
    QTest::newRow("text named .txt") << "人员.txt" << text << K::Workbook;
    QTest::newRow("text without a name's ending") << "人员" << text << K::Workbook;
    // From here the name says CSV but the content decides.
    QTest::newRow(".xls named .csv") << "人员.csv" << compound << K::Workbook;
    QTest::newRow(".xlsx named .csv") << "人员.csv" << zip << K::Workbook;
    QTest::newRow(".fods named .csv") << "人员.csv" << xml << K::Workbook;
    // The mark and the line break must be skipped before the start of the XML is looked for.
    QTest::newRow("XML after a byte-order mark and a blank line")
        << "人员.csv" << "\xEF\xBB\xBF\n" + xml << K::Workbook;
    // A single < is not enough to count as XML, or this list of people would go to the wrong
    // reader.
    QTest::newRow("CSV whose first name begins with <") << "人员.csv" << QByteArray("<张三>,男\n") << K::CsvText;
    // With no content to judge by, the name alone decides between CsvText and Empty.
    QTest::newRow("empty .csv: a table without rows") << "人员.csv" << QByteArray() << K::CsvText;
    QTest::newRow("empty .xls") << "人员.xls" << QByteArray() << K::Empty;
}

void WorkbookFileKindTest::kindOfFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(WorkbookFileKind, kind);
    // The function gets the name and the first bytes as arguments, so no file is created.
    QCOMPARE(workbookFileKind(name, head), kind);
}

QTEST_APPLESS_MAIN(WorkbookFileKindTest)
#include "WorkbookFileKindTest.moc"
