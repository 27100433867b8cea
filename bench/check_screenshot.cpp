// Saves a picture of the window "Prüfergebnis" over a help file: Marquill's
// windows as the program creates them, the file loaded into the topic
// manager, "Prüfen" pressed. Best run under Xvfb so that the real X11
// platform draws the controls:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" check_screenshot HELPFILE OUT.PNG
#include "CheckResultUnit.h"
#include "MarquillProgram.h"
#include "UserError.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <cstdio>

using namespace shp;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_screenshot HELPFILE OUT.PNG\n");
        return 2;
    }
    QApplication app(argc, argv);
    marquill::TMarquillProgram program(shp::Env::Default());
    try {
        program.Form1.LoadTopicFile(argv[1]);
    } catch (const UserError &e) {
        std::fprintf(stderr, "check_screenshot: %s\n", e.what());
        return 1;
    }
    program.Start();
    program.Form1.CheckItem()->trigger();
    marquill::TCheckResultForm *window = program.Form1.CheckResult();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    window->ListView1->setCurrentIndex(window->ListView1->model()->index(0, 0));
    QTest::qWait(300);
    if (!window->grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "check_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
