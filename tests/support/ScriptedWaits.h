#pragma once

#include "office/OfficeCall.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// Works the wait window of office requests for a test: the window shows at
// once (no second of grace), and each one shown is recorded and then left
// to wait or cancelled with its "取消". The time limits of the requests are
// the test's own while this lives.
class ScriptedWaits {
public:
    enum Answer { KeepWaiting, Cancel };

    explicit ScriptedWaits(Answer answer, std::chrono::milliseconds limit = std::chrono::seconds(60));
    ~ScriptedWaits();
    ScriptedWaits(const ScriptedWaits&) = delete;
    ScriptedWaits& operator=(const ScriptedWaits&) = delete;

    struct Shown {
        QString text;
        QString button;
        bool modal = false;       // the program's active modal window
        bool waitCursor = false;  // the wait shows on the mouse pointer
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    QList<Shown> shown;
    // Runs while each window shows, before its answer: what the test tries
    // meanwhile.
    std::function<void()> meanwhile;

    QStringList texts() const;

private:
    Answer answer_;
};
