#pragma once

#include "app/SecretText.h"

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
