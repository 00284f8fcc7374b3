#pragma once

#include "app/SecretText.h"
#include "roster/RosterConnection.h"

#include <QString>

class RosterStore;

// Opens the roster file keyed with the password and wipes the password,
// whether the file opened or not: once the file is keyed, the program has
// no more use for it. The connection is open when the file opened.
RosterConnection openKeyedConnection(const QString& fileName, SecretText& password);

// The same, into the store. True when the file opened.
bool openKeyedRoster(RosterStore& store, const QString& fileName, SecretText& password);
