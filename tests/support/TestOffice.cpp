#include "tests/support/TestOffice.h"

#include "office/OfficeModule.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/types.h>

TestOffice::TestOffice(const QString& program, int startTimeoutMs)
    : office_(OfficeModule::api())
{
    if (!office_)
        return;
    const QByteArray programPath = program.toUtf8();
    const QByteArray profilePath = profile_.path().toUtf8();
    const DutyOfficeStartSettings settings{program.isEmpty() ? nullptr : programPath.constData(),
                                           profilePath.constData(), startTimeoutMs};
    office_->setStartSettings(&settings);
}

TestOffice::~TestOffice()
{
    if (!office_)
        return;
    // A stopped office would never answer the request to end.
    resume();
    office_->endStartedOffice(1);
    office_->setStartSettings(nullptr);
}

QString TestOffice::errorString()
{
    return OfficeModule::errorString();
}

QList<int> TestOffice::processes() const
{
    const int launcher = office_ ? office_->startedProcessId() : 0;
    if (launcher <= 1)
        return {};
    // The launcher and every process below it, found by their parents.
    QList<int> found{launcher};
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool number = false;
            const int pid = entry.toInt(&number);
            if (!number || found.contains(pid))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold blanks.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (rest.size() > 1 && rest[1].toInt() == found[i])
                found.append(pid);
        }
    }
    return found;
}

bool TestOffice::signalAll(int signal) const
{
    const QList<int> pids = processes();
    bool all = !pids.isEmpty();
    for (int pid : pids)
        all = kill(pid, signal) == 0 && all;
    return all;
}

bool TestOffice::stop() const
{
    return signalAll(SIGSTOP);
}

bool TestOffice::resume() const
{
    return signalAll(SIGCONT);
}
