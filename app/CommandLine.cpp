/*
 * Matches the raw argument strings against fixed option names and returns the reply as a string,
 * which a separate call writes out, so the matching itself prints nothing.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kHelp =
    "Usage: duty-roster [--help | --version]\n"
    "\n"
    "Draws up an office's duty roster in one window, \"值班周安排表\": the list of\n"
    "the people who take turns on duty, and a table of days filled with a duty\n"
    "leader, a day-shift and a night-shift person in rotation; the table is\n"
    "handed to LibreOffice Calc, saved as a workbook or CSV file, printed or\n"
    "kept as PDF.\n"
    "\n"
    "  -h, --help print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Other arguments are Qt's own (-platform, -display, ...); the program reads\n"
    "no configuration file. Its roster file, the roster's password and the\n"
    "password tool are described in duty-roster(1).\n";

}

std::optional<std::string> CommandLine::answer(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The whole argument must match, so "--help=x" is passed over; option values are not
        // recognised, so "-display -h" still gives the help.
        if (argument == "--help" || argument == "-h")
            return std::string(kHelp);
        // The version macro must be a string literal, since it is joined to its neighbours at
        // compile time.
        if (argument == "--version")
            return std::string("duty-roster " DUTY_ROSTER_VERSION "\n");
    }
    return std::nullopt;
}

int CommandLine::print(const std::string& text)
{
    // fputs may only fill the buffer, so a full disk can first show at the flush; errno is then
    // still that of the call that failed.
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "duty-roster: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}
