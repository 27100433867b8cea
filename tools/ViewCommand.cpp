// shptool view HELPFILE [TOPIC]: the help viewer window alone on a help
// file, for readers without the editor. Closing the window ends the tool.
#include "Commands.h"

#include "CommandLine.h"
#include "Cp1252.h"
#include "ProgramStart.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"
#include "UserError.h"
#include "ViewerSettings.h"

#include <QApplication>
#include <cstdio>
#include <string>

using namespace shp;

int ViewCommand(int argc, char **argv)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kViewHelp);
    if (argc < 1 || argc > 2) {
        std::fprintf(stderr, "Aufruf: shptool %s\n", kViewUsage);
        return 2;
    }
    const std::string path = argv[0];
    // Topic names are Windows-1252 bytes; the command line is UTF-8.
    const std::string topic = argc > 1 ? Cp1252::FromUtf8(argv[1]) : std::string("CONTENTS");

    TopicTable table;
    try {
        table.LoadFile(path);
    } catch (const UserError &e) {
        std::fprintf(stderr, "shptool: %s\n", e.what());
        return 1;
    }

    int qtArgc = 1;
    char programName[] = "shptool";
    char *qtArgv[] = { programName, nullptr };
    QApplication app(qtArgc, qtArgv);
    StartProgram(app);

    TSyntaxHelpForm viewer;
    viewer.setAttribute(Qt::WA_QuitOnClose, true); // the only window: closing it ends the tool
    viewer.Topics.CopyFrom(table);
    viewer.HelpFile = path;
    viewer.UseSettingsFile(DefaultViewerSettingsPath());
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
    viewer.ShowTopic(topic);
    return app.exec();
}
