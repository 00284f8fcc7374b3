#include "export/uno/UnoOffice.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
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
#include <cstdlib>
#include <vector>

#ifdef UNX
#include <signal.h>
#endif

using namespace css;
using rtl::OUString;
using rtl::OUStringBuffer;

namespace {

constexpr sal_uInt32 kRetryIntervalNs = 100 * 1000 * 1000;
constexpr sal_Int32 kShutDownWaitSeconds = 10;

// The directory of the UNO libraries this module was loaded with, as a URL
// ending in "/"; the office program and its bootstrap file live there too.
OUString unoLibraryDirUrl()
{
    OUString url;
    if (!osl_getModuleURLFromFunctionAddress(
            reinterpret_cast<oslGenericFunction>(&osl_getModuleURLFromFunctionAddress), &url.pData))
        return OUString();
    return url.copy(0, url.lastIndexOf('/') + 1);
}

OUString fileUrl(const OUString& systemPath)
{
    OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(systemPath, url) != osl::FileBase::E_None)
        return OUString();
    return url;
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

bool hasEnded(oslProcess process, sal_uInt32* exitCode, sal_Int32 waitSeconds = 0)
{
    TimeValue wait{static_cast<sal_uInt32>(waitSeconds), 0};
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

} // namespace

UnoOffice& UnoOffice::instance()
{
    // Never destroyed: remote references must not be released while the
    // process tears down the UNO runtime at exit.
    static UnoOffice* office = new UnoOffice;
    return *office;
}

UnoOffice::UnoOffice() = default;

void UnoOffice::setStartSettings(const StartSettings& settings)
{
    settings_ = settings;
    if (settings_.startTimeoutMs <= 0)
        settings_.startTimeoutMs = StartSettings().startTimeoutMs;
}

uno::Reference<frame::XDesktop2> UnoOffice::desktop()
{
    try {
        if (isAlive())
            return desktop_;
        desktop_.clear();
        remoteContext_.clear();

        if (!localContext_.is()) {
            // The local UNO runtime reads its types and services from the
            // office installation, as cppu::bootstrap() arranges it.
            OUString unused;
            if (!rtl::Bootstrap::get("URE_BOOTSTRAP", unused))
                rtl::Bootstrap::set("URE_BOOTSTRAP", rtl::Bootstrap::encode(unoLibraryDirUrl() + "fundamentalrc"));
            localContext_ = cppu::defaultBootstrap_InitialComponentContext();
        }
        if (pipeName_.isEmpty())
            pipeName_ = newPipeName();
        if (connectToPipe())
            return desktop_;

        sal_uInt32 code = 0;
        if (started_ && hasEnded(started_, &code))
            forgetStartedOffice();
        if (!started_ && !startOffice())
            return {};

        // Wait for the office to open the pipe, at most the time allowed. A
        // launcher that ends with success has handed the request to an
        // office already running on the same profile, which opens the pipe.
        const auto deadline = std::chrono::steady_clock::now()
                              + std::chrono::milliseconds(settings_.startTimeoutMs);
        for (;;) {
            if (connectToPipe())
                return desktop_;
            if (started_ && hasEnded(started_, &code)) {
                forgetStartedOffice();
                if (code != 0)
                    return {};
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return {};
            osl::Thread::wait(TimeValue{0, kRetryIntervalNs});
        }
    } catch (...) {
        desktop_.clear();
        remoteContext_.clear();
        return {};
    }
}

uno::Reference<uno::XComponentContext> UnoOffice::context()
{
    return desktop().is() ? remoteContext_ : uno::Reference<uno::XComponentContext>();
}

bool UnoOffice::isAlive() const
{
    if (!desktop_.is() || !remoteContext_.is())
        return false;
    try {
        // One round trip: fails once the office or the bridge is gone.
        return remoteContext_->getServiceManager().is();
    } catch (...) {
        return false;
    }
}

bool UnoOffice::connectToPipe()
{
    try {
        const uno::Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(localContext_);
        remoteContext_.set(resolver->resolve("uno:pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext"),
                           uno::UNO_QUERY_THROW);
        desktop_ = frame::Desktop::create(remoteContext_);
        return true;
    } catch (...) {
        remoteContext_.clear();
        desktop_.clear();
        return false;
    }
}

OUString UnoOffice::officeProgramUrl() const
{
    if (!settings_.officeProgram.isEmpty())
        return fileUrl(settings_.officeProgram);
    const OUString dir = unoLibraryDirUrl();
    return dir.isEmpty() ? OUString() : dir + "soffice";
}

bool UnoOffice::startOffice()
{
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
    return true;
}

void UnoOffice::forgetStartedOffice()
{
    if (started_)
        osl_freeProcessHandle(started_);
    started_ = nullptr;
}

void UnoOffice::shutDown()
{
    if (!started_) {
        desktop_.clear();
        remoteContext_.clear();
        return;
    }
    if (isAlive()) {
        try {
            // Close every document first: with one left modified the
            // desktop could refuse to end.
            const uno::Reference<container::XEnumeration> documents
                = desktop_->getComponents()->createEnumeration();
            while (documents->hasMoreElements()) {
                try {
                    uno::Reference<util::XCloseable> closeable(documents->nextElement(), uno::UNO_QUERY);
                    if (closeable.is())
                        closeable->close(true);
                } catch (...) {
                }
            }
        } catch (...) {
        }
        try {
            desktop_->terminate();
        } catch (...) {
            // The bridge goes down while the office ends; that is expected.
        }
    }
    desktop_.clear();
    remoteContext_.clear();

    if (!hasEnded(started_, nullptr, kShutDownWaitSeconds)) {
#ifdef UNX
        // The launcher runs in a session of its own with the office below
        // it: end the whole group, not only the launcher.
        oslProcessInfo info;
        info.Size = sizeof(info);
        if (osl_getProcessInfo(started_, osl_Process_IDENTIFIER, &info) == osl_Process_E_None && info.Ident > 1)
            kill(-static_cast<pid_t>(info.Ident), SIGKILL);
#endif
        osl_terminateProcess(started_);
        hasEnded(started_, nullptr, kShutDownWaitSeconds);
    }
    forgetStartedOffice();
}
