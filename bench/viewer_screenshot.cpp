// Saves a picture of the help viewer window: a help file's CONTENTS topic
// with one link hovered (its dotted frame and the hand cursor's mark).
// Best run under Xvfb so that the real X11 platform draws the controls:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" viewer_screenshot HELPFILE OUT.PNG [LINK]
//
// LINK is the index of the hovered link (default 0).
#include "PageArea.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: viewer_screenshot HELPFILE OUT.PNG [LINK]\n");
        return 2;
    }
    QApplication app(argc, argv);
    TopicTable table;
    try {
        table.LoadFile(argv[1]);
    } catch (const UserError &e) {
        std::fprintf(stderr, "viewer_screenshot: %s\n", e.what());
        return 1;
    }
    TSyntaxHelpForm viewer;
    viewer.Topics.CopyFrom(table);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
    if (!QTest::qWaitForWindowExposed(&viewer))
        return 1;
    viewer.ShowTopic("CONTENTS");
    QTest::qWait(200);

    const size_t link = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 0;
    const auto &anchors = viewer.Engine().Anchors;
    if (link < anchors.size()) {
        const TRect &r = anchors[link].Area;
        const QPoint p(static_cast<int>((r.Left + r.Right) / 2),
            static_cast<int>((r.Top + r.Bottom) / 2 - viewer.PageArea()->ScrollPos()));
        QTest::mouseMove(viewer.PageArea()->viewport(), p);
    }
    QTest::qWait(200);
    if (!viewer.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "viewer_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
