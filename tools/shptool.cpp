// shptool: the kit's command-line tool. It parses arguments and calls the
// libraries; it has no format logic of its own.
//
// This executable links no display library, so that find, convert and
// check start at once. The subcommands that draw (render, view, pdf) run in
// the drawing program, installed beside the libraries of the kit, which
// gets the whole command line.
#include "Commands.h"
#include "ToolMain.h"
#include "UserError.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace shp;

namespace {

// The drawing program: SHP_DRAWING_PROGRAM is its path relative to the
// folder of this executable, in the build tree as where it is installed.
std::string DrawingProgram()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
    folder.erase(folder.find_last_of('/') + 1);
    return folder + SHP_DRAWING_PROGRAM;
}

// Runs the drawing program in place of this process, with the same
// arguments; returns only when it cannot.
int HandToDrawingProgram(int /*argc*/, char **argv)
{
    const std::string program = DrawingProgram();
    std::fflush(nullptr);
    ::execv(program.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "shptool: %s: %s\n",
        MessageWith("Programm %s kann nicht gestartet werden", program).c_str(),
        ReasonFor(error).c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    ToolCommands commands;
    commands.find = FindCommand;
    commands.convert = ConvertCommand;
    commands.check = CheckCommand;
    commands.handOver = HandToDrawingProgram;
    return ToolMain(argc, argv, commands);
}
