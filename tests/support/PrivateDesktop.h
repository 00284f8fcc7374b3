#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A desktop of the test's own, in the environment while this lives (given
// back after): private XDG data and config folders with no applications
// of the real desktop, a private temporary folder (TMPDIR), and a display
// name that leads nowhere, so that the desktop's opener (xdg-open) takes
// the generic way through the shared MIME database. No test that makes
// the program open a file reaches a real program.
class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool isValid() const { return dir_.isValid(); }
    // The temporary folder programs see here.
    QString tempDir() const;

    // Registers a fake default application for the type: a small script
    // that records the path it was given and a copy of the file.
    void registerRecordingApplication(const QString& mimeType);
    // What it recorded: the path given, and where its copy (of the same
    // name) lies; empty until it ran.
    QString openedPath() const;
    QString openedCopy() const;

private:
    void set(const char* name, const QByteArray& value);

    QTemporaryDir dir_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};
