// The CSV writer: each kind of field as it is written, the whole file's
// bytes, and the table read back by the program's own CSV import.

#include "export/CsvWriter.h"
#include "import/CsvEncoding.h"
#include "import/CsvTable.h"

#include <QtTest>

class CsvWriterTest : public QObject {
    Q_OBJECT

private slots:
    void fieldIsWrittenSoThatItStaysItsText_data();
    void fieldIsWrittenSoThatItStaysItsText();
    void fileIsUtf8WithAByteOrderMarkAndCrLf();
    void programsOwnImportReadsTheTableBack();
};

void CsvWriterTest::fieldIsWrittenSoThatItStaysItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "王五" << "王五";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("date") << "2016年2月26日" << "2016年2月26日";
    // Nothing marks the digits as text, so the leading zeros are kept in the file just as they
    // stand.
    QTest::newRow("digits stay as they are") << "007" << "007";
    QTest::newRow("comma") << "王,五" << "\"王,五\"";
    QTest::newRow("quote") << "王\"五\"" << "\"王\"\"五\"\"\"";
    QTest::newRow("line feed") << "王\n五" << "\"王\n五\"";
    QTest::newRow("CR LF inside") << "王\r\n五" << "\"王\r\n五\"";
    // A blank at either end calls for quotes, while one inside does not; the same goes for a
    // semicolon, since only the comma separates fields.
    QTest::newRow("blank in front") << " 王五" << "\" 王五\"";
    QTest::newRow("blank behind") << "王五 " << "\"王五 \"";
    QTest::newRow("blank inside") << "王 五" << "王 五";
    QTest::newRow("semicolon") << "王;五" << "王;五";
    // A first character of =, +, -, @, tab or CR gets an apostrophe in front. The same sign later
    // in the text does not.
    QTest::newRow("formula") << "=1+1" << "'=1+1";
    // The two rules add up: the apostrophe goes in first and the quotes go round the result, so it
    // ends up inside them.
    QTest::newRow("formula with a comma") << "=SUM(1,2)" << "\"'=SUM(1,2)\"";
    QTest::newRow("plus") << "+1" << "'+1";
    QTest::newRow("minus") << "-1" << "'-1";
    QTest::newRow("at") << "@x" << "'@x";
    // A tab needs the apostrophe but no quotes; the CR in the next row needs both, being part of a
    // line end.
    QTest::newRow("tab in front") << "\tx" << "'\tx";
    QTest::newRow("CR in front") << "\rx" << "\"'\rx\"";
    QTest::newRow("formula sign later") << "a=1" << "a=1";
    // The text's own apostrophe is neither doubled nor quoted.
    QTest::newRow("apostrophe in front") << "'x" << "'x";
}

void CsvWriterTest::fieldIsWrittenSoThatItStaysItsText()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(csvField(text), written);
}

void CsvWriterTest::fileIsUtf8WithAByteOrderMarkAndCrLf()
{
    const TableRows rows{{"日期", "值班领导", "白班", "夜班"}, {"2016年2月26日", "王,五", "", "=1"}};
    QCOMPARE(csvFileBytes(rows),
             QByteArray("\xEF\xBB\xBF"
                        "日期,值班领导,白班,夜班\r\n"
                        "2016年2月26日,\"王,五\",,'=1\r\n"));
    // A table without rows still gets the byte order mark, and no line end.
    QCOMPARE(csvFileBytes({}), QByteArray("\xEF\xBB\xBF"));
}

void CsvWriterTest::programsOwnImportReadsTheTableBack()
{
    // The cells cover what could break the way back: a comma, quotes, outer blanks, a line feed
    // inside a field, an empty field, leading zeros and formula signs.
    const TableRows rows{{"日期", "值班领导", "白班", "夜班"},
                         {"2016年2月26日", "王,五", "\"赵\"六", " 钱七 "},
                         {"2016年2月27日", "甲\n乙", "", "007"},
                         {"2016年2月28日", "=1+1", "+1", "@x"}};
    // As the import reads a CSV file: its text, then its table.
    const std::optional<QString> text = decodeCsvBytes(csvFileBytes(rows));
    QVERIFY(text);
    const std::optional<CsvRows> read = csvTableOfText(*text);
    QVERIFY(read);
    // Every text comes back as written; a formula-like one keeps the
    // apostrophe that keeps it text.
    TableRows expected = rows;
    // Index 3 is the last row, counting the header as 0. Its date has no formula sign in front and
    // stays unchanged.
    expected[3] = QStringList{"2016年2月28日", "'=1+1", "'+1", "'@x"};
    QCOMPARE(*read, expected);
}

QTEST_MAIN(CsvWriterTest)
#include "CsvWriterTest.moc"
