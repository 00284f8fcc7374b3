// The program's Chinese font, found under every locale alike: Qt's font
// database lists a family by the name of the locale's language ("文泉驿正黑"
// under zh_CN, "文泉驛正黑" under zh_TW, "WenQuanYi Zen Hei" under en_US and
// C), and the program looks its families up by any of their names. Runs
// under each generated test locale.

#include "tests/support/FontOracle.h"
#include "ui/FontFamilies.h"
#include "ui/GuiFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <clocale>

class GuiFontTest : public QObject {
    Q_OBJECT

private slots:
    void runsUnderItsGeneratedLocale();
    void everyFontIsTheFirstInstalledOfThePreference();
    void everyNameOfAFamilyFindsIt();
    void withoutAWantedFamilyAnyChineseOneIsTakenAlike();
};

// Under a locale that did not load, glibc keeps C and the test would prove
// nothing about the desktop it stands for.
void GuiFontTest::runsUnderItsGeneratedLocale()
{
    const QByteArray lang = qgetenv("LANG");
    QVERIFY2(!lang.isEmpty(), "runs only under a test locale (add_locale_runs)");
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), lang);
    const QString language = QString::fromLatin1(lang).section(QLatin1Char('.'), 0, 0);
    QCOMPARE(QLocale::system().name(), language == QLatin1String("C") ? QStringLiteral("C") : language);
}

void GuiFontTest::everyFontIsTheFirstInstalledOfThePreference()
{
    const ExpectedFont expected = expectedChineseFont();
    QVERIFY(!chineseFontFamilies().isEmpty());
    // The run on a desktop with several of the families says how many.
    if (const QByteArray families = qgetenv("TEST_CHINESE_FAMILIES"); !families.isEmpty())
        QCOMPARE(chineseFontFamilies().size(), families.toInt());
    const QString listed = chineseFontFamilies().first();
    QVERIFY2(expected.names.contains(listed), qPrintable(listed + " is not " + expected.names.join(',')));
    QVERIFY2(QFontDatabase::families().contains(listed), qPrintable(listed));

    useChineseFontEverywhere();
    const QList<std::pair<const char*, QFont>> fonts{{"dialog font", defaultGuiFont()},
                                                     {"large font", largeGuiFont()},
                                                     {"every other window", QApplication::font()}};
    for (const auto& [what, font] : fonts) {
        const QFontInfo drawn(font);
        QVERIFY2(drawn.family() == listed, qPrintable(QStringLiteral("%1: %2").arg(what, drawn.family())));
        // Not QFontInfo::exactMatch(): Qt 6.4's reads past the end of the
        // families drawn with where a font asks for several, and crashes.
        if (font.pixelSize() > 0)
            QVERIFY2(drawn.pixelSize() == font.pixelSize(), what);
    }
}

// Each name of the family, English, simplified and traditional Chinese,
// gives the one name that Qt lists; a name no font goes by gives none.
void GuiFontTest::everyNameOfAFamilyFindsIt()
{
    const ExpectedFont expected = expectedChineseFont();
    QVERIFY(!chineseFontFamilies().isEmpty());
    for (const QString& name : expected.names)
        QCOMPARE(listedFamilyName(name), chineseFontFamilies().first());
    QCOMPARE(listedFamilyName(QStringLiteral("No Such Family 8f3c")), QString());
    QCOMPARE(installedChineseFamilies({QStringLiteral("No Such Family 8f3c"), expected.wanted}),
             QStringList{chineseFontFamilies().first()});

    // A family beside another in the same file (fonts-wqy-zenhei) keeps a
    // name of its own.
    const QStringList mono = fontconfigNames(QStringLiteral("WenQuanYi Zen Hei Mono"));
    QVERIFY2(!mono.isEmpty(), "WenQuanYi Zen Hei Mono is missing (fonts-wqy-zenhei)");
    const QString listedMono = listedFamilyName(QStringLiteral("WenQuanYi Zen Hei Mono"));
    QVERIFY2(mono.contains(listedMono), qPrintable(listedMono));
    QVERIFY(listedMono != listedFamilyName(QStringLiteral("WenQuanYi Zen Hei")));
}

// The families that write Simplified Chinese, as fc-list gives them: the
// English name of each, and whether it is monospaced.
QList<std::pair<QString, bool>> chineseFamiliesByEnglishName()
{
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"),
                 {QStringLiteral("-f"), QStringLiteral("%{family}|%{familylang}|%{spacing}\\n"), QStringLiteral(":lang=zh-cn")});
    if (!fcList.waitForFinished(60000) || fcList.exitCode() != 0)
        qFatal("fc-list failed (package fontconfig)");
    QList<std::pair<QString, bool>> families;
    for (const QString& line : QString::fromUtf8(fcList.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList names = line.section('|', 0, 0).split(',');
        const int english = line.section('|', 1, 1).split(',').indexOf(QStringLiteral("en"));
        families.append({names.value(qMax(english, 0)), line.section('|', 2, 2).toInt() >= 100});
    }
    return families;
}

// Where none of the wanted families is installed, every locale takes the
// same one of the others: proportional before monospaced, then the first
// by its English name.
void GuiFontTest::withoutAWantedFamilyAnyChineseOneIsTakenAlike()
{
    QList<std::pair<QString, bool>> families = chineseFamiliesByEnglishName();
    QVERIFY2(!families.isEmpty(), "no installed family writes Chinese (fonts-wqy-zenhei)");
    std::sort(families.begin(), families.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? !a.second : a.first < b.first;
    });
    const QStringList taken = installedChineseFamilies({QStringLiteral("No Such Family 8f3c")});
    QCOMPARE(taken.size(), 1);
    QVERIFY2(fontconfigNames(families.first().first).contains(taken.first()),
             qPrintable(taken.first() + " is not " + families.first().first));
}

QTEST_MAIN(GuiFontTest)
#include "GuiFontTest.moc"
