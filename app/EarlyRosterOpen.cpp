#include "app/EarlyRosterOpen.h"

#include "app/KeyedRosterOpen.h"

EarlyRosterOpen::EarlyRosterOpen(const QString& fileName, PasswordLookUp lookUp)
{
    std::promise<Result> promise;
    result_ = promise.get_future();
    worker_ = std::thread([fileName, lookUp = std::move(lookUp), promise = std::move(promise)]() mutable {
        Result result;
        DatabasePassword::Lookup password = lookUp();
        result.password = password.outcome;
        if (password.usable())
            result.connection = openKeyedConnection(fileName, password.password);
        // From here the connection is the taker's alone.
        promise.set_value(std::move(result));
    });
}

EarlyRosterOpen::~EarlyRosterOpen()
{
    if (worker_.joinable())
        worker_.join();
}

bool EarlyRosterOpen::isReady() const
{
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

EarlyRosterOpen::Result EarlyRosterOpen::take()
{
    Result result = result_.get();
    worker_.join();
    return result;
}
