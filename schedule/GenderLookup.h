#pragma once

#include <QString>

// Where the night-shift rule learns a person's gender: the stored text of
// 性别 for a name, or the empty text when the name has no row.
class GenderLookup {
public:
    virtual ~GenderLookup() = default;
    virtual QString genderOf(const QString& name) = 0;
};
