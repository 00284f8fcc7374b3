#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A desktop of the test's own, in the environment while this lives (given
// back after): private XDG data and config folders with no applications
// of the real desktop, a shared MIME database of its own that knows .xlsx
// files (so that xdg-mime finds their type whether it asks File::MimeInfo,
// which reads that database, or file(1)), a private temporary folder
// (TMPDIR), no session bus, and a display name that leads nowhere, so that
// the desktop's opener (xdg-open) takes the generic way through the MIME
// database. Its last resorts (run-mailcap, mimeopen, a web browser) are
// stand-ins that only note that they were asked, and fail. No test that
// makes the program open a file reaches a real program.
class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool isValid() const { return dir_.isValid(); }
    // The temporary folder programs see here.
    QString tempDir() const;

    // What the fake default application does with the file it is given,
    // once it has recorded the path and a copy of the file.
    enum class Program {
        Opens,        // exits 0
        Fails,        // exits 1, as a program that cannot start
        KeepsRunning, // runs until the test ends it, as a program showing the file
    };
    // Registers a fake default application for the type: a small script.
    void registerApplication(const QString& mimeType, Program program = Program::Opens);
    // What it recorded: the path given, and where its copy (of the same
    // name) lies; empty until it ran.
    QString openedPath() const;
    QString openedCopy() const;
    // The process of a program that keeps running, and the opener that
    // started it (its parent); 0 until it runs.
    int runningProgram() const;
    int openerOfRunningProgram() const;
    // Ends that program; true once it has ended.
    bool endRunningProgram() const;

    // From now on the session shows xdg-open no display: it looks at no
    // desktop entry then, only at its last resorts.
    void hideDisplay();
    // Which of xdg-open's last resorts were asked, in order.
    QStringList lastResortsAsked() const;

private:
    void set(const char* name, const QByteArray& value);
    QString recorded(const QString& name) const;

    QTemporaryDir dir_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};
