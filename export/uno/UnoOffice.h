#pragma once

// The module's one connection to a LibreOffice process, shared by every
// feature of the module (the export, the workbook import). It starts the
// office on a pipe of its own when none answers there, waits a bounded time
// for it, and reuses the connection while it lives; an office that has gone
// away is started again on the next request.

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <osl/process.h>
#include <rtl/ustring.hxx>

// A text as it crosses the module's C boundary (UTF-16 code units and a
// length) as a UNO string; empty for no text or a length below 1.
inline rtl::OUString ouStringOf(const char16_t* text, int length)
{
    if (!text || length <= 0)
        return rtl::OUString();
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text), length);
}

class UnoOffice {
public:
    struct StartSettings {
        rtl::OUString officeProgram;  // system path; empty: beside the UNO libraries
        rtl::OUString userProfileDir; // system path; empty: the user's own profile
        int startTimeoutMs = 60000;
    };

    static UnoOffice& instance();

    void setStartSettings(const StartSettings& settings);

    // The office's desktop, connecting or starting the office first when
    // needed; empty when no office can be reached in time. Never throws.
    css::uno::Reference<css::frame::XDesktop2> desktop();
    // The office's component context, for services a feature creates there.
    css::uno::Reference<css::uno::XComponentContext> context();

    // Ends the office that this module started: its documents are closed
    // without saving, then the office is asked to end and, when it does not
    // within a few seconds, killed. Any other office is only let go.
    void shutDown();

private:
    UnoOffice();

    bool isAlive() const;
    bool connectToPipe();
    bool startOffice();
    bool startedOfficeHasFailed();
    void forgetStartedOffice();
    rtl::OUString officeProgramUrl() const;

    StartSettings settings_;
    rtl::OUString pipeName_;
    css::uno::Reference<css::uno::XComponentContext> localContext_;
    css::uno::Reference<css::uno::XComponentContext> remoteContext_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    oslProcess started_ = nullptr;
};
