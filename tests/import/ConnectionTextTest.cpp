// The connection text of the import, built and read back without an office,
// and the one query the workbook reader answers.

#include "import/ConnectionText.h"

#include <QtTest>

// Checks on plain strings that a path written into a connection text comes back the same, and that
// malformed texts and other queries give an empty optional. QtTest runs the private slots, and one
// with a _data partner runs once per row the partner adds, so a new case is usually one more row.
// The round trip feeds connectionText into connectionAttribute, while the other tests compare one
// function with literals.
class ConnectionTextTest : public QObject {
    Q_OBJECT

private slots:
    void pathGoesInAsABracedValue();
    void pathReadsBackUnchanged_data();
    void pathReadsBackUnchanged();
    void attributesOfOtherTexts_data();
    void attributesOfOtherTexts();
    void sheetOfQuery_data();
    void sheetOfQuery();
};

void ConnectionTextTest::pathGoesInAsABracedValue()
{
    QCOMPARE(connectionText(QStringLiteral("D:\\roster\\list.xls")),
             QStringLiteral("ODBC;DBQ={D:\\roster\\list.xls};Driver={Microsoft Excel Driver (*.xls)}; "));
    // A closing brace inside the value is doubled, so "/a}b" is written "/a}}b" and only a single
    // brace ends the value.
    QCOMPARE(connectionText(QStringLiteral("/a}b/c.xls")),
             QStringLiteral("ODBC;DBQ={/a}}b/c.xls};Driver={Microsoft Excel Driver (*.xls)}; "));
}

void ConnectionTextTest::pathReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/home/user/值班/人员.xls");
    // Everything between the braces belongs to the path, so the driver and DBQ named inside it
    // must not be found as attributes.
    QTest::newRow("semicolon and driver") << QStringLiteral("/tmp/x;Driver={evil};DBQ=/etc/passwd.xls");
    QTest::newRow("closing braces") << QStringLiteral("/tmp/a}b}}c}.xls");
    QTest::newRow("opening brace and equals") << QStringLiteral("/tmp/{a=b}/c.xls");
    QTest::newRow("blanks at both ends") << QStringLiteral(" /tmp/a b.xls ");
    // Written as {/tmp/a}}}: the first two closing braces are the path's own character, the third
    // ends the value.
    QTest::newRow("ends in a brace") << QStringLiteral("/tmp/a}");
}

void ConnectionTextTest::pathReadsBackUnchanged()
{
    QFETCH(QString, path);
    const QString text = connectionText(path);
    QCOMPARE(connectionAttribute(text, QStringLiteral("DBQ")), std::optional<QString>(path));
    // The text spells the key "Driver", so this also checks that keys match in any case.
    QCOMPARE(connectionAttribute(text, QStringLiteral("driver")), std::optional<QString>(kExcelDriverName));
}

void ConnectionTextTest::attributesOfOtherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<QString>>("value");
    // No value at all, which is different from an attribute whose value is empty.
    const std::optional<QString> none;
    QTest::newRow("unbraced value") << "ODBC;DBQ=D:\\a.xls;Driver={x}; " << "DBQ" << std::optional<QString>("D:\\a.xls");
    QTest::newRow("key in another case") << "dbq={/a.xls}" << "DBQ" << std::optional<QString>("/a.xls");
    QTest::newRow("first of two") << "DBQ={/a};DBQ={/b}" << "DBQ" << std::optional<QString>("/a");
    QTest::newRow("blanks around a key") << "ODBC; DBQ ={/a.xls} ;" << "DBQ" << std::optional<QString>("/a.xls");
    QTest::newRow("missing key") << "ODBC;Driver={x}; " << "DBQ" << none;
    QTest::newRow("brace left open") << "ODBC;DBQ={/a.xls; " << "DBQ" << none;
    // The stray x spoils the whole value: neither "/a" nor "/ax" may come back.
    QTest::newRow("text after closing brace") << "ODBC;DBQ={/a}x;" << "DBQ" << none;
    QTest::newRow("empty text") << "" << "DBQ" << none;
}

void ConnectionTextTest::attributesOfOtherTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(std::optional<QString>, value);
    QCOMPARE(connectionAttribute(text, key), value);
}

void ConnectionTextTest::sheetOfQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::optional<QString>>("sheet");
    QTest::newRow("the import's query") << "select * from [sheet1$]" << std::optional<QString>("sheet1");
    // The blank inside the brackets is part of the sheet name; only the final dollar is taken off.
    QTest::newRow("keywords in capitals, blanks") << "  SELECT  *  FROM [人员 表$] ; "
                                                  << std::optional<QString>("人员 表");
    QTest::newRow("no dollar") << "select * from [sheet1]" << std::optional<QString>();
    QTest::newRow("columns named") << "select a from [sheet1$]" << std::optional<QString>();
    QTest::newRow("more after it") << "select * from [sheet1$] where 1" << std::optional<QString>();
    QTest::newRow("empty") << "" << std::optional<QString>();
}

void ConnectionTextTest::sheetOfQuery()
{
    QFETCH(QString, query);
    QFETCH(std::optional<QString>, sheet);
    // The :: is needed because the plain name would find this slot, which takes no arguments.
    QCOMPARE(::sheetOfQuery(query), sheet);
}

QTEST_APPLESS_MAIN(ConnectionTextTest)
#include "ConnectionTextTest.moc"
