#pragma once

#include <cstdio>

namespace shp {

// The two options every program of the kit answers the GNU way, before it
// opens a window or reads a file: "--help" prints the program's help and
// "--version" its name and version, both on standard output, and the program
// ends with status 0. They need no display.

enum class InfoOption { None, Help, Version };

// The first of "--help" and "--version" among args[0] to args[count - 1],
// looking no further than a "--"; None when neither comes before it.
InfoOption FirstInfoOption(int count, char **args);

// Prints "PROGRAM (Marquill) VERSION" (just "Marquill VERSION" for Marquill
// itself) and the copyright line to `to`.
void PrintVersion(std::FILE *to, const char *program);

// Answers the first of "--help" (by printing `help` as it is) and
// "--version" among the program's arguments (argv[1] on). Returns true when
// it answered one: the caller then returns 0 from main.
bool AnswerHelpOrVersion(int argc, char **argv, const char *program, const char *help);

} // namespace shp
