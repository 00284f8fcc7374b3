// CSV files as the import reads them, without an office: the encoding
// (UTF-16 with its byte-order mark; UTF-8, GB18030 or Big5, whichever gives
// ordinary text likeliest for a roster), the separator, quoted fields, and
// every value the text it holds.

#include "import/CsvEncoding.h"
#include "import/CsvTable.h"

#include <QFile>
#include <QStringEncoder>
#include <QtTest>

namespace {

// Stops the whole run when the named encoding is unknown to this Qt build or lacks a character of
// the text. Otherwise a data row would test the decoder with substitute bytes instead of the ones
// its name promises.
QByteArray encoded(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    // encode() returns a lazy result, and the conversion runs only as it becomes a QByteArray.
    // With auto here, hasError() below would be asked before anything was encoded.
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("cannot encode %s", encoding);
    return bytes;
}

QByteArray gbk(const QString& text)
{
    return encoded("GBK", text);
}

// What the import makes of a CSV file's bytes.
std::optional<CsvRows> tableOfBytes(const QByteArray& bytes)
{
    // Bytes that are no text and text that is no table both come out as nullopt, so a row
    // expecting nullopt does not tell which of the two steps refused.
    const std::optional<QString> text = decodeCsvBytes(bytes);
    return text ? csvTableOfText(*text) : std::nullopt;
}

QByteArray fileBytes(const QString& name)
{
    // The folder and the literal are joined at compile time, so TESTS_DATA_DIR has to expand to a
    // quoted string.
    QFile file(QStringLiteral(TESTS_DATA_DIR "/workbooks/") + name);
    // A missing file must not pass for an empty one: no bytes decode to a valid table without
    // rows, and empty.csv would then match bom-only.csv with neither of them there.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return file.readAll();
}

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

} // namespace

class CsvTableTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: decoding_data() fills the table, then decoding() runs once
    // for each of its rows. Renaming one slot of a pair means renaming the other.
    void decoding_data();
    void decoding();
    void separator_data();
    void separator();
    void parsing_data();
    void parsing();
    void tableOfAFile_data();
    void tableOfAFile();
    void sameTableInEveryEncoding_data();
    void sameTableInEveryEncoding();
};

void CsvTableTest::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // nullopt means that the decoder refuses the bytes. An empty string is a different answer: no
    // bytes at all are a valid, empty text.
    QTest::addColumn<std::optional<QString>>("text");
    const QString people = QStringLiteral("姓名,性别\n张三,男\n");
    QTest::newRow("UTF-8") << people.toUtf8() << std::optional(people);
    QTest::newRow("UTF-8 with a byte-order mark") << kByteOrderMark + people.toUtf8() << std::optional(people);
    QTest::newRow("GBK") << gbk(people) << std::optional(people);
    // The streamed value must have exactly the column's type. std::optional(people) deduces it
    // from a QString, but from a bare literal it would deduce a pointer, so the type is spelled
    // out.
    QTest::newRow("GBK with CR LF") << gbk("李四,女\r\n") << std::optional<QString>("李四,女\r\n");
    QTest::newRow("ASCII") << QByteArray("a,b\n") << std::optional<QString>("a,b\n");
    QTest::newRow("no bytes") << QByteArray() << std::optional<QString>("");
    // A byte-order mark says UTF-8: what is not UTF-8 after it is no text.
    QTest::newRow("byte-order mark, then GBK") << kByteOrderMark + gbk(people) << std::optional<QString>();
    // 0x81 cannot begin a UTF-8 character, and the space after it (0x20) lies below 0x40, the
    // lowest second byte of a two-byte GBK character.
    QTest::newRow("neither UTF-8 nor GBK") << QByteArray("a,\x81 b\n") << std::optional<QString>();
    QTest::newRow("GBK lead byte without its second") << QByteArray("a,\x81") << std::optional<QString>();
    // The length is given because the array would otherwise end at the zero byte, leaving "a,b",
    // which is good text.
    QTest::newRow("NUL byte") << QByteArray("a,b\0c\n", 6) << std::optional<QString>();
    // The mark is a literal of its own since a hex escape takes every hex digit that follows:
    // "\xFEa" would be one escape. Two bytes of mark and five characters of two bytes each make
    // 12.
    QTest::newRow("UTF-16LE with its byte-order mark")
        << QByteArray("\xFF\xFE" "a\0\t\0b\0\r\0\n\0", 12) << std::optional<QString>("a\tb\r\n");
    QTest::newRow("UTF-16BE with its byte-order mark")
        << QByteArray("\xFE\xFF" "\0a\0,\0b", 8) << std::optional<QString>("a,b");
    // Zero bytes are valid UTF-8, so these six would pass as text if NUL characters were not
    // refused.
    QTest::newRow("UTF-16 without a byte-order mark") << QByteArray("a\0,\0b\0", 6) << std::optional<QString>();
    QTest::newRow("UTF-16LE mark, then an odd byte") << QByteArray("\xFF\xFE" "a", 3) << std::optional<QString>();
    QTest::newRow("GB18030 four-byte characters") << encoded("GB18030", "𠮷田,女\n") << std::optional<QString>("𠮷田,女\n");
    QTest::newRow("Big5") << encoded("Big5", "陳美玲,值班人員,女\n") << std::optional<QString>("陳美玲,值班人員,女\n");
    // The same bytes in two or three encodings: the likeliest reading.
    QTest::newRow("GBK that reads as Big5 too") << gbk("姓名,性别\n王五,男\n")
                                                << std::optional<QString>("姓名,性别\n王五,男\n");
    QTest::newRow("Big5 that reads as GBK too: 男, not ╧") << encoded("Big5", "男") << std::optional<QString>("男");
    QTest::newRow("Big5 宋佳, not Шㄎ") << encoded("Big5", "宋佳\r\n") << std::optional<QString>("宋佳\r\n");
    QTest::newRow("Big5 曹陽, not 变锭") << encoded("Big5", "name\n曹陽\n") << std::optional<QString>("name\n曹陽\n");
    QTest::newRow("GBK 陈玥, not 麻則") << gbk("陈玥\n") << std::optional<QString>("陈玥\n");
    // The bytes are D4 AC C8 AA, two well-formed UTF-8 characters as well as two GBK ones. Being
    // valid UTF-8 is therefore not enough to settle the encoding.
    QTest::newRow("GBK 袁泉 that is UTF-8 too, not ԬȪ") << gbk("袁泉") << std::optional<QString>("袁泉");
    // The counterpart of the row above: ü is C3 BC in UTF-8, and the same pair is 眉 in GBK. Here
    // UTF-8 has to win.
    QTest::newRow("UTF-8 that is GBK too: Müller, not M眉ller")
        << QString("Müller,José\n").toUtf8() << std::optional<QString>("Müller,José\n");
    // Hong Kong's characters beyond Big5 (喆 啱 綫), which Big5 alone reads
    // as private-use ones: read as GB18030, 陳喆 came out as 朝鸉.
    QTest::newRow("Big5-HKSCS 陳喆, not 朝鸉") << encoded("Big5-HKSCS", "name\n陳喆\n")
                                             << std::optional<QString>("name\n陳喆\n");
    QTest::newRow("Big5-HKSCS roster") << encoded("Big5-HKSCS", "姓名,職務,性別\n李啱,值班人員,男\n黃綫,值班人員,女\n")
                                       << std::optional<QString>("姓名,職務,性別\n李啱,值班人員,男\n黃綫,值班人員,女\n");
    // UTF-8 for more than the sample, then GBK (files joined): the UTF-8
    // names read as GB18030 too, as garbage (王伟 as 鐜嬩紵), which is no
    // reading to take because the likeliest one fails further on.
    QTest::newRow("UTF-8 beyond the sample, then GBK")
        << QString("王伟\n").repeated(12000).toUtf8() + gbk("陈玥\n") << std::optional<QString>();
    // GBK's 郭航 is Big5's 廖瑤: nobody here to ask.
    QTest::newRow("equally plausible readings") << gbk("郭航\n") << std::optional<QString>();
    // Ten bytes a line, 10000 in all, but still the same two characters: repetition must not tip
    // the balance towards either reading.
    QTest::newRow("equally plausible, written again and again")
        << gbk(QString("郭航,郭航\n").repeated(1000)) << std::optional<QString>();
    // An end-of-file mark of old DOS programs; byte-order marks of files
    // joined together.
    QTest::newRow("ending in Ctrl-Z") << gbk("张三,男\r\n\x1A") << std::optional<QString>("张三,男\r\n");
    QTest::newRow("ending in Ctrl-Z twice") << QByteArray("a,b\x1A\x1A") << std::optional<QString>("a,b");
    QTest::newRow("Ctrl-Z inside") << QByteArray("a,\x1A\nb\n") << std::optional<QString>();
    // The mark is dropped after LF, CR LF and a lone CR alike, also where the last line holds
    // nothing else.
    QTest::newRow("byte-order marks at line starts") << kByteOrderMark + QByteArray("a\n") + kByteOrderMark + "b\r\n"
                                                     + kByteOrderMark + "c\r" + kByteOrderMark
                                                     << std::optional<QString>("a\nb\r\nc\r");
    // Away from a line start the mark is kept as the character U+FEFF.
    QTest::newRow("byte-order mark inside a line") << QByteArray("a") + kByteOrderMark + "b\n"
                                                   << std::optional<QString>(QStringLiteral("a\uFEFFb\n"));
    QTest::newRow("private-use characters in GB18030, none in Big5") << QByteArray("\xFA\xBD")
                                                                    << std::optional<QString>();
    QTest::newRow("control characters") << QByteArray("a,\x01b\n") << std::optional<QString>();
    QTest::newRow("no encoding at all") << QByteArray("\xFF\xFF\xFF") << std::optional<QString>();
}

void CsvTableTest::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(decodeCsvBytes(bytes), text);
}

void CsvTableTest::separator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("comma") << "姓名,职务,性别\n张三,值班领导,男\n" << QChar(u',');
    QTest::newRow("semicolon") << "姓名;职务;性别\n张三;值班领导;男\n" << QChar(u';');
    QTest::newRow("tab") << "姓名\t职务\t性别\n张三\t值班领导\t男\n" << QChar(u'\t');
    // The semicolon occurs once in each record; the comma occurs in the two names but not in the
    // title row.
    QTest::newRow("semicolon, commas in names") << "姓名;职务\n张,三;值班领导\n李,四;值班人员\n" << QChar(u';');
    QTest::newRow("tab, commas and semicolons in fields")
        << "姓名\t职务\t性别\n张,三\t值;班\t男\n李四\t值班人员\t女,男\n" << QChar(u'\t');
    // Each record has two semicolons, all quoted, against one comma outside the quotes. Counting
    // every character would pick the semicolon, six to three.
    QTest::newRow("separators in quotes do not count")
        << "\"a;b;c\",d\n\"e;f;g\",h\n\"i;j;k\",l\n" << QChar(u',');
    QTest::newRow("a quoted line break splits no record") << "a;b\n\"x\ny,z\";w\n" << QChar(u';');
    QTest::newRow("empty rows between people") << "a;b\n\n\n1;2\n" << QChar(u';');
    // The commas number 2, 2, 1 and 2: one uneven record does not rule a separator out.
    QTest::newRow("a row short of a field") << "a,b,c\n1,2,3\n4,5\n6,7,8\n" << QChar(u',');
    // With no separator to find, the answer is the comma, as it is for an empty text.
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
    // Wraps a braced list in the exact type of the column. A refused text is written as an empty
    // optional instead.
    auto rows = [](CsvRows r) { return std::optional<CsvRows>(std::move(r)); };
    const QChar comma(u',');
    QTest::newRow("line feeds") << "a,b\nc,d\n" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("CR LF") << "a,b\r\nc,d\r\n" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("CR") << "a,b\rc,d" << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::newRow("no line break at the end") << "a,b\nc,d" << comma << rows({{"a", "b"}, {"c", "d"}});
    // An empty line is a row with one empty field, not a row without fields. The line break at the
    // end of the text starts no further row.
    QTest::newRow("empty line") << "a\n\nb\n" << comma << rows({{"a"}, {""}, {"b"}});
    QTest::newRow("empty fields") << ",,\n" << comma << rows({{"", "", ""}});
    QTest::newRow("blanks kept") << " a , 张 三 \n" << comma << rows({{" a ", " 张 三 "}});
    QTest::newRow("quoted comma") << "\"张,三\",男\n" << comma << rows({{"张,三", "男"}});
    // The field reads "李""四""" in the file: each doubled quote inside gives one, and the last of
    // the three at the end closes the field.
    QTest::newRow("doubled quotes") << "\"李\"\"四\"\"\",女\n" << comma << rows({{"李\"四\"", "女"}});
    QTest::newRow("empty quoted field") << "\"\",b\n" << comma << rows({{"", "b"}});
    QTest::newRow("quoted line feed") << "\"王\n五\",男\n" << comma << rows({{"王\n五", "男"}});
    QTest::newRow("quoted CR LF is a line feed") << "\"王\r\n五\",男\r\n" << comma << rows({{"王\n五", "男"}});
    QTest::newRow("quoted tab, tab separated") << "\"值\t班\"\t男\n" << QChar(u'\t') << rows({{"值\t班", "男"}});
    // A quote opens a quoted field only as its first character.
    QTest::newRow("quote inside a field is a character") << "张\"三,男\n" << comma << rows({{"张\"三", "男"}});
    // What follows the closing quote is appended to the field as it stands.
    QTest::newRow("text after the closing quote") << "\"张\"三,男\n" << comma << rows({{"张三", "男"}});
    QTest::newRow("values stay texts") << "007,2016-01-01,=1+1,TRUE\n" << comma
                                       << rows({{"007", "2016-01-01", "=1+1", "TRUE"}});
    // The whole text is refused, including the field that was complete before the open quote.
    QTest::newRow("quote left open") << "a,\"b\nc,d\n" << comma << std::optional<CsvRows>();
    // A table without rows, which is not the same as a refusal.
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
    // Both encodings below must give this table. 张,三 needs no quotes there, since neither file is
    // separated by commas, and the quoted CR LF of the first arrives as the line feed seen here.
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
    // Rows holding only separators count as empty too. The inner CsvRows{} makes this a table
    // without rows; leaving it out would mean a refusal.
    QTest::newRow("only empty rows") << QByteArray("\n,,\n\n") << std::optional<CsvRows>(CsvRows{});
    QTest::newRow("binary") << QByteArray("\x01\x02\0\xFF", 4) << std::optional<CsvRows>();
    QTest::newRow("quote left open") << QByteArray("a,b\n\"c,d\n") << std::optional<CsvRows>();
}

void CsvTableTest::tableOfAFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<CsvRows>, rows);
    QCOMPARE(tableOfBytes(bytes), rows);
}

// Files of one table in every encoding read as the UTF-8 file of it does;
// an empty file as one holding only its byte-order mark: a table without
// rows, as a sheet with nothing but its title row gives no people.
void CsvTableTest::sameTableInEveryEncoding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("utf8File");
    for (const char* name : {"three-people-bom.csv", "three-people-gbk.csv", "three-people-gb18030.csv",
                             "three-people-utf16le.csv", "three-people-utf16be.csv"})
        QTest::newRow(name) << name << "three-people.csv";
    QTest::newRow("traditional-big5.csv") << "traditional-big5.csv" << "traditional.csv";
    QTest::newRow("simplified-gb18030.csv") << "simplified-gb18030.csv" << "simplified.csv";
    QTest::newRow("empty.csv") << "empty.csv" << "bom-only.csv";
}

void CsvTableTest::sameTableInEveryEncoding()
{
    QFETCH(QString, file);
    QFETCH(QString, utf8File);
    const std::optional<CsvRows> expected = tableOfBytes(fileBytes(utf8File));
    // Two refusals compare equal, so without this check the test would pass when neither file
    // could be read as a table.
    QVERIFY(expected);
    QCOMPARE(tableOfBytes(fileBytes(file)), expected);
}

// No application object is created, which suffices for decoding, parsing and reading files. A test
// needing an event loop or widgets would need another main macro.
QTEST_APPLESS_MAIN(CsvTableTest)
#include "CsvTableTest.moc"
