#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

struct DutyOfficeApi;

// The office as one test binary reaches it: started when first needed,
// on a private profile of its own (so that runs never share LibreOffice's
// state) and, where given, from another program; the settings are given
// back, and an office this binary started is ended, when this goes.
class TestOffice {
public:
    explicit TestOffice(const QString& program = QString(), int startTimeoutMs = 90000);
    ~TestOffice();
    TestOffice(const TestOffice&) = delete;
    TestOffice& operator=(const TestOffice&) = delete;

    // nullptr when the office module cannot be loaded; errorString() says why.
    const DutyOfficeApi* api() const { return office_; }
    static QString errorString();

    // Whether the process has ended (or ended and not yet been collected by
    // its parent).
    static bool hasEnded(int pid);

    // The processes of the office this binary started: its launcher,
    // everything below it (soffice.bin), and whatever else runs on this
    // private profile; empty when it started none.
    QList<int> processes() const;
    // Stops and continues exactly those processes, as a hung office and
    // one that answers again. stop() returns once every thread of them has
    // stopped; false when there were none, or they did not all stop.
    bool stop() const;
    bool resume() const;
    // How many blocks of rows the module has read or written since it was
    // loaded, once that count has stayed the same for still (so that a
    // request under way has ended, or is not storing or reading any more);
    // -1 when it was still changing after bound.
    long long blocksDoneOnceStill(std::chrono::milliseconds still = std::chrono::seconds(5),
                                  std::chrono::milliseconds bound = std::chrono::seconds(240)) const;

private:
    bool signalAll(const QList<int>& pids, int signal) const;
    // Kills whatever of the office still runs once it was asked to end.
    void endWhatIsLeft() const;

    QTemporaryDir profile_;
    const DutyOfficeApi* office_ = nullptr;
};
