/*
 * Asks fc-list for the faces that answer to a family name and cuts its lines into family names and
 * PostScript names; both public functions go through one helper, which ends the test process when
 * the tool fails, so an empty list from it means that no face matched.
 */
#include "tests/support/FontOracle.h"

#include "ui/GuiFont.h"

#include <QProcess>
#include <QtTest>

namespace {

// One line a face: "name,name,name|PostScript name".
QStringList fcList(const QString& name)
{
    QProcess fcList;
    // The doubled backslash hands fc-list a backslash and an n, which its own format turns into
    // the line break that split() relies on.
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{family}|%{postscriptname}\\n"), name});
    if (!fcList.waitForFinished(60000) || fcList.exitStatus() != QProcess::NormalExit || fcList.exitCode() != 0)
        qFatal("fc-list failed (package fontconfig): %s", qPrintable(fcList.errorString()));
    return QString::fromUtf8(fcList.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QStringList fontconfigNames(const QString& name)
{
    const QStringList faces = fcList(name);
    return faces.isEmpty() ? QStringList() : faces.first().section(QLatin1Char('|'), 0, 0).split(QLatin1Char(','));
}

ExpectedFont expectedChineseFont()
{
    for (const QString& wanted : kChineseFontPreference) {
        const QStringList faces = fcList(wanted);
        if (faces.isEmpty())
            continue;
        // From "A,B|C" the part before the bar gives the names A and B; the loop below collects C.
        ExpectedFont font{wanted, faces.first().section(QLatin1Char('|'), 0, 0).split(QLatin1Char(',')), {}};
        for (const QString& face : faces)
            font.postscriptNames << face.section(QLatin1Char('|'), 1);
        font.postscriptNames.removeDuplicates();
        return font;
    }
    qFatal("none of the program's Chinese fonts is installed (fonts-wqy-zenhei): %s",
           qPrintable(kChineseFontPreference.join(QStringLiteral(", "))));
}
