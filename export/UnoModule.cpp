#include "export/UnoModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

struct Module {
    QString pathForTests;
    QLibrary library;
    QString error;
};

Module& module()
{
    static Module m;
    return m;
}

} // namespace

void* UnoModule::resolve(const char* entry)
{
    Module& m = module();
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
    return reinterpret_cast<void*>(m.library.resolve(entry));
}

QString UnoModule::errorString()
{
    return module().error;
}

void UnoModule::setPathForTests(const QString& path)
{
    module().pathForTests = path;
}
