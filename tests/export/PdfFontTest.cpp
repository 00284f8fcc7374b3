// The PDF of the schedule embeds the program's Chinese font, the same under
// every locale (the font's family goes by another name under each): read
// back with pdffonts (poppler-utils). Runs under each generated test locale.

#include "app/MainWindow.h"
#include "export/SchedulePrinting.h"
#include "tests/support/FontOracle.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/SaveFileDialog.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each font of the file as pdffonts lists it: the name without the subset's
// tag ("ABCDEF+WenQuanYiZenHei") and whether it is embedded.
QList<std::pair<QString, bool>> pdfFonts(const QString& path)
{
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    if (!pdffonts.waitForFinished(60000) || pdffonts.exitCode() != 0)
        qFatal("pdffonts failed (is poppler-utils installed?): %s", qPrintable(pdffonts.errorString()));
    QList<std::pair<QString, bool>> fonts;
    // Two heading lines, then: name type encoding emb sub uni object ID.
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression row(QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    for (const QString& line : lines.mid(2)) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            qFatal("pdffonts gave an unknown line: %s", qPrintable(line));
        fonts.append({m.captured(1).section('+', -1), m.captured(2) == QLatin1String("yes")});
    }
    return fonts;
}

} // namespace

class PdfFontTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup()
    {
        SaveDialogHook::clear();
        resetTestSeams();
    }

    void pdfEmbedsTheProgramsChineseFont();
};

void PdfFontTest::pdfEmbedsTheProgramsChineseFont()
{
    const ExpectedFont expected = expectedChineseFont();
    RosterFile file({{QStringLiteral("王领导"), kLeaderPost, kMan}, {QStringLiteral("张三"), kStaffPost, kMan},
                     {QStringLiteral("李四"), kStaffPost, kMan}});
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    window->grid().setCellText(1, 1, QStringLiteral("王领导"));
    window->grid().setCellText(1, 2, QStringLiteral("Zhang San 007"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("值班表.pdf"));
    SaveDialogHook::setResponder([&](const SaveDialogRequest&) { return std::optional<QString>(path); });
    ScriptedMessages messages;

    QAction* pdf = nullptr;
    for (QAction* action : window->findChild<SchedulePrinting*>()->menu()->actions())
        if (action->text() == QStringLiteral("导出为 PDF…"))
            pdf = action;
    QVERIFY(pdf);
    pdf->trigger();

    QCOMPARE(messages.texts(), QStringList());
    const QList<std::pair<QString, bool>> fonts = pdfFonts(path);
    QVERIFY(!fonts.isEmpty());
    for (const auto& [name, embedded] : fonts) {
        QVERIFY2(embedded, qPrintable(name));
        QVERIFY2(expected.postscriptNames.contains(name),
                 qPrintable(name + " is not " + expected.postscriptNames.join(',')));
    }
}

QTEST_MAIN(PdfFontTest)
#include "PdfFontTest.moc"
