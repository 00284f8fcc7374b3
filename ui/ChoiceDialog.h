#pragma once

#include "ui/TestHook.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A small modal question with one choice of several: the text, each option
// a radio button with a detail beneath it (the first one chosen; a screen
// reader says the detail with it), "确定" and "取消". No owner, modal to the
// whole program, a fixed frame; Esc and the close button cancel as "取消"
// does.
struct ChoiceOption {
    QString label;
    QString detail;
    friend bool operator==(const ChoiceOption&, const ChoiceOption&) = default;
};

struct ChoiceQuestion {
    QString caption;
    QString text;
    QList<ChoiceOption> options;
    QString objectName;
    friend bool operator==(const ChoiceQuestion&, const ChoiceQuestion&) = default;
};

// The index of the option chosen; nothing for a cancel.
std::optional<qsizetype> askChoice(const ChoiceQuestion& question);

// Lets tests answer the question without showing it: while a responder is
// set, every question goes to it instead of the user.
using ChoiceDialogHook = TestHook<struct ChoiceDialogTag, std::function<std::optional<qsizetype>(const ChoiceQuestion&)>>;
