#include "tests/support/TestOffice.h"

#include "export/UnoModule.h"
#include "export/uno/UnoModuleAbi.h"

TestOffice::TestOffice(const QString& program, int startTimeoutMs)
    : office_(UnoModule::office())
{
    if (!office_)
        return;
    const QByteArray programPath = program.toUtf8();
    const QByteArray profilePath = profile_.path().toUtf8();
    const DutyUnoStartSettings settings{program.isEmpty() ? nullptr : programPath.constData(),
                                        profilePath.constData(), startTimeoutMs};
    office_->setStartSettings(&settings);
}

TestOffice::~TestOffice()
{
    if (!office_)
        return;
    office_->shutDown();
    office_->setStartSettings(nullptr);
}

QString TestOffice::errorString()
{
    return UnoModule::errorString();
}
