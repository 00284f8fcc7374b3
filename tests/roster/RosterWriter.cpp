// A second program on the same roster file, for the tests of two programs
// adding at once: opens the file as the main window does, says "ready",
// waits for a line on its input, then appends people one by one the way
// the add dialog does. Exit code 0 only when every person was stored.
//
//     roster-writer FILE PREFIX COUNT [KEY]   appends PREFIX1 … PREFIXCOUNT
//
// KEY is the file's password, the tests' own when none is given; an empty
// one opens a plain file.

#include "roster/AppendPerson.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: roster-writer FILE PREFIX COUNT [KEY]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    const QString key = argc == 5 ? QString::fromLocal8Bit(argv[4]) : kTestPassword;

    RosterStore store;
    RecordSet mainSet, staffSet, scratchSet;
    if (!store.openStore(file, key)) {
        std::fprintf(stderr, "cannot open the roster file\n");
        return 1;
    }
    store.bindRecordSets({&mainSet, &staffSet, &scratchSet});
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    int failures = 0;
    for (int i = 1; i <= count; ++i) {
        if (!appendPerson(mainSet, {prefix + QString::number(i), kStaffPost, kMan})) {
            ++failures;
            std::fprintf(stderr, "adding %s%d failed\n", qPrintable(prefix), i);
        }
    }
    return failures == 0 ? 0 : 1;
}
