/*
 * Scans arguments for the information options and prints the answers, leaving the exit to the
 * caller.
 */
#include "ProgramInfo.h"

#include "ProgramVersion.h"

#include <cstring>

namespace shp {

InfoOption FirstInfoOption(int count, char **args)
{
    for (int i = 0; i < count; ++i) {
        // What follows "--" is an operand, so in "-- --help" the second word is no option.
        if (!std::strcmp(args[i], "--"))
            break;
        if (!std::strcmp(args[i], "--help"))
            return InfoOption::Help;
        if (!std::strcmp(args[i], "--version"))
            return InfoOption::Version;
    }
    return InfoOption::None;
}

void PrintVersion(std::FILE *to, const char *program)
{
    if (!std::strcmp(program, "Marquill"))
        std::fprintf(to, "Marquill %s\n", kProgramVersion);
    else
        std::fprintf(to, "%s (Marquill) %s\n", program, kProgramVersion);
    std::fprintf(to, "Copyright (C) 2026 die Marquill-Entwickler.\n");
}

bool AnswerHelpOrVersion(int argc, char **argv, const char *program, const char *help)
{
    // Skips the program name; with argc 0 the count is -1 and no argument is read.
    switch (FirstInfoOption(argc - 1, argv + 1)) {
    case InfoOption::Help:
        // Written with fputs, so a percent sign in the help text is not taken as a format.
        std::fputs(help, stdout);
        return true;
    case InfoOption::Version:
        PrintVersion(stdout, program);
        return true;
    case InfoOption::None:
        break;
    }
    return false;
}

} // namespace shp
