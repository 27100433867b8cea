#pragma once

// A viewer window with a small help file, and verbs to drive it.
#include "../ProgramEnv.h"

#include "PageArea.h"
#include "SyntaxHelpUnit.h"
#include "TopicLookup.h"
#include "TopicTable.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

class ViewerFixture : public ::testing::Test
{
protected:
    // A preview: the file's lines become the viewer's topics.
    void Load(std::string_view bytes)
    {
        shp::TopicTable table;
        table.LoadBytes(bytes);
        form.Topics.CopyFrom(table);
    }

    void Show(const std::string &name) { form.ShowTopic(name); }

    // Shows the window and waits until it has the keyboard.
    void Open()
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    std::vector<std::string> History() const { return form.History(); }
    const std::string &Page() const { return form.Engine().TopicText(); }
    int Mark() const { return form.Engine().FocusedAnchor(); }
    int AnchorCount() const { return static_cast<int>(form.Engine().Page().Anchors.size()); }
    bool BackEnabled() const { return form.BackButton()->isEnabled(); }
    shp::TPageArea *Area() const { return form.PageArea(); }
    QWidget *Focused() const { return QApplication::focusWidget(); }

    // A key press and release, as the keyboard delivers it to the focused control.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *to = Focused() ? Focused() : &form;
        QTest::keyClick(to, key, mods);
    }

    // Runs the events queued so far (deferred paints, layouts), without
    // waiting for time to pass: for checks that nothing changes.
    static void Flush()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Runs events until done() holds (a button's press animation, a
    // deferred paint), at most five seconds; whether it came to hold.
    template<class Condition> static bool WaitFor(Condition done)
    {
        return QTest::qWaitFor(done, 5000);
    }

    // The middle of anchor i, in viewport coordinates.
    QPoint PointOf(int anchor) const
    {
        const shp::TRect &r = form.Engine().Page().Anchors.at(static_cast<size_t>(anchor)).Area;
        return QPoint(static_cast<int>((r.Left + r.Right) / 2),
            static_cast<int>((r.Top + r.Bottom) / 2 - Area()->ScrollPos()));
    }
    // A move to the point, from a neighbour (a move to where the pointer already
    // is would be dropped, and windows of consecutive tests lie on each other).
    void MoveMouse(QPoint p)
    {
        QTest::mouseMove(Area()->viewport(), p + QPoint(1, 0));
        QTest::mouseMove(Area()->viewport(), p);
    }
    void Click(QPoint p)
    {
        QTest::mouseClick(Area()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }

    shp::TSyntaxHelpForm form { ProgramEnv() };
};
