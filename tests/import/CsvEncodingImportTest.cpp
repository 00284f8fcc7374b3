// CSV files whose only Chinese text is a list of names, imported with "导入"
// into a real roster file: simplified names saved as GBK, GB18030 or UTF-8,
// traditional ones as Big5 or UTF-8, with an ASCII title row or none, alone
// or with others, all come back exactly as written. Where two readings are
// about equally plausible the user is asked, with a few lines of each.
// A trailing Ctrl-Z and the byte-order marks of joined files are dropped.

#include "app/MainWindow.h"
#include "import/RosterImport.h"
#include "tests/import/CommonNames.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TestSupport.h"
#include "ui/ChoiceDialog.h"
#include "ui/CommonDialog.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QList<Person> kStored{{"老王", "值班领导", "男"}};

enum class Form { Simplified, Traditional };

struct Saving {
    const char* encoding;
    Form form;
};
// How Chinese desktops save names: the legacy encoding of each script, or
// UTF-8.
constexpr Saving kSavings[] = {{"GBK", Form::Simplified},   {"GB18030", Form::Simplified},
                               {"UTF-8", Form::Simplified}, {"Big5", Form::Traditional},
                               {"UTF-8", Form::Traditional}};

QString nameIn(const CommonName& name, Form form)
{
    return QString::fromUtf8(form == Form::Simplified ? name.simplified : name.traditional);
}

QByteArray encoded(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("cannot encode %s in %s", qPrintable(text), encoding);
    return bytes;
}

// A file of one column: the title row, when there is one, then the names.
QByteArray nameList(const char* encoding, const QStringList& names, bool asciiTitle)
{
    return encoded(encoding, (asciiTitle ? QStringLiteral("name\r\n") : QString()) + names.join(u"\r\n") + QStringLiteral("\r\n"));
}

// People of a file of names alone: no post, no gender.
QList<Person> peopleNamed(const QStringList& names)
{
    QList<Person> people;
    for (const QString& name : names)
        people.append({name, QStringLiteral("<NULL>"), QStringLiteral("<NULL>")});
    return people;
}

// The bytes of a file "人员.csv" imported with the button: the messages it
// showed.
QStringList importBytes(MainWindow& window, const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("人员.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    ScriptedMessages messages;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(path); });
    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
    FileDialogHook::clear();
    return messages.texts();
}

// GBK's bytes of 郭航 are Big5's of 廖瑤: two names as likely as each other.
const QString kGbkReading = QStringLiteral("郭航");
const QString kBig5Reading = QStringLiteral("廖瑤");
QByteArray equallyPlausibleFile()
{
    return nameList("GBK", {kGbkReading}, true);
}

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

} // namespace

class CsvEncodingImportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup()
    {
        ChoiceDialogHook::clear();
        resetTestSeams();
    }
    void namesReadWrongBefore_data();
    void namesReadWrongBefore();
    void everyNameAloneComesBackExact();
    void nameListsComeBackExact_data();
    void nameListsComeBackExact();
    void equallyPlausibleReadingsAreAsked_data();
    void equallyPlausibleReadingsAreAsked();
    void questionWindowShowsEachReading_data();
    void questionWindowShowsEachReading();
    void marksOfOldProgramsAndJoinedFilesAreDropped_data();
    void marksOfOldProgramsAndJoinedFilesAreDropped();
};

// Names that the encoding guess used to store as the garbage beside them,
// each alone under an ASCII title row.
void CsvEncodingImportTest::namesReadWrongBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    const char* const big5[] = {"郭濤", "高翔", "羅蘭", "梁晨", "宋佳",   "韓雪", "曹陽",
                                "曾偉", "董潔", "陸毅", "熊偉", "白雪",   "薛梅", "毛敏",
                                "龔雪", "錢楓", "莫言", "湯唯", "喬羽", "賴寧"};
    // Read as GBK: 尝儡 蔼稻 霉孽 辩贬 Шㄎ 龙撤 变锭 纯岸 赋间 嘲驾 旱岸 フ撤 璃宾
    // を庇 徘撤 窥番 馋ē 傣斑 踌π 苦圭.
    for (const char* name : big5)
        QTest::newRow(qPrintable(QStringLiteral("Big5 %1").arg(QString::fromUtf8(name))))
            << nameList("Big5", {QString::fromUtf8(name)}, true) << QString::fromUtf8(name);
    // Beyond Big5, a character of Hong Kong's: read as GB18030 (朝鸉).
    QTest::newRow("Big5-HKSCS 陳喆") << nameList("Big5-HKSCS", {QStringLiteral("陳喆")}, true)
                                   << QStringLiteral("陳喆");
    // Read as Big5 (麻則), or as UTF-8, which their bytes also are (֣ˬ ԬȪ
    // Ҷٻ ΤΨ Ѧ÷ ʩչ).
    for (const char* name : {"陈玥", "郑爽", "袁泉", "叶倩", "韦唯", "薛梅", "施展"})
        QTest::newRow(qPrintable(QStringLiteral("GBK %1").arg(QString::fromUtf8(name))))
            << nameList("GBK", {QString::fromUtf8(name)}, true) << QString::fromUtf8(name);
}

void CsvEncodingImportTest::namesReadWrongBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    ChoiceDialogHook::setResponder([](const ChoiceQuestion&) -> std::optional<qsizetype> {
        qWarning("asked which encoding");
        return std::nullopt;
    });

    QCOMPARE(importBytes(*window, bytes), QStringList{kImportDoneMessage});
    QCOMPARE(file.rows(), kStored + peopleNamed({name}));
}

// Each name a file of its own, in each way it is saved: every one of them
// is stored as written, and none needs a question.
void CsvEncodingImportTest::everyNameAloneComesBackExact()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QStringList asked;
    ChoiceDialogHook::setResponder([&](const ChoiceQuestion& question) -> std::optional<qsizetype> {
        asked << question.options.value(0).detail;
        return std::nullopt;
    });
    QStringList expected;
    QStringList failed;
    for (const Saving& saving : kSavings) {
        for (const CommonName& common : kCommonNames) {
            const QString name = nameIn(common, saving.form);
            expected << name;
            if (importBytes(*window, nameList(saving.encoding, {name}, true)) != QStringList{kImportDoneMessage})
                failed << QStringLiteral("%1 in %2").arg(name, QString::fromUtf8(saving.encoding));
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u"; ")));
    const QList<Person> rows = file.rows();
    QCOMPARE(rows.size(), expected.size());
    QStringList wrong;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].姓名 != expected[i])
            wrong << QStringLiteral("%1 stored as %2").arg(expected[i], rows[i].姓名);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join(u"; ")));
}

// Lists of a few names (every name in one of them) and of all names, with
// an ASCII title row and with none (the first name then titles the column).
void CsvEncodingImportTest::nameListsComeBackExact_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QList<QStringList>>("stored");
    constexpr qsizetype kAFew = 3;
    for (const Saving& saving : kSavings) {
        QStringList all;
        for (const CommonName& common : kCommonNames)
            all << nameIn(common, saving.form);
        const char* form = saving.form == Form::Simplified ? "simplified" : "traditional";
        for (const bool asciiTitle : {true, false}) {
            QList<QByteArray> files;
            QList<QStringList> stored;
            for (qsizetype i = 0; i < all.size(); i += kAFew) {
                const QStringList few = all.mid(i, kAFew);
                files << nameList(saving.encoding, few, asciiTitle);
                stored << (asciiTitle ? few : few.mid(1));
            }
            const char* title = asciiTitle ? "ASCII title row" : "no title row";
            QTest::addRow("%s %s, a few names, %s", form, saving.encoding, title) << files << stored;
            QTest::addRow("%s %s, all names, %s", form, saving.encoding, title)
                << QList<QByteArray>{nameList(saving.encoding, all, asciiTitle)}
                << QList<QStringList>{asciiTitle ? all : all.mid(1)};
        }
    }
}

void CsvEncodingImportTest::nameListsComeBackExact()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QStringList>, stored);
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    ChoiceDialogHook::setResponder([](const ChoiceQuestion& question) -> std::optional<qsizetype> {
        qWarning("asked which encoding for %s", qPrintable(question.options.value(0).detail));
        return std::nullopt;
    });
    QStringList expected;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QCOMPARE(importBytes(*window, files[i]), QStringList{kImportDoneMessage});
        expected << stored[i];
    }
    QCOMPARE(file.rows(), peopleNamed(expected));
}

void CsvEncodingImportTest::equallyPlausibleReadingsAreAsked_data()
{
    QTest::addColumn<QString>("answer"); // the label chosen, empty for 取消
    QTest::addColumn<QList<Person>>("added");
    QTest::newRow("GB18030 chosen") << textEncodingLabel(CsvEncoding::Gb18030) << peopleNamed({kGbkReading});
    QTest::newRow("Big5 chosen") << textEncodingLabel(CsvEncoding::Big5) << peopleNamed({kBig5Reading});
    QTest::newRow("cancelled") << QString() << QList<Person>{};
}

void CsvEncodingImportTest::equallyPlausibleReadingsAreAsked()
{
    QFETCH(QString, answer);
    QFETCH(QList<Person>, added);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QList<ChoiceQuestion> asked;
    ChoiceDialogHook::setResponder([&](const ChoiceQuestion& question) -> std::optional<qsizetype> {
        asked << question;
        for (qsizetype i = 0; i < question.options.size(); ++i)
            if (!answer.isEmpty() && question.options[i].label == answer)
                return i;
        return std::nullopt;
    });

    const QStringList messages = importBytes(*window, equallyPlausibleFile());

    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, kTextEncodingCaption);
    QCOMPARE(asked[0].text, kTextEncodingQuestion);
    QList<ChoiceOption> options = asked[0].options;
    std::sort(options.begin(), options.end(), [](const auto& a, const auto& b) { return a.label < b.label; });
    QCOMPARE(options, (QList<ChoiceOption>{{textEncodingLabel(CsvEncoding::Big5), kBig5Reading},
                                           {textEncodingLabel(CsvEncoding::Gb18030), kGbkReading}}));
    // A cancel ends the import without a word: the user knows.
    QCOMPARE(messages, answer.isEmpty() ? QStringList{} : QStringList{kImportDoneMessage});
    QCOMPARE(file.rows(), kStored + added);
}

// The window itself: a radio button for each reading with its lines
// beneath, the likeliest chosen; the other one chosen and confirmed, or
// the window left with Esc.
void CsvEncodingImportTest::questionWindowShowsEachReading_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("other reading confirmed") << true;
    QTest::newRow("Esc") << false;
}

void CsvEncodingImportTest::questionWindowShowsEachReading()
{
    QFETCH(bool, confirm);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QString chosen;
    QStringList messages;
    whileModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            QVERIFY2(dialog && dialog->objectName() == kTextEncodingWindow, "no question shown");
            QCOMPARE(dialog->windowTitle(), kTextEncodingCaption);
            auto* first = dialog->findChild<QRadioButton*>("单选框_1");
            auto* second = dialog->findChild<QRadioButton*>("单选框_2");
            QVERIFY(first && second && !dialog->findChild<QRadioButton*>("单选框_3"));
            QVERIFY(first->isChecked());
            const QStringList samples{dialog->findChild<QLabel*>("标签_1")->text(),
                                      dialog->findChild<QLabel*>("标签_2")->text()};
            QCOMPARE(QSet<QString>(samples.begin(), samples.end()), (QSet<QString>{kGbkReading, kBig5Reading}));
            // Heard with its option.
            QCOMPARE(first->accessibleDescription(), samples[0]);
            QCOMPARE(second->accessibleDescription(), samples[1]);
            if (!confirm) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            second->click();
            chosen = samples[1];
            dialog->findChild<QPushButton*>("按钮_确定")->click();
        },
        [&] { messages = importBytes(*window, equallyPlausibleFile()); });

    QCOMPARE(messages, confirm ? QStringList{kImportDoneMessage} : QStringList{});
    QCOMPARE(file.rows(), kStored + (confirm ? peopleNamed({chosen}) : QList<Person>{}));
}

void CsvEncodingImportTest::marksOfOldProgramsAndJoinedFilesAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Person>>("added");
    const QString title = QStringLiteral("姓名,职务,性别\r\n");
    const QString zhang = QStringLiteral("张三,值班领导,男\r\n");
    const QString li = QStringLiteral("李四,值班人员,女\r\n");
    const QList<Person> one{{"张三", "值班领导", "男"}};
    const QList<Person> two = one + QList<Person>{{"李四", "值班人员", "女"}};
    QTest::newRow("UTF-8 ending in Ctrl-Z") << (title + zhang).toUtf8() + "\x1A" << one;
    QTest::newRow("GBK ending in Ctrl-Z, no last line break")
        << encoded("GBK", title + zhang.trimmed()) + "\x1A" << one;
    QTest::newRow("Big5 ending in Ctrl-Z")
        << encoded("Big5", QStringLiteral("姓名,職務,性別\r\n陳美玲,值班人員,女\r\n")) + "\x1A"
        << QList<Person>{{"陳美玲", "值班人員", "女"}};
    QTest::newRow("UTF-8 with a byte-order mark, ending in Ctrl-Z")
        << kUtf8Mark + (title + zhang).toUtf8() + "\x1A\x1A" << one;
    QTest::newRow("UTF-16LE ending in a Ctrl-Z byte")
        << QByteArray("\xFF\xFE") + encoded("UTF-16LE", title + zhang) + "\x1A" << one;
    QTest::newRow("UTF-8 files with byte-order marks joined")
        << kUtf8Mark + (title + zhang).toUtf8() + kUtf8Mark + li.toUtf8() << two;
    QTest::newRow("joined after a file without a byte-order mark")
        << (title + zhang).toUtf8() + kUtf8Mark + li.toUtf8() + kUtf8Mark + "\r\n" << two;
    QTest::newRow("UTF-16LE files joined")
        << QByteArray("\xFF\xFE") + encoded("UTF-16LE", title + zhang) + "\xFF\xFE" + encoded("UTF-16LE", li) << two;
    // Inside a line it is a character of the name, as written.
    QTest::newRow("a byte-order mark inside a name stays")
        << (title + QStringLiteral("张\uFEFF三,值班领导,男\r\n")).toUtf8()
        << QList<Person>{{QStringLiteral("张\uFEFF三"), "值班领导", "男"}};
}

void CsvEncodingImportTest::marksOfOldProgramsAndJoinedFilesAreDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Person>, added);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);

    QCOMPARE(importBytes(*window, bytes), QStringList{kImportDoneMessage});
    QCOMPARE(file.rows(), kStored + added);
}

QTEST_MAIN(CsvEncodingImportTest)
#include "CsvEncodingImportTest.moc"
