#include "office/uno/GiveUp.h"
#include "office/uno/OfficeAbi.h"
#include "office/uno/OfficeConnection.h"
#include "office/uno/OfficeDocument.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <osl/module.h>
#include <osl/security.hxx>
#include <osl/thread.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/random.h>
#include <rtl/ustrbuf.hxx>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#ifdef UNX
#include <dirent.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#endif

using namespace css;
using rtl::OUString;
using rtl::OUStringBuffer;

namespace {

using namespace std::chrono_literals;

constexpr sal_uInt32 kRetryIntervalNs = 100 * 1000 * 1000;
// How long a killed launcher may take to be reaped; it is gone by then
// on any machine.
constexpr std::chrono::milliseconds kReapWait = 500ms;

// The directory of the UNO libraries this module was loaded with, as a URL
// ending in "/"; the office program and its bootstrap file live there too.
OUString fileUrl(const OUString& systemPath)
{
    OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(systemPath, url) != osl::FileBase::E_None)
        return OUString();
    return url;
}

// How a document of the office stands to the user: shown in a window of
// its own, hidden (without a view or a window, or with one not shown), or
// gone (closed meanwhile, as a given-up export's document may be). One
// whose window cannot be asked counts as shown, so that nothing of the
// user's is ever closed.
enum class Sight { Shown, Hidden, Gone };

Sight sightOf(const uno::Reference<frame::XModel>& model)
{
    try {
        const uno::Reference<frame::XController> controller = model->getCurrentController();
        const uno::Reference<frame::XFrame> frame = controller.is() ? controller->getFrame() : nullptr;
        const uno::Reference<awt::XWindow> window = frame.is() ? frame->getContainerWindow() : nullptr;
        if (!window.is())
            return Sight::Hidden;
        const uno::Reference<awt::XWindow2> shown(window, uno::UNO_QUERY);
        return !shown.is() || shown->isVisible() ? Sight::Shown : Sight::Hidden;
    } catch (const lang::DisposedException&) {
        return Sight::Gone;
    } catch (...) {
        return Sight::Shown;
    }
}

// The folder of the UNO libraries the module was loaded with, which is the
// office's program folder. Debian links them into the system's library
// folder as well, and the module finds them there: the office lies where
// the link leads.
OUString unoLibraryDirUrl()
{
    OUString url;
    if (!osl_getModuleURLFromFunctionAddress(
            reinterpret_cast<oslGenericFunction>(&osl_getModuleURLFromFunctionAddress), &url.pData))
        return OUString();
    OUString path;
    if (osl::FileBase::getSystemPathFromFileURL(url, path) == osl::FileBase::E_None) {
        const rtl::OString bytes = rtl::OUStringToOString(path, osl_getThreadTextEncoding());
        if (char* real = ::realpath(bytes.getStr(), nullptr)) {
            const OUString resolved = fileUrl(rtl::OStringToOUString(real, osl_getThreadTextEncoding()));
            std::free(real);
            if (!resolved.isEmpty())
                url = resolved;
        }
    }
    return url.copy(0, url.lastIndexOf('/') + 1);
}

// A pipe name no other process uses: the process id and random bytes.
OUString newPipeName()
{
    OUStringBuffer name("duty-roster-");
    oslProcessInfo info;
    info.Size = sizeof(info);
    if (osl_getProcessInfo(nullptr, osl_Process_IDENTIFIER, &info) == osl_Process_E_None)
        name.append(static_cast<sal_Int64>(info.Ident));
    name.append("-");
    sal_uInt8 bytes[8] = {};
    if (rtlRandomPool pool = rtl_random_createPool()) {
        rtl_random_getBytes(pool, bytes, sizeof(bytes));
        rtl_random_destroyPool(pool);
    }
    for (sal_uInt8 b : bytes)
        name.append(static_cast<sal_Int32>(b), 16);
    return name.makeStringAndClear();
}

// Without a display an office with windows cannot start; one without them
// answers the same requests.
bool hasDisplay()
{
#ifdef UNX
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
#else
    return true;
#endif
}

bool hasEnded(oslProcess process, sal_uInt32* exitCode, std::chrono::milliseconds waitFor = 0ms)
{
    const auto ms = std::max<std::chrono::milliseconds::rep>(0, waitFor.count());
    TimeValue wait{static_cast<sal_uInt32>(ms / 1000), static_cast<sal_uInt32>(ms % 1000) * 1000000};
    if (osl_joinProcessWithTimeout(process, &wait) != osl_Process_E_None)
        return false;
    oslProcessInfo info;
    info.Size = sizeof(info);
    info.Code = 1;
    osl_getProcessInfo(process, osl_Process_EXITCODE, &info);
    if (exitCode)
        *exitCode = info.Code;
    return true;
}

#ifdef UNX
// The processes whose parent is pid, read from /proc.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 1 || *end != '\0')
            continue;
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%ld/stat", pid);
        FILE* stat = std::fopen(path, "r");
        if (!stat)
            continue;
        char line[1024] = {};
        const std::size_t n = std::fread(line, 1, sizeof(line) - 1, stat);
        std::fclose(stat);
        line[n] = '\0';
        // "pid (name) state ppid ...": the name may hold blanks.
        const char* close = std::strrchr(line, ')');
        char state = 0;
        long ppid = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent)
            children.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return children;
}
#endif

// Lets go of references to an office on a thread of its own: the office
// may not answer, and nobody should wait for that.
void releaseElsewhere(uno::Reference<uno::XComponentContext> context, uno::Reference<frame::XDesktop2> desktop)
{
    if (!context.is() && !desktop.is())
        return;
    try {
        std::thread([context = std::move(context), desktop = std::move(desktop)]() mutable {
            try {
                desktop.clear();
                context.clear();
            } catch (...) {
            }
        }).detach();
    } catch (...) {
        // No thread: the references go here, as they would have anyway.
    }
}

bool answers(const uno::Reference<uno::XComponentContext>& context)
{
    try {
        // One round trip: fails once the office or the bridge is gone.
        return context.is() && context->getServiceManager().is();
    } catch (...) {
        return false;
    }
}

// What the question gives, asked on a thread of its own, if it gives it
// before the deadline (failed, what failure gives): the office may not
// answer, and nobody waits longer for it. A question still under way then
// goes on alone.
template <typename Answer, typename Question>
std::optional<Answer> askedUntil(std::chrono::steady_clock::time_point deadline, Answer failure, Question question)
{
    struct Asking {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Answer> answer;
    };
    auto asking = std::make_shared<Asking>();
    try {
        std::thread([asking, failure, question = std::move(question)]() mutable {
            Answer answer = failure;
            try {
                answer = question();
            } catch (...) {
            }
            std::lock_guard lock(asking->mutex);
            asking->answer = std::move(answer);
            asking->done.notify_all();
        }).detach();
    } catch (...) {
        return std::nullopt; // no thread: no answer
    }
    std::unique_lock lock(asking->mutex);
    asking->done.wait_until(lock, deadline, [&] { return asking->answer.has_value(); });
    return asking->answer;
}

} // namespace

OfficeConnection& OfficeConnection::instance()
{
    // Never destroyed: remote references must not be released while the
    // process tears down the UNO runtime at exit.
    static OfficeConnection* office = new OfficeConnection;
    return *office;
}

void OfficeConnection::setStartSettings(const StartSettings& settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
    if (settings_.startTimeoutMs <= 0)
        settings_.startTimeoutMs = kDutyOfficeDefaultStartMs;
}

OfficeConnection::Link OfficeConnection::current()
{
    std::lock_guard lock(mutex_);
    return link_;
}

bool OfficeConnection::prepareLocalContext()
{
    std::lock_guard lock(mutex_);
    if (!localContext_.is()) {
        // The local UNO runtime reads its types and services from the office
        // installation, as cppu::bootstrap() arranges it.
        OUString unused;
        if (!rtl::Bootstrap::get("URE_BOOTSTRAP", unused))
            rtl::Bootstrap::set("URE_BOOTSTRAP", rtl::Bootstrap::encode(unoLibraryDirUrl() + "fundamentalrc"));
        localContext_ = cppu::defaultBootstrap_InitialComponentContext();
    }
    if (pipeName_.isEmpty())
        pipeName_ = newPipeName();
    if (settings_.startTimeoutMs <= 0)
        settings_.startTimeoutMs = kDutyOfficeDefaultStartMs;
    return localContext_.is();
}

uno::Reference<uno::XComponentContext> OfficeConnection::context()
{
    return current().context;
}

uno::Reference<frame::XDesktop2> OfficeConnection::desktop(bool mayStart, bool* slow)
{
    try {
        const Link known = current();
        if (known.desktop.is() && answers(known.context))
            return known.desktop;
        if (known.desktop.is()) {
            std::lock_guard lock(mutex_);
            if (link_.desktop == known.desktop)
                link_ = Link{};
        }
        if (!prepareLocalContext())
            return {};
        if (const Link link = connectToPipe(); link.desktop.is())
            return link.desktop;
        if (!mayStart)
            return {};

        sal_uInt32 code = 0;
        int timeoutMs = 0;
        {
            std::lock_guard lock(mutex_);
            timeoutMs = settings_.startTimeoutMs;
        }
        startedOfficeEnded(&code);
        if (!started() && !startOffice())
            return {};
        unsigned long waitingFor = 0;
        {
            std::lock_guard lock(mutex_);
            waitingFor = startGeneration_;
        }

        // Wait for the office to open the pipe, at most the time allowed. A
        // launcher that ends with success has handed the request to an
        // office already running on the same profile, which opens the pipe.
        // An office the program ended meanwhile, or a wait it gave up, ends
        // the waiting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool handedOver = false;
        for (;;) {
            if (const Link link = connectToPipe(); link.desktop.is())
                return link.desktop;
            if (startedOfficeEnded(&code)) {
                if (code != 0)
                    return {};
                handedOver = true;
            }
            {
                std::lock_guard lock(mutex_);
                if (!handedOver && startGeneration_ != waitingFor)
                    return {};
            }
            stopIfGivenUp();
            if (std::chrono::steady_clock::now() >= deadline) {
                if (slow)
                    *slow = true;
                return {};
            }
            osl::Thread::wait(TimeValue{0, kRetryIntervalNs});
        }
    } catch (...) {
        return {};
    }
}

bool OfficeConnection::started()
{
    std::lock_guard lock(mutex_);
    return started_ != nullptr;
}

OfficeConnection::Link OfficeConnection::connectToPipe()
{
    try {
        uno::Reference<uno::XComponentContext> local;
        OUString pipe;
        {
            std::lock_guard lock(mutex_);
            local = localContext_;
            pipe = pipeName_;
        }
        const uno::Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
        Link link;
        link.context.set(resolver->resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"),
                         uno::UNO_QUERY_THROW);
        link.desktop = frame::Desktop::create(link.context);
        std::lock_guard lock(mutex_);
        link_ = link;
        if (started_)
            startedAnswered_ = true;
        return link;
    } catch (...) {
        return {};
    }
}

void OfficeConnection::drop()
{
    Link old;
    {
        std::lock_guard lock(mutex_);
        std::swap(old, link_);
    }
    releaseElsewhere(std::move(old.context), std::move(old.desktop));
}

OUString OfficeConnection::officeProgramUrl() const
{
    if (!settings_.officeProgram.isEmpty())
        return fileUrl(settings_.officeProgram);
    const OUString dir = unoLibraryDirUrl();
    return dir.isEmpty() ? OUString() : dir + "soffice";
}

bool OfficeConnection::startOffice()
{
    std::lock_guard lock(mutex_);
    if (started_)
        return true; // another request has just started one
    const OUString program = officeProgramUrl();
    if (program.isEmpty())
        return false;

    // The arguments cppu::bootstrap() uses, plus: no windows where there is
    // no display, and a private profile when one is set.
    std::vector<OUString> args{"--nologo", "--nodefault", "--norestore", "--nolockcheck",
                               "--accept=pipe,name=" + pipeName_ + ";urp;"};
    if (!hasDisplay())
        args.emplace_back("--headless");
    if (!settings_.userProfileDir.isEmpty()) {
        const OUString profile = fileUrl(settings_.userProfileDir);
        if (profile.isEmpty())
            return false;
        args.push_back("-env:UserInstallation=" + profile);
    }
    std::vector<rtl_uString*> raw;
    for (OUString& a : args)
        raw.push_back(a.pData);

    osl::Security security;
    oslProcess process = nullptr;
    const oslProcessError rc = osl_executeProcess(program.pData, raw.data(), static_cast<sal_uInt32>(raw.size()),
                                                  osl_Process_DETACHED, security.getHandle(), nullptr, nullptr, 0,
                                                  &process);
    if (rc != osl_Process_E_None)
        return false;
    started_ = process;
    ++startGeneration_;
    startedAnswered_ = false;
    startedShowed_ = false;
    return true;
}

// Whether the launcher this module started has ended, forgetting it then:
// with success it handed its request to an office it does not own.
bool OfficeConnection::startedOfficeEnded(sal_uInt32* exitCode)
{
    std::lock_guard lock(mutex_);
    if (!started_ || !hasEnded(started_, exitCode))
        return false;
    osl_freeProcessHandle(started_);
    started_ = nullptr;
    return true;
}

int OfficeConnection::startedProcessId()
{
    std::lock_guard lock(mutex_);
    if (!started_)
        return 0;
    oslProcessInfo info;
    info.Size = sizeof(info);
    if (osl_getProcessInfo(started_, osl_Process_IDENTIFIER, &info) != osl_Process_E_None)
        return 0;
    return int(info.Ident);
}

void OfficeConnection::noteShown()
{
    std::lock_guard lock(mutex_);
    if (started_)
        startedShowed_ = true;
}

OfficeConnection::Asked OfficeConnection::closeHiddenAndEnd(bool force)
{
    const uno::Reference<frame::XDesktop2> office = desktop(false);
    if (!office.is())
        return Asked::NoAnswer;
    std::vector<uno::Reference<frame::XModel>> shown;
    std::vector<uno::Reference<frame::XModel>> hidden;
    try {
        const uno::Reference<container::XEnumerationAccess> components = office->getComponents();
        const uno::Reference<container::XEnumeration> all =
            components.is() ? components->createEnumeration() : nullptr;
        while (all.is() && all->hasMoreElements()) {
            const uno::Reference<frame::XModel> model(all->nextElement(), uno::UNO_QUERY);
            if (!model.is())
                continue;
            switch (sightOf(model)) {
            case Sight::Shown:
                shown.push_back(model);
                break;
            case Sight::Hidden:
                hidden.push_back(model);
                break;
            case Sight::Gone:
                break;
            }
        }
    } catch (...) {
        // Half an answer: what the office holds is not known.
        return Asked::NoAnswer;
    }
    // What is hidden is the program's own (a copy of a workbook read for
    // the import, an export never shown): it goes first.
    for (const uno::Reference<frame::XModel>& document : hidden)
        closeQuietly(document);
    // A document shown in it is the user's now: the office stays.
    if (!shown.empty() && !force)
        return Asked::ShowsADocument;
    for (const uno::Reference<frame::XModel>& document : shown)
        closeQuietly(document);
    try {
        office->terminate();
    } catch (...) {
        // The bridge goes down while the office ends; that is expected.
    }
    return Asked::Ending;
}

bool OfficeConnection::endStartedOffice(bool force, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    startedOfficeEnded(nullptr);
    bool ours = false;
    bool answered = false;
    bool showed = false;
    {
        std::lock_guard lock(mutex_);
        ours = started_ != nullptr;
        answered = startedAnswered_;
        showed = startedShowed_;
    }
    // None of this module's: only let go.
    if (!ours) {
        drop();
        return true;
    }
    // One that never answered is still starting, or never will: nothing in
    // it is anyone's, and it is not waited for.
    if (!answered) {
        drop();
        endProcess(0ms);
        return true;
    }

    // Asked on a thread of its own: the office may be busy with a request
    // given up on (a load cannot be stopped half-way) or hung, and the time
    // is bounded.
    const std::optional<Asked> answer = askedUntil(deadline, Asked::NoAnswer, [this, force] { return closeHiddenAndEnd(force); });
    drop();
    if (answer == Asked::ShowsADocument)
        return false;
    if (answer == Asked::Ending) {
        // It ends by itself; what is left of the time, and then it is killed.
        endProcess(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero())));
        return true;
    }
    // No answer in time. Nothing it ever held was shown: whatever it works
    // on is the program's own, and it goes. Otherwise it may show a
    // document of the user's, and stays as it is.
    if (showed && !force)
        return false;
    endProcess(0ms);
    return true;
}

OfficeConnection::Busy OfficeConnection::endBusyOffice(std::chrono::milliseconds within)
{
    // A question the office answers only when it is free: the list of its
    // documents. One that cannot be reached at all (still starting, gone,
    // its bridge down) works on nothing of the program's.
    const std::optional<bool> reached = askedUntil(std::chrono::steady_clock::now() + within, false, [this] {
        const uno::Reference<frame::XDesktop2> office = desktop(false);
        if (!office.is())
            return false;
        const uno::Reference<container::XEnumerationAccess> components = office->getComponents();
        return components.is() && components->createEnumeration().is();
    });
    if (reached)
        return Busy::No;
    {
        std::lock_guard lock(mutex_);
        // Not this module's, or one that may show a document of the user's.
        if (!started_ || startedShowed_)
            return Busy::Stays;
    }
    drop();
    endProcess(0ms);
    return Busy::Ended;
}

void OfficeConnection::endProcess(std::chrono::milliseconds waitForItsEnd)
{
    oslProcess process = nullptr;
    {
        std::lock_guard lock(mutex_);
        std::swap(process, started_);
        ++startGeneration_;
    }
    if (!process)
        return;
    if (!hasEnded(process, nullptr, waitForItsEnd)) {
#ifdef UNX
        // The launcher waits on the office it started below it: end that
        // one too, or it would live on without its launcher.
        oslProcessInfo info;
        info.Size = sizeof(info);
        if (osl_getProcessInfo(process, osl_Process_IDENTIFIER, &info) == osl_Process_E_None && info.Ident > 1)
            for (pid_t child : childrenOf(static_cast<pid_t>(info.Ident)))
                kill(child, SIGKILL);
#endif
        osl_terminateProcess(process);
        hasEnded(process, nullptr, kReapWait);
    }
    osl_freeProcessHandle(process);
}
