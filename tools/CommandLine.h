#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shp {
class Env;
} // namespace shp

// What the subcommands' argument reading shares.
namespace CommandLine {

// The one boundary of every subcommand: runs it and returns its status.
// Any exception that comes out of it (the files it was writing are
// discarded on the way: their writers remove the temporary files and keep
// the old targets) is printed as "shptool: MESSAGE" on stderr, MESSAGE as
// MessageFor gives it ("Nicht genügend Arbeitsspeicher" for memory that
// ran out, "Unerwarteter Fehler: …" for the rest), and gives status 1.
int RunAtBoundary(int (*run)(int, char **, shp::Env &), int argc, char **argv, shp::Env &env);

// Prints "shptool COMMAND: message" on stderr and, for status 2 (a wrong
// call), "Aufruf: shptool USAGE"; returns status.
int Fail(const char *command, const char *usage, const std::string &message, int status);

// Whether the arguments ask for the help: "-h" or "--help" before any "--".
bool WantsHelp(int argc, char **argv);
// Prints help on standard output; returns 0.
int PrintHelp(const char *help);

// A whole number from 1 to limit, or nothing.
std::optional<int> ParseWholeNumber(const char *text, int limit);

// An argument that none of the command's options took: an option ("--…")
// is unknown, anything else fills the next of positionals. Returns an error
// message, empty when the argument was taken.
std::string TakePositional(
    const std::string &arg, const std::vector<std::string *> &positionals, std::size_t &taken);

} // namespace CommandLine
