#pragma once

// The module's connection to one LibreOffice process, shared by all its
// requests. It starts the office on a pipe of its own when none answers
// there, waits a bounded time for it, and reuses the connection while the
// office answers. Every member may be called from any thread; nothing here
// holds its lock while it waits on the office, so a request blocked on an
// office that stopped answering never blocks another.

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <osl/process.h>
#include <rtl/ustring.hxx>

#include <chrono>
#include <mutex>

// A text as it crosses the module's C boundary (UTF-16 code units and a
// length) as a UNO string.
inline rtl::OUString ouStringOf(const char16_t* text, int length)
{
    if (!text || length <= 0)
        return rtl::OUString();
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text), length);
}

class OfficeConnection {
public:
    struct StartSettings {
        rtl::OUString officeProgram;  // system path; empty: beside the UNO libraries
        rtl::OUString userProfileDir; // system path; empty: the user's own profile
        int startTimeoutMs = 0;       // 0: the default
    };

    static OfficeConnection& instance();

    void setStartSettings(const StartSettings& settings);

    // The office's desktop, connecting first when needed and, with
    // mayStart, starting an office when none answers; empty when none can
    // be reached in time, and then *slow (where given) says whether an
    // office started but did not answer in that time. Never throws.
    css::uno::Reference<css::frame::XDesktop2> desktop(bool mayStart = true, bool* slow = nullptr);

    // The office's component context of the connection desktop() gave;
    // empty when there is none.
    css::uno::Reference<css::uno::XComponentContext> context();

    // Forgets the connection without a request to the office.
    void drop();

    // Ends the office this module started within about the time given: its
    // hidden documents (the program's own) closed first, then the office
    // when it shows no document, or with force after closing those too,
    // without saving; killed when it has not ended by then. One that does
    // not answer in that time (busy with work given up on, or hung) is
    // killed at once when none of its documents was ever shown (nothing in
    // it is the user's), and left as it is otherwise; one that never
    // answered (still starting) is killed at once. Any other office is only
    // let go. True when no office this module started is left.
    bool endStartedOffice(bool force, std::chrono::milliseconds within);

    // For an office that may still work on a request given up on: whether
    // it answers within the time given; when it does not, the office this
    // module started is ended, unasked, if none of its documents was ever
    // shown, and any other stays.
    enum class Busy { No, Ended, Stays };
    Busy endBusyOffice(std::chrono::milliseconds within);

    // A document of the office is about to be shown: from now on the
    // office may hold something of the user's.
    void noteShown();

    // The launcher's process id of the office this module started; 0 for none.
    int startedProcessId();

private:
    struct Link {
        css::uno::Reference<css::uno::XComponentContext> context;
        css::uno::Reference<css::frame::XDesktop2> desktop;
    };

    OfficeConnection() = default;

    Link current();
    bool prepareLocalContext();
    Link connectToPipe();
    bool startOffice();
    bool started();
    bool startedOfficeEnded(sal_uInt32* exitCode);
    // What the office answered when asked to close the program's documents
    // and to end.
    enum class Asked { Ending, ShowsADocument, NoAnswer };
    Asked closeHiddenAndEnd(bool force);
    // Ends the launcher started and the office below it: killed when it has
    // not ended by itself within the time given.
    void endProcess(std::chrono::milliseconds waitForItsEnd);
    rtl::OUString officeProgramUrl() const;

    std::mutex mutex_;
    StartSettings settings_;
    rtl::OUString pipeName_;
    css::uno::Reference<css::uno::XComponentContext> localContext_;
    Link link_;
    oslProcess started_ = nullptr;
    // Counts the starts and ends of offices, so that a wait for one started
    // notices when it was ended meanwhile.
    unsigned long startGeneration_ = 0;
    // Whether the office started answered on the pipe once.
    bool startedAnswered_ = false;
    // Whether a document of it may have been shown since it started.
    bool startedShowed_ = false;
};
