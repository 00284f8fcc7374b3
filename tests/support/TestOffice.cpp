#include "tests/support/TestOffice.h"

#include "office/OfficeModule.h"

#include <csignal>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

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

int TestOffice::processGroup() const
{
    const int launcher = office_ ? office_->startedProcessId() : 0;
    // The launcher leads a process group of its own (it is started in a
    // session of its own); anything else is not ours to signal.
    return launcher > 1 && getpgid(launcher) == launcher ? launcher : 0;
}

bool TestOffice::stop() const
{
    const int group = processGroup();
    return group > 1 && kill(-group, SIGSTOP) == 0;
}

bool TestOffice::resume() const
{
    const int group = processGroup();
    return group > 1 && kill(-group, SIGCONT) == 0;
}
