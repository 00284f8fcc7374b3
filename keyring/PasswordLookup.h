#pragma once

#include "keyring/SecretText.h"

// What a look-up of the database password gave: the outcome, and the
// password itself where one applies.
namespace DatabasePassword {

enum class Outcome {
    Stored,       // the password stored for the program
    Default,      // no secret store, or nothing stored in it
    Refused,      // the store refused, or its unlock prompt was dismissed
    NotAnswering, // the store did not answer in time
    Cancelled,    // the user stopped the wait
};

// Whether the file is to be opened with the password.
inline bool isUsable(Outcome outcome)
{
    return outcome == Outcome::Stored || outcome == Outcome::Default;
}

struct Lookup {
    Outcome outcome = Outcome::Default;
    SecretText password; // for Stored and Default only
    bool usable() const { return isUsable(outcome); }
};

}

// A look-up of the database password that runs on a thread of its own while
// the UI thread goes on with its work and then waits for the answer.
class PasswordSource {
public:
    virtual ~PasswordSource() = default;

    // On the look-up's thread: the answer. Once.
    virtual DatabasePassword::Lookup run() = 0;
    // On the UI thread: returns once run() has its answer, showing what the
    // program waits for while it lasts.
    virtual void waitForAnswer() = 0;
    // Stops the look-up unless its answer is in already. Any thread.
    virtual void cancel() = 0;
    // Whether the look-up now waits on the user (the keyring's unlock
    // prompt). Any thread.
    virtual bool isPrompting() const = 0;
};
