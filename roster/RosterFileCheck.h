#pragma once

#include <functional>

class RosterStore;

// What an action that writes to the roster file checks of it: that the path
// still names the file its connection writes to, once more just before the
// change is made final and again before the action shows it done. A file
// deleted or moved away in between would take the change with it, and the
// user would be told of a change that the roster at its path never got.
class RosterFileCheck {
public:
    // openAnew opens the file now at the path in place of the one opened,
    // when the user agrees to it.
    RosterFileCheck(const RosterStore& store, std::function<void()> openAnew);

    // True while the path names the opened file. Otherwise takeBack undoes
    // what the caller has written but not made final, and then the user is
    // told that nothing was written (and, for another file at the path,
    // asked whether to open it, which is then done); the caller writes
    // nothing more and shows no success.
    bool beforeWriting(const std::function<void()>& takeBack = {}) const;
    // True while the path names the opened file. Otherwise the user is told
    // that the change went into the file moved away or deleted, not into
    // the roster at the path; the caller shows no success.
    bool afterWriting() const;

private:
    const RosterStore& store_;
    std::function<void()> openAnew_;
};
