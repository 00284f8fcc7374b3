#include "app/DatabasePassword.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
std::optional<QString>& injected()
{
    static std::optional<QString> password;
    return password;
}
}

QString DatabasePassword::defaultPassword()
{
    return QStringLiteral("kqt7.3");
}

void DatabasePassword::setForTests(std::optional<QString> password)
{
    injected() = std::move(password);
}

QString DatabasePassword::read()
{
    if (injected())
        return *injected();

    // The job may outlive a secret store that does not answer in time; it
    // then deletes itself whenever it finishes.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    job->setKey(kKey);
    job->setInsecureFallback(false);

    struct Answer {
        bool arrived = false;
        QString password;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [answer, &loop](QKeychain::Job* j) {
        if (j->error() == QKeychain::NoError) {
            answer->arrived = true;
            answer->password = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        }
        loop.quit();
    });
    QTimer::singleShot(kSecretStoreTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (answer->arrived)
        return answer->password;
    return defaultPassword();
}
