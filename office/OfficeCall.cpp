#include "office/OfficeCall.h"

#include "office/OfficeModule.h"
#include "office/OfficeWaitWindow.h"
#include "ui/InputGuard.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::optional<OfficeCall::Limits>& limitsForTests()
{
    static std::optional<OfficeCall::Limits> l;
    return l;
}

// What the waiting side and the request's thread share.
struct Shared {
    std::mutex mutex;
    bool finished = false;
    bool givenUp = false;
    QEventLoop* waiting = nullptr; // told when the request finishes
};

// The request this thread runs, if it runs one.
thread_local Shared* currentRequest = nullptr;

// How many requests given up on still run, their leftover included.
struct GivenUpRequests {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

GivenUpRequests& givenUpRequests()
{
    // Never destroyed: a request's thread may outlive the program's main.
    static GivenUpRequests* requests = new GivenUpRequests;
    return *requests;
}

int givenUpHere()
{
    return OfficeCall::givenUp() ? 1 : 0;
}

// Only the user-interface thread counts and reads it.
unsigned cancelledWaitCount = 0;

} // namespace

QString OfficeCall::waitText(Wait wait)
{
    switch (wait) {
    case Wait::Starting:
        return QStringLiteral("正在启动 LibreOffice……");
    case Wait::NewDocument:
        return QStringLiteral("正在新建表格……");
    case Wait::Reading:
        return QStringLiteral("正在读取工作簿……");
    case Wait::Writing:
        return QStringLiteral("正在写入表格……");
    case Wait::Closing:
        return QStringLiteral("正在关闭工作簿……");
    }
    return QString();
}

OfficeCall::Limits OfficeCall::limits()
{
    return limitsForTests().value_or(Limits{});
}

void OfficeCall::setLimitsForTests(std::optional<Limits> limits)
{
    limitsForTests() = limits;
}

std::chrono::milliseconds OfficeCall::limitOf(Wait wait, std::size_t cells)
{
    const Limits l = limits();
    if (wait == Wait::Starting)
        return l.start;
    if (wait != Wait::Writing)
        return l.request;
    return l.request + std::chrono::duration_cast<std::chrono::milliseconds>(l.perWrittenCell * cells);
}

unsigned OfficeCall::cancelledWaits()
{
    return cancelledWaitCount;
}

bool OfficeCall::givenUp()
{
    if (!currentRequest)
        return false;
    std::lock_guard lock(currentRequest->mutex);
    return currentRequest->givenUp;
}

bool OfficeCall::waitForGivenUpRequests(std::chrono::milliseconds within)
{
    GivenUpRequests& requests = givenUpRequests();
    std::unique_lock lock(requests.mutex);
    return requests.ended.wait_for(lock, within, [&] { return requests.running == 0; });
}

bool OfficeCall::run(Wait wait, std::function<void()> work, std::function<void()> leftover, std::size_t cells)
{
    const Limits l = limits();
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->waiting = &loop;
    try {
        std::thread([shared, work = std::move(work), leftover = std::move(leftover)] {
            currentRequest = shared.get();
            // The module asks between the steps of a long request, on this
            // thread, so that a given-up one ends at its next step.
            if (const DutyOfficeApi* api = OfficeModule::loadedApi())
                api->setGiveUpCheck(&givenUpHere);
            work();
            std::unique_lock lock(shared->mutex);
            if (shared->givenUp) {
                lock.unlock();
                if (leftover)
                    leftover();
                GivenUpRequests& requests = givenUpRequests();
                {
                    std::lock_guard count(requests.mutex);
                    --requests.running;
                }
                requests.ended.notify_all();
                return;
            }
            shared->finished = true;
            QCoreApplication::postEvent(shared->waiting, new QEvent(QEvent::Quit));
        }).detach();
    } catch (...) {
        return false; // no thread: nothing was asked of the office
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No input but to the wait window, so that the main window takes none
    // while a request runs, also before the wait window shows; nor the
    // window manager's close.
    InputGuard blocker(nullptr, InputGuard::WindowClose::HeldBack);
    std::unique_ptr<OfficeWaitWindow> window;

    bool cancelled = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(limitOf(wait, cells));

    QTimer showWindow;
    showWindow.setSingleShot(true);
    QObject::connect(&showWindow, &QTimer::timeout, &loop, [&] {
        window = std::make_unique<OfficeWaitWindow>(waitText(wait));
        blocker.letThrough(window.get());
        QObject::connect(window.get(), &OfficeWaitWindow::cancelled, &loop, [&] {
            cancelled = true;
            loop.quit();
        });
        window->show();
        // The window can be pressed now: the cursor says so.
        QApplication::changeOverrideCursor(Qt::BusyCursor);
        if (const OfficeWaitHook::Responder& responder = OfficeWaitHook::responder())
            responder(*window);
    });
    showWindow.start(l.showWindowAfter);

    {
        std::unique_lock lock(shared->mutex);
        if (!shared->finished) {
            lock.unlock();
            loop.exec();
        }
    }

    bool finished = false;
    {
        std::lock_guard lock(shared->mutex);
        finished = shared->finished;
        shared->givenUp = !finished;
        shared->waiting = nullptr;
        if (!finished) {
            GivenUpRequests& requests = givenUpRequests();
            std::lock_guard count(requests.mutex);
            ++requests.running;
        }
    }
    blocker.letThrough(nullptr);
    window.reset();
    QApplication::restoreOverrideCursor();
    if (!finished && cancelled)
        ++cancelledWaitCount;
    if (!finished) {
        // The office did not answer in time: whatever waits on the old
        // connection stays there, and the next request connects anew.
        if (const DutyOfficeApi* api = OfficeModule::loadedApi())
            api->dropConnection();
    }
    return finished;
}
