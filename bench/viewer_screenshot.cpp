// Saves a picture of the help viewer window: a help file's CONTENTS topic
// with one link hovered (its dotted frame and the hand cursor's mark).
// Best run under Xvfb so that the real X11 platform draws the controls:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" viewer_screenshot HELPFILE OUT.PNG [LINK]
//       [--zoom PERCENT] [--dark] [--size WIDTHxHEIGHT] [--find WORDS]
//
// LINK is the index of the hovered link (default 0); --zoom and --dark show
// the page zoomed and dark, --size sets the window's client size. --find opens
// the find bar, types the words and shows the first result with its hits marked.
#include "FindBar.h"
#include "PageArea.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace shp;

int main(int argc, char **argv)
{
    std::vector<char *> positional;
    int zoom = 100;
    bool dark = false;
    int width = 0;
    int height = 0;
    const char *find = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--find") == 0 && i + 1 < argc)
            find = argv[++i];
        else if (std::strcmp(argv[i], "--zoom") == 0 && i + 1 < argc)
            zoom = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--dark") == 0)
            dark = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else
            positional.push_back(argv[i]);
    }
    if (positional.size() < 2) {
        std::fprintf(stderr,
            "usage: viewer_screenshot HELPFILE OUT.PNG [LINK] [--zoom PERCENT] [--dark] "
            "[--size WIDTHxHEIGHT]\n");
        return 2;
    }
    QApplication app(argc, argv);
    TopicTable table;
    try {
        table.LoadFile(positional[0], shp::Env::Default());
    } catch (const UserError &e) {
        std::fprintf(stderr, "viewer_screenshot: %s\n", e.what());
        return 1;
    }
    TSyntaxHelpForm viewer(shp::Env::Default());
    viewer.Topics.CopyFrom(table);
    if (width > 0 && height > 0)
        viewer.resize(width, height);
    viewer.SetZoom(zoom);
    viewer.SetDarkPage(dark);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
    if (!QTest::qWaitForWindowExposed(&viewer))
        return 1;
    viewer.ShowTopic("CONTENTS");
    QTest::qWait(200);

    if (find) {
        viewer.resize(380, 460);
        QTest::qWait(200);
        QTest::keyClick(&viewer, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(viewer.FindBar()->Edit(), QString::fromUtf8(find));
        for (int i = 0; i < 100 && viewer.FindBar()->Searching(); ++i)
            QTest::qWait(50);
        QTest::keyClick(viewer.FindBar()->Edit(), Qt::Key_Return);
        QTest::qWait(300);
        if (!viewer.grab().save(QString::fromLocal8Bit(positional[1]))) {
            std::fprintf(stderr, "viewer_screenshot: cannot write %s\n", positional[1]);
            return 1;
        }
        return 0;
    }

    const size_t link = positional.size() > 2 ? static_cast<size_t>(std::atoi(positional[2])) : 0;
    const auto &anchors = viewer.Engine().Page().Anchors;
    if (link < anchors.size())
        QTest::mouseMove(viewer.PageArea()->viewport(),
            viewer.PageArea()->ScreenRect(anchors[link].Area).center());
    QTest::qWait(200);
    if (!viewer.grab().save(QString::fromLocal8Bit(positional[1]))) {
        std::fprintf(stderr, "viewer_screenshot: cannot write %s\n", positional[1]);
        return 1;
    }
    return 0;
}
