#include "app/KeyedRosterOpen.h"

#include "roster/RosterStore.h"

bool openKeyedRoster(RosterStore& store, const QString& fileName, SecretText& password)
{
    const bool opened = store.openStore(fileName, password.view());
    password.wipe();
    return opened;
}
