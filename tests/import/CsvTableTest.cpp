// CSV files as the import reads them, without an office: the encoding
// (UTF-8 with or without a byte-order mark, else GBK), the separator,
// quoted fields, and every value the text it holds.

#include "import/CsvTable.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

QByteArray gbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("cannot encode GBK");
    return bytes;
}

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

} // namespace

class CsvTableTest : public QObject {
    Q_OBJECT

private slots:
    void decoding_data();
    void decoding();
    void separator_data();
    void separator();
    void parsing_data();
    void parsing();
    void tableOfAFile_data();
    void tableOfAFile();
};

void CsvTableTest::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QString>>("text");
    const QString people = QStringLiteral("姓名,性别\n张三,男\n");
    QTest::newRow("UTF-8") << people.toUtf8() << std::optional(people);
    QTest::newRow("UTF-8 with a byte-order mark") << kByteOrderMark + people.toUtf8() << std::optional(people);
    QTest::newRow("GBK") << gbk(people) << std::optional(people);
    QTest::newRow("GBK with CR LF") << gbk("李四,女\r\n") << std::optional<QString>("李四,女\r\n");
    QTest::newRow("ASCII") << QByteArray("a,b\n") << std::optional<QString>("a,b\n");
    QTest::newRow("no bytes") << QByteArray() << std::optional<QString>("");
    // A byte-order mark says UTF-8: what is not UTF-8 after it is no text.
    QTest::newRow("byte-order mark, then GBK") << kByteOrderMark + gbk(people) << std::optional<QString>();
    QTest::newRow("neither UTF-8 nor GBK") << QByteArray("a,\x81 b\n") << std::optional<QString>();
    QTest::newRow("GBK lead byte without its second") << QByteArray("a,\x81") << std::optional<QString>();
    QTest::newRow("NUL byte") << QByteArray("a,b\0c\n", 6) << std::optional<QString>();
    QTest::newRow("UTF-16 with its byte-order mark")
        << QByteArray("\xFF\xFE" "a\0,\0b\0", 8) << std::optional<QString>();
}

void CsvTableTest::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(decodeCsvText(bytes), text);
}

void CsvTableTest::separator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("comma") << "姓名,职务,性别\n张三,值班领导,男\n" << QChar(u',');
    QTest::newRow("semicolon") << "姓名;职务;性别\n张三;值班领导;男\n" << QChar(u';');
    QTest::newRow("tab") << "姓名\t职务\t性别\n张三\t值班领导\t男\n" << QChar(u'\t');
    QTest::newRow("semicolon, commas in names") << "姓名;职务\n张,三;值班领导\n李,四;值班人员\n" << QChar(u';');
    QTest::newRow("tab, commas and semicolons in fields")
        << "姓名\t职务\t性别\n张,三\t值;班\t男\n李四\t值班人员\t女,男\n" << QChar(u'\t');
    QTest::newRow("separators in quotes do not count")
        << "\"a;b;c\",d\n\"e;f;g\",h\n\"i;j;k\",l\n" << QChar(u',');
    QTest::newRow("a quoted line break splits no record") << "a;b\n\"x\ny,z\";w\n" << QChar(u';');
    QTest::newRow("empty rows between people") << "a;b\n\n\n1;2\n" << QChar(u';');
    QTest::newRow("a row short of a field") << "a,b,c\n1,2,3\n4,5\n6,7,8\n" << QChar(u',');
    QTest::newRow("one column") << "姓名\n张三\n李四\n" << QChar(u',');
    QTest::newRow("nothing") << "" << QChar(u',');
}

void CsvTableTest::separator()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(detectCsvSeparator(text), separator);
}

void CsvTableTest::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<std::optional<CsvRows>>("rows");
    auto rows = [](CsvRows r) { return std::optional<CsvRows>(std::move(r)); };
    const QChar comma(u',');
    QTest::newRow("line feeds") << "a,b\nc,d\n" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("CR LF") << "a,b\r\nc,d\r\n" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("CR") << "a,b\rc,d" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("no line break at the end") << "a,b\nc,d" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("empty line") << "a\n\nb\n" << comma << rows({{"a"}, {""}, {"b"}});
    QTest::newRow("empty fields") << ",,\n" << comma << rows({{"", "", ""}});
    QTest::newRow("blanks kept") << " a , 张 三 \n" << comma << rows({{" a ", " 张 三 "}});
    QTest::newRow("quoted comma") << "\"张,三\",男\n" << comma << rows({{"张,三", "男"}});
    QTest::newRow("doubled quotes") << "\"李\"\"四\"\"\",女\n" << comma << rows({{"李\"四\"", "女"}});
    QTest::newRow("empty quoted field") << "\"\",b\n" << comma << rows({{"", "b"}});
    QTest::newRow("quoted line feed") << "\"王\n五\",男\n" << comma << rows({{"王\n五", "男"}});
    QTest::newRow("quoted CR LF is a line feed") << "\"王\r\n五\",男\r\n" << comma << rows({{"王\n五", "男"}});
    QTest::newRow("quoted tab, tab separated") << "\"值\t班\"\t男\n" << QChar(u'\t') << rows({{"值\t班", "男"}});
    QTest::newRow("quote inside a field is a character") << "张\"三,男\n" << comma << rows({{"张\"三", "男"}});
    QTest::newRow("text after the closing quote") << "\"张\"三,男\n" << comma << rows({{"张三", "男"}});
    QTest::newRow("values stay texts") << "007,2016-01-01,=1+1,TRUE\n" << comma
                                       << rows({{"007", "2016-01-01", "=1+1", "TRUE"}});
    QTest::newRow("quote left open") << "a,\"b\nc,d\n" << comma << std::optional<CsvRows>();
    QTest::newRow("nothing") << "" << comma << rows({});
}

void CsvTableTest::parsing()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(std::optional<CsvRows>, rows);
    QCOMPARE(parseCsv(text, separator), rows);
}

void CsvTableTest::tableOfAFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<CsvRows>>("rows");
    const CsvRows people{{"姓名", "职务", "性别"}, {"张,三", "值班领导", "男"}, {"李\n四", "值班人员", "女"}};
    QTest::newRow("GBK, semicolons, CR LF")
        << gbk("姓名;职务;性别\r\n张,三;值班领导;男\r\n\"李\r\n四\";值班人员;女\r\n") << std::optional(people);
    QTest::newRow("UTF-8 with a byte-order mark, tabs")
        << kByteOrderMark + QStringLiteral("姓名\t职务\t性别\n张,三\t值班领导\t男\n\"李\n四\"\t值班人员\t女").toUtf8()
        << std::optional(people);
    // The used area ends with the last value; empty rows before it stay.
    QTest::newRow("empty rows at the end dropped")
        << QStringLiteral("姓名,职务\n\n张三,值班领导\n,\n\n,,\n").toUtf8()
        << std::optional<CsvRows>({{"姓名", "职务"}, {""}, {"张三", "值班领导"}});
    QTest::newRow("only empty rows") << QByteArray("\n,,\n\n") << std::optional<CsvRows>(CsvRows{});
    QTest::newRow("binary") << QByteArray("\x01\x02\0\xFF", 4) << std::optional<CsvRows>();
    QTest::newRow("quote left open") << QByteArray("a,b\n\"c,d\n") << std::optional<CsvRows>();
}

void CsvTableTest::tableOfAFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<CsvRows>, rows);
    QCOMPARE(readCsvTable(bytes), rows);
}

QTEST_APPLESS_MAIN(CsvTableTest)
#include "CsvTableTest.moc"
