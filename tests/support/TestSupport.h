#pragma once

#include "roster/RecordSet.h"
#include "roster/RosterFileCheck.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "ui/MessageBox.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <initializer_list>
#include <memory>

class QWidget;

// The password the test roster files are keyed with.
inline const QString kTestPassword = QStringLiteral("test-key.1");

// A roster file of its own in a fresh temporary folder, made with SQLCipher
// the way the program's files are, and read back straight from the file.
class RosterFile {
public:
    explicit RosterFile(const QList<Person>& people = {}, const QString& password = kTestPassword);
    // The file in a new folder under parentFolder, e.g. on a file system in
    // memory, where a commit never waits for the disk.
    RosterFile(const QString& parentFolder, const QList<Person>& people, const QString& password = kTestPassword);
    ~RosterFile();

    QString path() const { return path_; }
    QString dir() const { return dir_.path(); }
    QString password() const { return password_; }

    // Every stored row in rowid order; a NULL field reads as "<NULL>".
    QList<Person> rows() const;
    void append(const QList<Person>& people) const;
    // Runs SQL on the file outside the program (for odd tables and values).
    void exec(const QString& sql) const;
    // Makes the file read-only for the program; see RosterFile.cpp on root.
    void writeProtect() const;
    // The first column of every row the query gives, as text.
    QStringList select(const QString& sql) const;
    // What PRAGMA integrity_check says of the file: "ok" when it is sound.
    QString integrityCheck() const;
    // Pages of the file, as SQLite counts them (the first is page 1).
    int pageCount() const;
    // The first page of a table's or an index's tree, as the schema says.
    int rootPage(const QString& name) const;
    // Overwrites 16 bytes inside one page, as a failing disk would: in its
    // middle, or at its start, where every page but the first keeps the
    // header of its part of a tree (of a plain file, as it lies on disk).
    enum class PagePart { Middle, Start };
    void damagePage(int page, PagePart part = PagePart::Middle) const;
    QByteArray bytes() const;

private:
    void create(const QList<Person>& people);

    QTemporaryDir dir_;
    QString path_;
    QString password_;
};

// A test's data of the two kinds of roster file: rows "encrypted" and
// "plain" of a column "key", the tests' password or none.
void addEncryptedAndPlainRows();

// Another program holding the write lock of a roster file (BEGIN EXCLUSIVE,
// as in the sqlcipher client): a connection of its own on a thread of its
// own. The constructor returns once the lock is held.
class HeldLock {
public:
    explicit HeldLock(const RosterFile& file);
    ~HeldLock(); // releases, if not done before
    // Commits after the given time, counted from now, without waiting here.
    void releaseAfter(std::chrono::milliseconds delay);
    // Commits now and returns once the lock is free.
    void release();

private:
    struct Holder;
    std::unique_ptr<Holder> holder_;
};

// The connection to a roster file with the main window's three record sets
// bound to it, in the window's order: the main set (list, appends, the
// leaders in turn), the staff in turn, and the gender look-ups; and the
// check of the file around writes, which has no window to open another
// file in.
struct OpenedRoster {
    RosterStore store;
    RecordSet mainSet;
    RecordSet staffSet;
    RecordSet scratchSet;
    RosterFileCheck fileCheck{store, [] {}};

    bool open(const RosterFile& file);
};

// Answers every message box from a script and records what was shown.
// Boxes beyond the script get their default (first) button. An answer may
// carry kCheckBoxTicked for a box with a check box.
class ScriptedMessages {
public:
    explicit ScriptedMessages(std::initializer_list<int> answers = {});
    ~ScriptedMessages();
    void answer(const QList<int>& answers);

    QList<ShownMessage> shown;
    QList<QString> texts() const;

private:
    QList<int> answers_;
};

// Text typed into a control as a Chinese user types it: committed by the
// input method, all at once.
void commitInputText(QWidget* control, const QString& text);

// Whether the test runs with the rights to ignore file permissions.
bool runningAsRoot();
// Whether add_unprivileged_run in CMake runs this case again as nobody.
bool unprivilegedRunCovers(const char* testFunction);

// Skips a test that needs file permissions to hold when running as root,
// where the unprivileged run covers it; fails where nothing does.
#define SKIP_UNLESS_PERMISSIONS_HOLD()                                                         \
    do {                                                                                       \
        if (runningAsRoot()) {                                                                 \
            if (!unprivilegedRunCovers(QTest::currentTestFunction()))                          \
                QFAIL("root ignores file permissions, and no unprivileged run covers this");   \
            QSKIP("root ignores file permissions; the unprivileged run covers this");          \
        }                                                                                      \
    } while (false)
