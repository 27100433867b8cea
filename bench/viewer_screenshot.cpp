// Saves a picture of the help viewer window: a help file's CONTENTS topic
// with one link hovered (its dotted frame and the hand cursor's mark).
// Best run under Xvfb so that the real X11 platform draws the controls:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" viewer_screenshot HELPFILE OUT.PNG [LINK]
//   xvfb-run -a -s "-screen 0 1024x768x24" viewer_screenshot HELPFILE OUT.PNG --find WORDS
//
// LINK is the index of the hovered link (default 0). --find opens the find
// bar, types the words and shows the first result with its hits marked.
#include "FindBar.h"
#include "PageArea.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstring>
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

    if (argc > 4 && !std::strcmp(argv[3], "--find")) {
        viewer.resize(380, 460);
        QTest::qWait(200);
        QTest::keyClick(&viewer, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(viewer.FindBar()->Edit(), QString::fromUtf8(argv[4]));
        for (int i = 0; i < 100 && viewer.FindBar()->Searching(); ++i)
            QTest::qWait(50);
        QTest::keyClick(viewer.FindBar()->Edit(), Qt::Key_Return);
        QTest::qWait(300);
        if (!viewer.grab().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "viewer_screenshot: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }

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
