// What a screen reader says of the topic editor's buttons, whose captions
// are abbreviations and signs, and of the manager's list of topics.
#include "EditorFixture.h"

#include <QAccessible>
#include <set>

namespace {

QString NameOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

QString DescriptionOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

struct TNameCase
{
    TMarkupButton Button;
    const char *Name; // UTF-8
};

const TNameCase kNames[] = {
    { TMarkupButton::Bold, "Fett" },
    { TMarkupButton::Italic, "Kursiv" },
    { TMarkupButton::Underline, "Unterstrichen" },
    { TMarkupButton::UnderlineOff, "Unterstrichen aus" },
    { TMarkupButton::Backslash, "Backslash" },
    { TMarkupButton::CheckMark, "Häkchen" },
    { TMarkupButton::Larger, "Schrift größer" },
    { TMarkupButton::Red, "Textfarbe Rot" },
    { TMarkupButton::DarkGrey, "Textfarbe Dunkelgrau" },
};

} // namespace

TEST_F(EditorFixture, MarkupButtonsAreNamedByWhatTheyInsert)
{
    // Every button of the grid has a name of its own, and its description
    // shows the markup it inserts.
    std::set<QString> names;
    for (int i = 0; i < MarkupButtonCount; ++i) {
        const auto which = static_cast<TMarkupButton>(i);
        QPushButton *button = editor.MarkupButton(which);
        const QString name = NameOf(button);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_TRUE(DescriptionOf(button).contains(THelpEditForm::MarkupOf(which)));
    }
    for (const TNameCase &c : kNames)
        EXPECT_EQ(NameOf(editor.MarkupButton(c.Button)), QString::fromUtf8(c.Name));

    EXPECT_EQ(NameOf(editor.LinkButton()), "Querverweis");
    EXPECT_TRUE(DescriptionOf(editor.LinkButton()).contains(QStringLiteral("\\A |\\U \\u\\a")));
    EXPECT_EQ(NameOf(editor.TableButton()), QString::fromUtf8("Tabelle einfügen"));
    EXPECT_TRUE(DescriptionOf(editor.NewLineButton()).contains(QStringLiteral("\\\\")));
    EXPECT_TRUE(DescriptionOf(editor.CenterCellButton()).contains(QStringLiteral("\\C")));

    // The captions stay as they were.
    EXPECT_EQ(editor.MarkupButton(TMarkupButton::Underline)->text(), "Unters.");
    EXPECT_EQ(editor.MarkupButton(TMarkupButton::Backslash)->text(), "\\");
}

TEST_F(EditorFixture, TopicListIsNamed)
{
    EXPECT_EQ(NameOf(manager.TopicList()), "Themen");
    EXPECT_FALSE(DescriptionOf(manager.TopicList()).isEmpty());
}
