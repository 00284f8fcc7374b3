#pragma once

#include <QString>

// Where the night-shift rule learns a person's gender: the stored text of
// 性别 for a name, or the empty text when the name has no row.
class GenderLookup {
public:
    virtual ~GenderLookup() = default;
    // Reads ahead everything the look-ups answer from, so that a press can
    // find out before it changes the grid whether the genders can be read.
    // False when they cannot be read in full. Once it has answered true,
    // no look-up goes to the store again.
    virtual bool readGenders() = 0;
    virtual QString genderOf(const QString& name) = 0;
};
