#pragma once

#include "app/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>

#include <memory>

// The day the window tests start on unless they say otherwise: the week
// from it crosses 29 February.
inline const QDateTime kTestNow(QDate(2016, 2, 26), QTime(15, 30));

// Fixes the clock and the database password for a test (call from init)
// and gives both back (call from cleanup).
void useTestSeams(const QDateTime& now = kTestNow);
void resetTestSeams();

// Prepares the window on the roster file as the start-up does: the file
// opened early, with the password look-up, then onMainWindowCreated.
bool prepareMainWindow(MainWindow& window, const QString& rosterFile);

// A main window on the roster file, prepared and shown as at start-up;
// nullptr when the file could not be opened.
std::unique_ptr<MainWindow> startMainWindow(const RosterFile& file);
