/*
 * Finds the subcommand named by argv[1] in a table and runs it with the arguments after that name.
 * The table holds member pointers into ToolCommands instead of functions, so the caller's struct
 * decides whether a command runs here or goes to handOver. Process-wide setup comes before the
 * arguments are looked at.
 */
#include "ToolMain.h"

#include "CommandLine.h"
#include "Commands.h"
#include "Env.h"
#include "HeapReserve.h"
#include "ProgramInfo.h"
#include "SaveSignals.h"
#include "UserError.h"

#include <cstdio>
#include <cstring>

using namespace shp;

namespace {

struct Subcommand
{
    const char *name;
    // Selects a slot of ToolCommands; the function in it, possibly null, is read only at dispatch.
    CommandEntry ToolCommands::*entry;
    const char *usage;
};

// The usage text lists the commands in this order.
const Subcommand kSubcommands[] = {
    { "render", &ToolCommands::render, kRenderUsage },
    { "view", &ToolCommands::view, kViewUsage },
    { "find", &ToolCommands::find, kFindUsage },
    { "convert", &ToolCommands::convert, kConvertUsage },
    { "pdf", &ToolCommands::pdf, kPdfUsage },
    { "check", &ToolCommands::check, kCheckUsage },
};

int Usage(FILE *to)
{
    std::fprintf(to, "Aufruf: shptool BEFEHL …\n");
    for (const Subcommand &c : kSubcommands)
        std::fprintf(to, "  shptool %s\n", c.usage);
    if (to == stdout)
        std::fprintf(to,
            "\n"
            "  -h, --help        diese Hilfe zeigen; shptool BEFEHL --help zeigt die\n"
            "                    Hilfe eines Befehls\n"
            "\n"
            "Beispiel:\n"
            "  shptool view examples/KIWI8.SHP\n");
    // Help that was asked for goes to stdout and succeeds; on stderr the text answers a wrong
    // call, hence status 2.
    return to == stderr ? 2 : 0;
}

} // namespace

int ToolMain(int argc, char **argv, const ToolCommands &commands)
{
    HeapReserve::Enable(); // help files of hundreds of MB load in one heap step
    Env &env = Env::Default(); // the one Env of the program, handed to the subcommand
    RemoveTemporaryFilesOnSignals(); // Ctrl+C leaves no half-written file behind
    if (argc < 2)
        return Usage(stderr);
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))
        return Usage(stdout);
    if (!std::strcmp(argv[1], "--version")) {
        PrintVersion(stdout, "shptool");
        return 0;
    }
    for (const Subcommand &c : kSubcommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // "shptool COMMAND --version"; each command answers "--help" itself.
        if (FirstInfoOption(argc - 2, argv + 2) == InfoOption::Version) {
            // Answered before the entry is read, so a command with a null entry needs no hand-over
            // for its version.
            PrintVersion(stdout, "shptool");
            return 0;
        }
        // Drops program and command name: "shptool find A B" has argc 4, and the entry gets 2
        // arguments, A and B.
        if (const CommandEntry run = commands.*c.entry)
            return CommandLine::RunAtBoundary(run, argc - 2, argv + 2, env);
        if (commands.handOver)
            return commands.handOver(argc, argv);
        // With neither an entry nor handOver, a listed name ends like an unknown one, with status
        // 2.
        break;
    }
    std::fprintf(stderr, "shptool: unbekannter Befehl '%s'\n", argv[1]);
    return Usage(stderr);
}
