#include "office/OfficeModule.h"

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

// An office the module started ends with the program, unless it shows a
// document. However the program ends (its window closed, a signal), it ends
// within a few seconds: the office gets that long to close the program's
// documents and end, and one busy with a request given up on (a load that
// cannot be stopped) is ended unasked unless it ever showed a document.
constexpr int kOfficeEndMs = 1500;

void endStartedOfficeWithTheProgram(const DutyOfficeApi* api)
{
    if (!api || !QCoreApplication::instance())
        return;
    // No window is left to show a wait in: the module bounds it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [api] { api->endStartedOffice(0, kOfficeEndMs); });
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
    endStartedOfficeWithTheProgram(api);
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
