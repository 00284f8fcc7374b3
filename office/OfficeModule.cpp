#include "office/OfficeModule.h"

#include "office/OfficeCall.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

struct Module {
    QString pathForTests;
    QLibrary library;
    QString error;
    const DutyOfficeApi* api = nullptr;
};

Module& module()
{
    static Module m;
    return m;
}

} // namespace

const DutyOfficeApi* OfficeModule::api()
{
    Module& m = module();
    if (m.api)
        return m.api;
    if (!m.library.isLoaded()) {
        // QLibrary adds the platform's prefix and suffix to the base name.
        m.library.setFileName(m.pathForTests.isEmpty()
                                  ? QCoreApplication::applicationDirPath() + QStringLiteral("/duty-roster-uno")
                                  : m.pathForTests);
        // The UNO runtime cannot be unloaded cleanly once it has started.
        m.library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!m.library.load()) {
            m.error = m.library.errorString();
            return nullptr;
        }
    }
    using Entry = const DutyOfficeApi* (*)();
    const auto entry = reinterpret_cast<Entry>(m.library.resolve(DUTY_OFFICE_ENTRY_NAME));
    const DutyOfficeApi* api = entry ? entry() : nullptr;
    if (!api || api->abiVersion != DUTY_OFFICE_ABI_VERSION) {
        m.error = QStringLiteral("the module has no table of version %1").arg(DUTY_OFFICE_ABI_VERSION);
        return nullptr;
    }
    m.api = api;
    OfficeCall::endStartedOfficeWithTheProgram(api);
    return api;
}

const DutyOfficeApi* OfficeModule::loadedApi()
{
    return module().api;
}

QString OfficeModule::errorString()
{
    return module().error;
}

void OfficeModule::setPathForTests(const QString& path)
{
    module().pathForTests = path;
}
