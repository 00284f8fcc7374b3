#pragma once

#include <optional>
#include <string>

// The program's only options, answered before anything else (no display, no
// session bus, no roster file is needed for them): --help and --version
// print their text and the program ends. Every other argument is left to
// Qt, which reads its own (-platform, -display, …); the program reads none.
namespace CommandLine {

// The text to print for the first of --help and --version among the
// arguments; nullopt where neither is there and the program starts.
std::optional<std::string> answer(int argc, const char* const* argv);

// Prints the text on standard output: 0, or 1 (saying why on standard
// error) where it could not be written.
int print(const std::string& text);

}
