#include "office/OfficeModule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// An office the module started, and that holds no document when the program
// ends, ends with it.
void endStartedOfficeWithTheProgram(const DutyOfficeApi* api)
{
    if (!api || !QCoreApplication::instance())
        return;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [api] {
        // No window is left to show a wait in: a bounded wait without one.
        struct Ending {
            std::mutex mutex;
            std::condition_variable done;
            bool ended = false;
        };
        auto ending = std::make_shared<Ending>();
        try {
            std::thread([api, ending] {
                api->endStartedOffice(0);
                std::lock_guard lock(ending->mutex);
                ending->ended = true;
                ending->done.notify_all();
            }).detach();
        } catch (...) {
            return;
        }
        std::unique_lock lock(ending->mutex);
        ending->done.wait_for(lock, std::chrono::seconds(15), [&] { return ending->ended; });
    });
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
