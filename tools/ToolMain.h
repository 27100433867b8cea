#pragma once

namespace shp {
class Env;
}

// The main of shptool, shared by its two executables: shptool itself runs
// the subcommands that need no display library (find, convert, check) and
// hands the ones that draw (render, view, pdf) to the drawing program, which
// links Qt. Both start the same way and keep the same boundary.

// A subcommand: the arguments after its name and the program's Env; returns
// the exit status.
using CommandEntry = int (*)(int argc, char **argv, shp::Env &env);

// The subcommands an executable runs. A null entry is handed whole (argv[0]
// on) to handOver, which returns only when it could not run it, with the
// exit status.
struct ToolCommands
{
    CommandEntry render = nullptr;
    CommandEntry view = nullptr;
    CommandEntry find = nullptr;
    CommandEntry convert = nullptr;
    CommandEntry pdf = nullptr;
    CommandEntry check = nullptr;
    int (*handOver)(int argc, char **argv) = nullptr;
};

// What main does for every subcommand: the heap tuning for large help files,
// the one Env, the signal handlers that remove temporary files, the tool's
// --help and --version (also after a subcommand's name), and the boundary
// that turns every exception into its German message and status 1.
int ToolMain(int argc, char **argv, const ToolCommands &commands);
