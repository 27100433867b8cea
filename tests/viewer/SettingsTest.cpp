// What the viewer remembers between runs: the settings file's text, bad
// files, placing the window on a screen, and the window's round trip.
#include "../format/TempDir.h"
#include "MemEnv.h"
#include "ViewerFixture.h"
#include "ViewerSettings.h"

#include <QAction>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <ostream>

using namespace shp;

namespace {

// Every field differs from its default, so a value lost on the way shows up in a comparison. The
// negative Left tests the sign as well.
TViewerSettings Full()
{
    TViewerSettings s;
    s.Position = QPoint(-20, 700);
    s.Size = QSize(640, 480);
    s.Zoom = 250;
    s.DarkPage = true;
    s.StayOnTop = true;
    return s;
}

TEST(ViewerSettingsText, FormatsAndReadsBackEveryValue)
{
    EXPECT_EQ(FormatViewerSettings(Full()),
        "[Syntaxhilfe]\nLeft=-20\nTop=700\nWidth=640\nHeight=480\nZoom=250\nDarkPage=1\n"
        "StayOnTop=1\n");
    EXPECT_EQ(ParseViewerSettings(FormatViewerSettings(Full())), Full());
    // DarkPage has three states: unset, off and on. Off must be written and read back as a choice
    // of its own, not fall back to unset.
    TViewerSettings light = Full();
    light.DarkPage = false;
    EXPECT_EQ(ParseViewerSettings(FormatViewerSettings(light)), light);
    // The defaults have no position and no dark page choice, and reading must not invent them.
    EXPECT_EQ(ParseViewerSettings(FormatViewerSettings(TViewerSettings {})), TViewerSettings {});
}

struct BadText
{
    const char *name;
    // A std::string with an explicit length can hold null bytes, where a plain literal would end
    // at the first one.
    std::string text;
    TViewerSettings expected;
};

void PrintTo(const BadText &c, std::ostream *os)
{
    *os << c.name;
}

// Takes a plain function pointer, so the lambdas in the table must not capture anything. Each row
// then names only the fields that differ from the defaults.
TViewerSettings With(void (*change)(TViewerSettings &))
{
    TViewerSettings s;
    change(s);
    return s;
}

// An expected value of {} means all defaults. A zoom that is a valid int is clamped to 50 to 400,
// so 1000 gives 400 and -5 gives 50. One that does not parse, such as 2x or a number too long for
// an int, gives the default of 100. Size and position count only as complete pairs, so a height of
// 0 also discards the width of 300.
const BadText kBadTexts[] = {
    { "empty", "", {} },
    { "binary_garbage", std::string("\0\xFF\x01[Syntax\x80hilfe]\n=\n\0Zoom=\xC3", 20), {} },
    { "keys_outside_the_section_ignored", "Zoom=200\n[Other]\nZoom=300\n", {} },
    { "zoom_above_the_limit_is_the_limit", "[Syntaxhilfe]\nZoom=1000\n",
        With([](TViewerSettings &s) { s.Zoom = 400; }) },
    { "zoom_below_the_limit_is_the_limit", "[Syntaxhilfe]\nZoom=-5\n",
        With([](TViewerSettings &s) { s.Zoom = 50; }) },
    { "zoom_not_a_number_is_the_default", "[Syntaxhilfe]\nZoom=2x\n", {} },
    { "zoom_beyond_int_is_the_default", "[Syntaxhilfe]\nZoom=99999999999999999999\n", {} },
    { "crlf_lines_and_spaces", "[Syntaxhilfe]\r\n Zoom = 150 \r\nStayOnTop=1\r\n",
        With([](TViewerSettings &s) {
            // The spaces around key and value and the carriage return at the line's end must not
            // spoil the number.
            s.Zoom = 150;
            s.StayOnTop = true;
        }) },
    { "size_needs_both_and_positive", "[Syntaxhilfe]\nWidth=300\nHeight=0\n", {} },
    { "huge_size_dropped", "[Syntaxhilfe]\nWidth=999999999\nHeight=300\n", {} },
    { "position_needs_both", "[Syntaxhilfe]\nLeft=10\n", {} },
    { "flags_other_than_0_and_1_ignored", "[Syntaxhilfe]\nDarkPage=yes\nStayOnTop=2\n", {} },
    { "last_value_wins", "[Syntaxhilfe]\nZoom=200\nZoom=300\n",
        With([](TViewerSettings &s) { s.Zoom = 300; }) },
};

class BadSettingsText : public ::testing::TestWithParam<BadText>
{
};

TEST_P(BadSettingsText, GivesTheDefaultsForWhatIsBad)
{
    EXPECT_EQ(ParseViewerSettings(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ViewerSettings, BadSettingsText, ::testing::ValuesIn(kBadTexts),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ViewerSettingsFile, MissingHugeAndUnwritableFilesGiveDefaultsAndLoseNothing)
{
    TempDir dir;
    // The folder "sub" does not exist yet: loading has to cope with that, and saving has to create
    // it.
    const QString path = QString::fromStdString(dir.File("sub/Syntaxhilfe.ini"));
    EXPECT_EQ(LoadViewerSettings(path, ProgramEnv()), TViewerSettings {});
    ASSERT_TRUE(SaveViewerSettings(path, Full(), ProgramEnv())); // makes the folder
    EXPECT_EQ(LoadViewerSettings(path, ProgramEnv()), Full());

    // Good settings followed by more than the file may hold: not read at all.
    const std::string huge
        = FormatViewerSettings(Full()) + std::string(kMaxViewerSettingsBytes, '#');
    TempDir::Write(dir.File("huge.ini"), huge);
    // The settings stand at the front, so reading just the first part would give Full(). The
    // defaults show that the file is refused as a whole.
    EXPECT_EQ(LoadViewerSettings(QString::fromStdString(dir.File("huge.ini")), ProgramEnv()),
        TViewerSettings {});
    // Cut to exactly the limit, the file is still read, and the rest of '#' characters after the
    // settings is ignored.
    TempDir::Write(dir.File("fits.ini"), huge.substr(0, kMaxViewerSettingsBytes));
    EXPECT_EQ(
        LoadViewerSettings(QString::fromStdString(dir.File("fits.ini")), ProgramEnv()), Full());

    // Where nothing can be written: false, and the old file stays.
    TempDir::Write(dir.File("plain"), "a file, not a folder");
    // "plain" is a file, so no folder can be made in its place. In the next check the target
    // itself is a folder and cannot be replaced by a file.
    EXPECT_FALSE(SaveViewerSettings(
        QString::fromStdString(dir.File("plain/Syntaxhilfe.ini")), Full(), ProgramEnv()));
    EXPECT_FALSE(SaveViewerSettings(QString::fromStdString(dir.File("sub")), Full(), ProgramEnv()));
    EXPECT_EQ(TempDir::Read(dir.File("plain")), "a file, not a folder");
    EXPECT_EQ(LoadViewerSettings(path, ProgramEnv()), Full());
}

// The file an older viewer kept in "Marquill/" of the user's folder of
// settings is moved into the kit's folder and loads from there.
TEST(ViewerSettingsFile, TheFormerFileIsMovedIntoTheKitsFolder)
{
    MemEnv env;
    env.PutFolder("/config");
    env.PutFolder("/config/Marquill");
    env.PutFile("/config/Marquill/Syntaxhilfe.ini", FormatViewerSettings(Full()));
    // Asking for the path is what moves the file, so this call has to come before the checks on
    // either place. The two folders differ only in the case of one letter.
    const QString path = DefaultViewerSettingsPath(env);
    EXPECT_EQ(path, "/config/marquill/Syntaxhilfe.ini");
    // "(missing)" is what the in-memory environment returns for a file that is not there; the old
    // file must be gone, not copied.
    EXPECT_EQ(env.FileBytes("/config/Marquill/Syntaxhilfe.ini"), "(missing)");
    EXPECT_EQ(LoadViewerSettings(path, env), Full());
}

struct Placement
{
    const char *name;
    QRect frame;
    QList<QRect> screens;
    QRect expected;
};

void PrintTo(const Placement &c, std::ostream *os)
{
    *os << c.name;
}

const QRect kScreen(0, 0, 1280, 1024);
// Begins at x = 1280, right where the first screen ends, so the two form one desktop without a
// gap.
const QRect kRightScreen(1280, 0, 1920, 1080);
// A frame stays as long as enough of its title bar can be reached: at x = 1100 there are 180
// pixels on the screen, which will do, but at x = 1250 only 30, which will not. Otherwise it moves
// just far enough to fit, so the left edge becomes 1280 - 300 = 980 and the top 1024 - 350 = 674.
// A frame larger than the screen is cut to its size, and without any screen nothing changes.
const Placement kPlacements[] = {
    { "on_the_screen_stays", QRect(256, 156, 300, 350), { kScreen }, QRect(256, 156, 300, 350) },
    { "partly_off_with_title_bar_on_stays", QRect(1100, 900, 300, 350), { kScreen },
        QRect(1100, 900, 300, 350) },
    { "on_the_second_screen_stays", QRect(2000, 100, 300, 350), { kScreen, kRightScreen },
        QRect(2000, 100, 300, 350) },
    { "right_of_every_screen_moves_back", QRect(5000, 100, 300, 350), { kScreen, kRightScreen },
        QRect(980, 100, 300, 350) },
    { "above_the_screen_moves_down", QRect(100, -400, 300, 350), { kScreen },
        QRect(100, 0, 300, 350) },
    { "title_bar_just_above_moves_down", QRect(100, -24, 300, 350), { kScreen },
        QRect(100, 0, 300, 350) },
    { "far_left_and_below_moves_to_the_corner", QRect(-90000, 90000, 300, 350), { kScreen },
        QRect(0, 674, 300, 350) },
    { "only_a_sliver_of_title_bar_moves_in", QRect(1250, 10, 300, 350), { kScreen },
        QRect(980, 10, 300, 350) },
    { "larger_than_the_screen_shrinks", QRect(9000, 9000, 3000, 2000), { kScreen }, kScreen },
    { "without_screens_stays", QRect(9000, 9000, 300, 350), {}, QRect(9000, 9000, 300, 350) },
    { "empty_screens_passed_over", QRect(9000, 9000, 300, 350), { QRect(), kScreen },
        QRect(980, 674, 300, 350) },
};

class WindowPlacement : public ::testing::TestWithParam<Placement>
{
};

TEST_P(WindowPlacement, PutsTheTitleBarOnAScreen)
{
    EXPECT_EQ(PlaceOnScreens(GetParam().frame, GetParam().screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ViewerSettings, WindowPlacement, ::testing::ValuesIn(kPlacements),
    [](const auto &info) { return std::string(info.param.name); });

// The live preview beside the topic editor: the editor's frame 521 x 423,
// the viewer's 298 x 355.
struct Beside
{
    const char *name;
    QRect window;
    // The viewer may be narrowed to fit beside the window, but not below this width.
    int minWidth;
    QRect screen;
    QRect expected;
};

void PrintTo(const Beside &c, std::ostream *os)
{
    *os << c.name;
}

const QRect kSmallScreen(0, 0, 800, 600);
// The gap between the windows is 8 pixels: 273 + 521 + 8 = 802 on the right, 900 - 8 - 298 = 594
// on the left. If neither side holds 298, the roomier one is used: 800 - 589 = 211 is still above
// the least width of 200. With a least width of 297, the 265 pixels on the left are too few, so
// the viewer goes to the screen's edge and overlaps the editor. A top of 900 is raised to 1024 -
// 355 = 669.
const Beside kBesides[] = {
    { "right_when_it_fits", QRect(273, 189, 521, 423), 297, kScreen, QRect(802, 189, 298, 355) },
    { "left_when_only_the_left_has_room", QRect(900, 189, 521, 423), 297, kScreen,
        QRect(594, 189, 298, 355) },
    { "narrowed_on_the_side_with_more_room", QRect(60, 100, 521, 423), 200, kSmallScreen,
        QRect(589, 100, 211, 355) },
    { "no_room_anywhere_keeps_its_least_width_on_the_screen", QRect(273, 189, 521, 423), 297,
        kSmallScreen, QRect(0, 189, 297, 355) },
    { "moved_up_to_stay_on_the_screen", QRect(273, 900, 521, 423), 297, kScreen,
        QRect(802, 669, 298, 355) },
    { "on_the_editor_s_own_screen", QRect(1300, 0, 521, 423), 297, kRightScreen,
        QRect(1829, 0, 298, 355) },
};

class BesidePlacement : public ::testing::TestWithParam<Beside>
{
};

TEST_P(BesidePlacement, NeverOverTheOtherWindowWhereTheScreenHasRoom)
{
    const Beside &c = GetParam();
    const QRect placed = PlaceBeside(c.window, QSize(298, 355), c.minWidth, c.screen);
    EXPECT_EQ(placed, c.expected);
    // Staying on the screen comes before staying clear of the other window, so this holds for
    // every row, including the one without room.
    EXPECT_TRUE(c.screen.contains(placed));
}

INSTANTIATE_TEST_SUITE_P(ViewerSettings, BesidePlacement, ::testing::ValuesIn(kBesides),
    [](const auto &info) { return std::string(info.param.name); });

// --- the window ---------------------------------------------------------------

TEST(ViewerSettingsWindow, RemembersSizePositionZoomDarkPageAndStayOnTop)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("Marquill/Syntaxhilfe.ini"));
    {
        // The inner block destroys the first form before the file is read and a second form starts
        // from it.
        TSyntaxHelpForm form(shp::Env::Default());
        form.UseSettingsFile(path); // no file yet: the defaults
        EXPECT_EQ(form.Zoom(), 100);
        EXPECT_FALSE(form.DarkPage());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.resize(420, 410); // on the test screen of 800 x 600
        form.move(300, 100);
        form.SetZoom(200);
        form.DarkPageItem()->trigger();
        form.StayOnTopItem()->trigger();
        // Lets pending move and resize events arrive before closing saves the window's state.
        QCoreApplication::processEvents();
        form.close(); // closing writes the file
    }
    const TViewerSettings saved = LoadViewerSettings(path, ProgramEnv());
    EXPECT_EQ(saved.Size, QSize(420, 410));
    EXPECT_EQ(saved.Zoom, 200);
    // Compared with true because DarkPage is optional: EXPECT_TRUE would already pass for a choice
    // of false.
    EXPECT_EQ(saved.DarkPage, true);
    EXPECT_TRUE(saved.StayOnTop);
    // Has to stop the test on failure, because the position is dereferenced below.
    ASSERT_TRUE(saved.Position.has_value());

    TSyntaxHelpForm again(shp::Env::Default());
    again.UseSettingsFile(path);
    EXPECT_EQ(again.size(), QSize(420, 410));
    // Compared with the saved position and not with (300, 100), since the window system may place
    // a window differently from what was asked.
    EXPECT_EQ(again.pos(), *saved.Position);
    EXPECT_EQ(again.Zoom(), 200);
    EXPECT_TRUE(again.DarkPage());
    EXPECT_EQ(again.Engine().Colors().Page, DarkPageColors().Page);
    EXPECT_TRUE(again.StayOnTopItem()->isChecked());
    // Loading and reading back must not shift any value, or the window would drift a little with
    // each run.
    EXPECT_EQ(again.CurrentSettings(), saved);
}

TEST(ViewerSettingsWindow, APlaceTheReaderChoseIsKeptAndOnlyItIsRemembered)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("Syntaxhilfe.ini"));
    QWidget editor;
    // At the left edge of the screen, the editor leaves the room on its right for the viewer.
    editor.setGeometry(0, 50, 200, 150);
    {
        TSyntaxHelpForm form(shp::Env::Default());
        form.UseSettingsFile(path);
        EXPECT_FALSE(form.PlaceChosen());
        form.PlaceBeside(editor); // where the program puts it is no choice
        const QRect screen = editor.screen()->availableGeometry();
        // The free function of the same name gives the expected place, so this checks that the
        // form passes on its frame, sizes and screen correctly.
        EXPECT_EQ(form.pos(),
            PlaceBeside(editor.frameGeometry(), form.size(), form.minimumWidth(), screen)
                .topLeft());
        EXPECT_FALSE(QRect(form.pos(), form.size()).intersects(editor.frameGeometry()));
        EXPECT_FALSE(form.PlaceChosen());
        // Without a choice no position goes into the settings, so the next run is free to place
        // the window beside the editor again.
        EXPECT_FALSE(form.CurrentSettings().Position.has_value());
        // Any move that does not come from the form's own placing counts as the reader's choice,
        // however small.
        form.move(form.pos() + QPoint(5, 7)); // the reader moves it
        EXPECT_TRUE(form.PlaceChosen());
        const QPoint chosen = form.pos();
        // From now on this call must leave the window alone.
        form.PlaceBeside(editor);
        EXPECT_EQ(form.pos(), chosen);
        // The form was never shown or closed here, so it is saved explicitly.
        EXPECT_TRUE(form.SaveSettings());
    }
    // Next time the remembered place wins.
    TSyntaxHelpForm again(shp::Env::Default());
    again.UseSettingsFile(path);
    // A position in the file counts as chosen as soon as it is loaded, before the window is shown.
    EXPECT_TRUE(again.PlaceChosen());
    const QPoint remembered = again.pos();
    again.PlaceBeside(editor);
    EXPECT_EQ(again.pos(), remembered);
}

TEST(ViewerSettingsWindow, GarbageFileGivesTheDefaultWindow)
{
    TempDir dir;
    const std::string file = dir.File("Syntaxhilfe.ini");
    // Each value is bad in its own way: 1e9 is not a whole number in plain digits, and the others
    // are not text at all.
    const std::string garbage = "[Syntaxhilfe]\nWidth=\xFF\nZoom=\x01\nLeft=1e9\n\0\0";
    TempDir::Write(file, garbage);
    // A form without a settings file supplies the default size and position to compare with.
    TSyntaxHelpForm plain(shp::Env::Default());
    TSyntaxHelpForm form(shp::Env::Default());
    form.UseSettingsFile(QString::fromStdString(file));
    EXPECT_EQ(form.size(), plain.size());
    EXPECT_EQ(form.pos(), plain.pos());
    EXPECT_EQ(form.Zoom(), 100);
    EXPECT_FALSE(form.DarkPage());
    EXPECT_EQ(form.Engine().Colors(), LightPageColors());
    EXPECT_FALSE(form.StayOnTopItem()->isChecked());
    EXPECT_EQ(TempDir::Read(file), garbage); // reading changes nothing
}

TEST(ViewerSettingsWindow, PositionOffEveryScreenIsMovedBackOntoOne)
{
    TempDir dir;
    const std::string file = dir.File("Syntaxhilfe.ini");
    // The size fits the screen, so only the position has to change.
    TempDir::Write(file, "[Syntaxhilfe]\nLeft=-90000\nTop=90000\nWidth=300\nHeight=300\n");
    TSyntaxHelpForm form(shp::Env::Default());
    form.UseSettingsFile(QString::fromStdString(file));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(form.pos(), form.size())))
        << form.pos().x() << "," << form.pos().y();
}

// Remembered at a smaller scale factor, the window was twice as tall as
// the screen now: it gets the screen's height, with or without a place.
TEST(ViewerSettingsWindow, SizeLargerThanTheScreenIsFittedToIt)
{
    TempDir dir;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Twice the screen's height, whatever screen the test runs on, so the height must be cut while
    // the width of 300 stays.
    const std::string size = "Width=300\nHeight=" + std::to_string(2 * screen.height()) + "\n";
    const std::string placed = dir.File("placed.ini");
    TempDir::Write(placed,
        "[Syntaxhilfe]\nLeft=" + std::to_string(screen.left() + 10)
            + "\nTop=" + std::to_string(screen.top() + 40) + "\n" + size);
    TSyntaxHelpForm form(shp::Env::Default());
    form.UseSettingsFile(QString::fromStdString(placed));
    // At full screen height the only top that fits is the screen's own, so the 40 pixels are given
    // up while the left offset of 10 is kept.
    EXPECT_EQ(QRect(form.pos(), form.size()),
        QRect(screen.left() + 10, screen.top(), 300, screen.height()));

    const std::string unplaced = dir.File("unplaced.ini");
    TempDir::Write(unplaced, "[Syntaxhilfe]\n" + size);
    TSyntaxHelpForm other(shp::Env::Default());
    other.UseSettingsFile(QString::fromStdString(unplaced));
    // The size is fitted even though the file holds no position to correct.
    EXPECT_EQ(other.size(), QSize(300, screen.height()));
    EXPECT_TRUE(screen.contains(QRect(other.pos(), other.size())));
    EXPECT_FALSE(other.PlaceChosen()); // moved by the program, not by the reader
}

TEST(ViewerSettingsWindow, WithoutASettingsFileNothingIsWritten)
{
    TSyntaxHelpForm form(shp::Env::Default());
    // Having no file to write to is not a failure, so the result is true.
    EXPECT_TRUE(form.SaveSettings());
    form.show();
    form.close();
    // The dark page follows the desktop until the reader chooses.
    EXPECT_FALSE(form.CurrentSettings().DarkPage.has_value());
}

TEST(DarkPageWindow, FollowsTheDesktopPaletteUntilChosenAndPaintsDark)
{
    // The palette belongs to the whole application, so it must be put back or later tests would
    // start dark. Only EXPECT checks stand in between, because a failing ASSERT would return
    // before the palette is restored.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(dark);
    {
        TSyntaxHelpForm form(shp::Env::Default());
        // The form takes the desktop's palette when it is created, and no choice has been made
        // yet.
        EXPECT_TRUE(form.DarkPage());
        EXPECT_EQ(form.Engine().Colors(), DarkPageColors());
    }
    QApplication::setPalette(before);

    TSyntaxHelpForm form(shp::Env::Default());
    // Created after the palette was restored, so it starts light again.
    EXPECT_FALSE(form.DarkPage());
    TopicTable table;
    table.LoadBytes("A=\\6red\r\n");
    form.Topics.CopyFrom(table);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ShowTopic("A");
    const auto pageAt = [&] {
        // Delivers layout and repaint requests still waiting in the queue, so the grab shows the
        // current state.
        QCoreApplication::sendPostedEvents();
        // The corner pixel is page background, clear of the text. The mask drops the alpha byte,
        // so 0xFFFFFFD7 becomes 0xFFFFD7 and can be compared with the page colour.
        return form.PageArea()->viewport()->grab().toImage().pixel(0, 0) & 0xFFFFFF;
    };
    EXPECT_EQ(pageAt(), LightPageColors().Page);
    form.DarkPageItem()->trigger();
    EXPECT_TRUE(form.DarkPage());
    EXPECT_EQ(form.Engine().Colors(), DarkPageColors());
    EXPECT_EQ(pageAt(), DarkPageColors().Page);
    EXPECT_EQ(form.CurrentSettings().DarkPage, true);
    form.DarkPageItem()->trigger();
    EXPECT_EQ(pageAt(), LightPageColors().Page);
    // Switching back leaves an explicit false, not an unset value, so the page stays light even on
    // a dark desktop.
    EXPECT_EQ(form.CurrentSettings().DarkPage, false);
    EXPECT_TRUE(form.ContextMenu()->actions().contains(form.DarkPageItem()));
}

} // namespace
