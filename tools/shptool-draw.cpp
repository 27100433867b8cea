// The drawing program of shptool: the subcommands that draw with Qt (render,
// view, pdf). shptool starts it with its own command line; it runs every
// subcommand, so that it answers exactly as shptool does.
#include "Commands.h"
#include "ToolMain.h"

int main(int argc, char **argv)
{
    ToolCommands commands;
    commands.render = RenderCommand;
    commands.view = ViewCommand;
    commands.find = FindCommand;
    commands.convert = ConvertCommand;
    commands.pdf = PdfCommand;
    commands.check = CheckCommand;
    return ToolMain(argc, argv, commands);
}
