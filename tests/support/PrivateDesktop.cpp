/*
 * Points the process environment at folders in a temporary directory and puts the old values back
 * in the destructor. A script registered as default application copies the file it is handed and
 * notes the path, and openedPath() and openedCopy() read that record. Child processes inherit the
 * environment as it is when they start, so the object has to exist before the program opens a
 * file.
 */
#include "tests/support/PrivateDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

} // namespace

PrivateDesktop::PrivateDesktop()
{
    // With no directory the environment stays untouched, so a test has to check isValid() before
    // it relies on the isolation.
    if (!dir_.isValid())
        return;
    QDir root(dir_.path());
    for (const char* folder : {"data/applications", "config", "none", "tmp", "record"})
        root.mkpath(QString::fromLatin1(folder));
    set("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
    set("XDG_DATA_DIRS", QFile::encodeName(root.filePath("none")));
    set("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
    set("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath("none")));
    set("TMPDIR", QFile::encodeName(root.filePath("tmp")));
    // A desktop session has a display; this one names none that exists,
    // and no desktop environment, so xdg-open asks the MIME database.
    set("DISPLAY", "duty-roster-test-no-display:0");
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "WAYLAND_DISPLAY", "BROWSER"})
        set(name, QByteArray());
}

PrivateDesktop::~PrivateDesktop()
{
    // Newest first, so a name set twice would end at its oldest saved value, the one from before
    // this object.
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void PrivateDesktop::set(const char* name, const QByteArray& value)
{
    // nullopt marks a variable that was absent, as distinct from one set to an empty string; the
    // destructor unsets the first and restores the second.
    saved_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QString PrivateDesktop::tempDir() const
{
    return QDir(dir_.path()).filePath("tmp");
}

void PrivateDesktop::registerRecordingApplication(const QString& mimeType)
{
    const QDir root(dir_.path());
    const QString script = root.filePath("fake-spreadsheet.sh");
    // The path is written last, once the copy is whole.
    writeText(script, "#!/bin/sh\n"
                      "cp \"$1\" \"" + QFile::encodeName(root.filePath("record")) + "/\" &&\n"
                      "printf '%s' \"$1\" > \"" + QFile::encodeName(root.filePath("record/path.part")) + "\" &&\n"
                      "mv \"" + QFile::encodeName(root.filePath("record/path.part")) + "\" \""
                      + QFile::encodeName(root.filePath("record/path")) + "\"\n");
    // Exec names the script itself, so it needs the execute bit.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeText(root.filePath("data/applications/fake-spreadsheet.desktop"),
              "[Desktop Entry]\nType=Application\nName=Fake spreadsheet\nExec=" + QFile::encodeName(script)
                  + " %f\nMimeType=" + mimeType.toUtf8() + ";\n");
    // Makes the entry the default for the type. Both files are rewritten whole, so a second call
    // replaces the earlier type.
    writeText(root.filePath("data/applications/mimeapps.list"),
              "[Default Applications]\n" + mimeType.toUtf8() + "=fake-spreadsheet.desktop\n");
}

QString PrivateDesktop::openedPath() const
{
    QFile file(QDir(dir_.path()).filePath("record/path"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString PrivateDesktop::openedCopy() const
{
    const QString given = openedPath();
    // A given path of /x/a.xls yields record/a.xls, since the script's cp keeps the file name.
    return given.isEmpty() ? QString() : QDir(dir_.path()).filePath("record/" + QFileInfo(given).fileName());
}
