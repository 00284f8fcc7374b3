#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs work on a thread of its own and waits at most limit for its result,
// so that an office that stops answering cannot hold the program forever.
// When the limit passes, the caller goes on with nothing; the result that
// still comes later is handed to leftover (which closes what it opened).
// work and leftover must not throw.
template <typename Result>
std::optional<Result> callWithin(std::chrono::milliseconds limit, std::function<Result()> work,
                                 std::function<void(Result&)> leftover)
{
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
        bool abandoned = false;
    };
    auto state = std::make_shared<State>();
    try {
        std::thread([state, work = std::move(work), leftover = std::move(leftover)] {
            Result result = work();
            std::unique_lock lock(state->mutex);
            if (state->abandoned) {
                lock.unlock();
                if (leftover)
                    leftover(result);
                return;
            }
            state->result = std::move(result);
            state->done.notify_all();
        }).detach();
    } catch (...) {
        return std::nullopt; // no thread could be started
    }
    std::unique_lock lock(state->mutex);
    if (!state->done.wait_for(lock, limit, [&] { return state->result.has_value(); })) {
        state->abandoned = true;
        return std::nullopt;
    }
    return std::move(state->result);
}
