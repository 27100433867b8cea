// shptool view HELPFILE [WORD]: the help viewer window alone on a help
// file, for readers without the editor, and the F1 key of other programs:
// a viewer of the same file that already runs in the user's session shows
// the word instead (over the session bus). Closing the last window ends
// the tool.
#include "Commands.h"

#include "CommandLine.h"
#include "Cp1252.h"
#include "ProgramStart.h"
#include "QtText.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"
#include "UserError.h"
#include "ViewerService.h"
#include "ViewerSettings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace shp;

int ViewCommand(int argc, char **argv, Env &env)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kViewHelp);
    if (argc < 1 || argc > 2) {
        std::fprintf(stderr, "Aufruf: shptool %s\n", kViewUsage);
        return 2;
    }
    const std::string path = argv[0];
    std::string word; // Windows-1252; empty: CONTENTS, or the running viewer as it is
    if (argc > 1) {
        if (std::strlen(argv[1]) > kMaxWordBytes) {
            std::fprintf(
                stderr, "shptool view: Das Wort ist länger als %zu Bytes\n", kMaxWordBytes);
            return 2;
        }
        // Topic names are Windows-1252 bytes; the command line is UTF-8.
        bool lossy = false;
        word = Cp1252::FromUtf8(argv[1], &lossy);
        if (lossy)
            std::fprintf(stderr,
                "shptool view: Zeichen des Wortes ohne Windows-1252-Code werden als \"?\" "
                "gesucht\n");
    }

    TopicTable table;
    try {
        table = LoadHelpFile(path, env);
    } catch (const UserError &e) {
        std::fprintf(stderr, "shptool: %s\n", e.what());
        return 1;
    }
    const std::string absolute
        = QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath())
              .toStdString();

    // The class and instance of the windows (WM_CLASS, the Wayland app id):
    // docks group every viewer under the desktop entry of that name.
    int qtArgc = 1;
    char programName[] = "marquill-viewer";
    char *qtArgv[] = { programName, nullptr };
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("marquill-viewer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("marquill-viewer"));
    StartProgram(app);

    const QString wordOnBus = FromCp1252(word);
    const THandOver handOver = HandToRunningViewer(absolute, wordOnBus, env);
    if (handOver == THandOver::Shown)
        return 0;

    // Windows of further help files, opened at the request of other programs.
    std::vector<std::unique_ptr<TSyntaxHelpForm>> windows;
    const auto makeWindow = [&windows, &env](const TopicTable &topics, const std::string &file) {
        auto window = std::make_unique<TSyntaxHelpForm>(env);
        window->setAttribute(Qt::WA_QuitOnClose, true); // the last one closed ends the tool
        window->Topics.CopyFrom(topics);
        window->HelpFile = file;
        windows.push_back(std::move(window));
        return windows.back().get();
    };
    TViewerService service(env, [&](const std::string &file) {
        TSyntaxHelpForm *window = makeWindow(LoadHelpFile(file, env), file);
        window->UseSettingsFile(DefaultViewerSettingsPath(env));
        return window;
    });
    TSyntaxHelpForm *viewer = makeWindow(table, path);
    service.AddViewer(viewer, absolute);
    // A viewer that hangs keeps its place; this one queues behind it. When
    // no viewer ran, another one may have started at the same moment: the
    // first to take the name shows the word, the other ends.
    if (!service.Register() && handOver == THandOver::NoViewer
        && HandToRunningViewer(absolute, wordOnBus, env) == THandOver::Shown)
        return 0;

    viewer->UseSettingsFile(
        DefaultViewerSettingsPath(env)); // only a window that was shown writes it
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    if (word.empty())
        viewer->ShowTopic("CONTENTS");
    else
        ShowWord(*viewer, word);
    const int status = app.exec();
    windows.clear(); // before the service and the application
    return status;
}
