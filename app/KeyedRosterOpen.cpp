/*
 * Opens the connection through a view of the password, so the wipe must come afterwards; adopt
 * then takes the finished connection.
 */
#include "app/KeyedRosterOpen.h"

#include "roster/RosterStore.h"

RosterConnection openKeyedConnection(const QString& fileName, SecretText& password)
{
    RosterConnection connection = RosterConnection::open(fileName, password.view());
    password.wipe();
    return connection;
}

bool openKeyedRoster(RosterStore& store, const QString& fileName, SecretText& password)
{
    return store.adopt(openKeyedConnection(fileName, password));
}
