#include "app/EarlyRosterOpen.h"

#include "roster/NewRosterFile.h"

#include <QFileInfo>

EarlyRosterOpen::EarlyRosterOpen(const QString& fileName, std::unique_ptr<PasswordSource> password,
                                 bool prepareWhenMissing)
    : password_(std::move(password))
{
    std::promise<Result> promise;
    result_ = promise.get_future();
    worker_ = std::thread([fileName, prepareWhenMissing, source = password_.get(),
                           promise = std::move(promise)]() mutable {
        Result result;
        DatabasePassword::Lookup password = source->run();
        result.password = password.outcome;
        if (password.usable()) {
            // A file that is there, whatever it holds, is only ever opened.
            // (A dangling link counts as missing here; the name is taken, so
            // the preparation fails and so does the open.)
            if (prepareWhenMissing && !QFileInfo::exists(fileName))
                prepareRosterFile(fileName, password.password.view());
            result.connection = openKeyed(fileName, password.password);
        }
        // From here the connection is the taker's alone.
        promise.set_value(std::move(result));
    });
}

EarlyRosterOpen::~EarlyRosterOpen()
{
    if (!finished_)
        password_->cancel();
    if (worker_.joinable())
        worker_.join();
}

RosterConnection EarlyRosterOpen::openKeyed(const QString& fileName, SecretText& password)
{
    RosterConnection connection = RosterConnection::open(fileName, password.view());
    password.wipe();
    return connection;
}

bool EarlyRosterOpen::isUnderWay() const
{
    return result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

EarlyRosterOpen::Result EarlyRosterOpen::finish()
{
    finished_ = true;
    password_->waitForAnswer();
    Result result = result_.get();
    worker_.join();
    return result;
}
