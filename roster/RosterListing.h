#pragma once

#include "roster/RosterTable.h"

#include <QVector>

#include <optional>

class RecordSet;
class RosterStore;

// How the roster list is read from the store: in full, with the file's
// data version as of that very read; or, while no other connection has
// committed to the file since, only the rows added after the last listed
// one, which then are this connection's own (an import, the add dialog).
// So a long roster is not read again for the few people just stored.
class RosterListing {
public:
    RosterListing(RosterStore& store, RecordSet& set);

    // Every person, in stored order; nothing when the table cannot be read
    // in full.
    std::optional<QVector<ListedPerson>> readAll();

    struct Appended {
        // False when the rows added cannot be told from the others (another
        // connection committed since the last full read, or the file's row
        // ids ran out, so that new rows took random ones): read it all.
        bool known = false;
        QVector<ListedPerson> people;
    };
    // The people stored after the listed row lastListed (nothing for an
    // empty list) since the last full read; nothing when the store cannot
    // be read.
    std::optional<Appended> readAppended(std::optional<qint64> lastListed);

private:
    RosterStore& store_;
    RecordSet& set_;
    // The data version the last full read saw; nothing when unknown.
    std::optional<qint64> listedVersion_;
};
