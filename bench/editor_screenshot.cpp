// Saves a picture of the topic editor beside the live preview: a topic of a
// help file in the editor (coloured markup, one link to no topic marked),
// "Live-Vorschau" on, and the viewer showing the text as it is written.
// Best run under Xvfb so that the real X11 platform draws the controls:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" editor_screenshot HELPFILE TOPIC OUT.PNG
#include "MarkupHighlighter.h"
#include "Marquill1.h"
#include "MarquillMain.h"
#include "MarquillProgram.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <cstdio>

using namespace shp;

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: editor_screenshot HELPFILE TOPIC OUT.PNG\n");
        return 2;
    }
    QApplication app(argc, argv);
    marquill::TMarquillProgram program(shp::Env::Default());
    marquill::TForm1 &manager = program.Form1;
    marquill::THelpEditForm &editor = program.HelpEditForm;
    TSyntaxHelpForm &viewer = program.SyntaxHelpForm;
    try {
        manager.LoadTopicFile(argv[1]);
    } catch (const UserError &e) {
        std::fprintf(stderr, "editor_screenshot: %s\n", e.what());
        return 1;
    }
    const std::string name = argv[2];
    editor.Highlighter()->SetTopics(manager.Topics()); // what Open() does
    editor.NameField()->setText(QString::fromLocal8Bit(argv[2]));
    editor.TextArea()->SetTopicText(manager.Topics().TextOf(name));
    editor.TextArea()->moveCursor(QTextCursor::End);
    editor.TextArea()->insertPlainText(QStringLiteral("\\\\Siehe auch \\AMOVE|\\Umove\\u\\a."));
    editor.setWindowModality(Qt::NonModal);
    editor.show();
    editor.resize(620, 460);
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    editor.LivePreviewBox()->setChecked(true);
    viewer.resize(400, 460);
    if (!QTest::qWaitForWindowExposed(&viewer))
        return 1;
    QTest::qWait(600);

    const QPixmap left = editor.grab();
    const QPixmap right = viewer.grab();
    QPixmap both(left.width() + 12 + right.width(), std::max(left.height(), right.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width() + 12, 0, right);
    painter.end();
    if (!both.save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "editor_screenshot: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
