// shptool: the kit's command-line tool. It parses arguments and calls the
// libraries; it has no format logic of its own.
#include "CommandLine.h"
#include "Commands.h"

#include "Env.h"
#include "HeapReserve.h"
#include "ProgramInfo.h"
#include "SaveSignals.h"
#include "UserError.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace shp;

namespace {

struct Subcommand
{
    const char *name;
    int (*run)(int, char **, Env &);
    const char *usage;
};

const Subcommand kSubcommands[] = {
    { "render", RenderCommand, kRenderUsage },
    { "view", ViewCommand, kViewUsage },
    { "find", FindCommand, kFindUsage },
    { "convert", ConvertCommand, kConvertUsage },
    { "pdf", PdfCommand, kPdfUsage },
    { "check", CheckCommand, kCheckUsage },
    { nullptr, nullptr, nullptr },
};

int Usage(FILE *to)
{
    std::fprintf(to, "Aufruf: shptool BEFEHL …\n");
    for (const Subcommand *c = kSubcommands; c->name; ++c)
        std::fprintf(to, "  shptool %s\n", c->usage);
    if (to == stdout)
        std::fprintf(to,
            "\n"
            "  -h, --help        diese Hilfe zeigen; shptool BEFEHL --help zeigt die\n"
            "                    Hilfe eines Befehls\n"
            "\n"
            "Beispiel:\n"
            "  shptool view examples/KIWI8.SHP\n");
    return to == stderr ? 2 : 0;
}

} // namespace

int main(int argc, char **argv)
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
    for (const Subcommand *c = kSubcommands; c->name; ++c) {
        if (std::strcmp(argv[1], c->name) != 0)
            continue;
        // "shptool COMMAND --version"; each command answers "--help" itself.
        if (FirstInfoOption(argc - 2, argv + 2) == InfoOption::Version) {
            PrintVersion(stdout, "shptool");
            return 0;
        }
        return CommandLine::RunAtBoundary(c->run, argc - 2, argv + 2, env);
    }
    std::fprintf(stderr, "shptool: unbekannter Befehl '%s'\n", argv[1]);
    return Usage(stderr);
}
