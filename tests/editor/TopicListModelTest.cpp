// The topic list as a view of the topic table: every change it announces
// is ended, also when the change of the table fails, and a row outside the
// table is refused before anything is announced.
#include "TopicListModel.h"

#include "QtText.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QListView>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

using namespace shp;

using namespace marquill;

namespace {

class TopicListModelTest : public ::testing::Test
{
protected:
    TopicListModelTest()
    {
        topics.LoadBytes("A=1\r\nB=2\r\n");
        view.setModel(&model);
    }

    // The names the model shows, top to bottom.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(ToCp1252(model.index(row).data().toString()));
        return names;
    }
    std::vector<std::string> TableNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < topics.LineCount(); ++i)
            names.emplace_back(topics.NameAt(i));
        return names;
    }

    // Every announcement that began has ended.
    void ExpectNoAnnouncementOpen() const
    {
        EXPECT_EQ(aboutToInsert.count(), inserted.count());
        EXPECT_EQ(aboutToRemove.count(), removed.count());
        EXPECT_EQ(aboutToReset.count(), reset.count());
    }
    int Announcements() const
    {
        return aboutToInsert.count() + aboutToRemove.count() + aboutToReset.count()
            + changed.count();
    }

    TopicTable topics;
    TTopicListModel model { topics };
    QListView view;
    QSignalSpy aboutToInsert { &model, &QAbstractItemModel::rowsAboutToBeInserted };
    QSignalSpy inserted { &model, &QAbstractItemModel::rowsInserted };
    QSignalSpy aboutToRemove { &model, &QAbstractItemModel::rowsAboutToBeRemoved };
    QSignalSpy removed { &model, &QAbstractItemModel::rowsRemoved };
    QSignalSpy aboutToReset { &model, &QAbstractItemModel::modelAboutToBeReset };
    QSignalSpy reset { &model, &QAbstractItemModel::modelReset };
    QSignalSpy changed { &model, &QAbstractItemModel::dataChanged };
};

} // namespace

TEST_F(TopicListModelTest, ARowOutsideTheTableIsRefusedBeforeAnythingIsAnnounced)
{
    bool ran = false;
    const auto change = [&] { ran = true; };
    EXPECT_THROW(model.InsertRow(3, change), UserError);
    EXPECT_THROW(model.InsertRow(-1, change), UserError);
    EXPECT_THROW(model.RemoveRow(2, change), UserError);
    EXPECT_THROW(model.ChangeRows(0, 2, change), UserError);

    EXPECT_FALSE(ran);
    EXPECT_EQ(Announcements(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string> { "A", "B" }));
}

TEST_F(TopicListModelTest, AFailedChangeEndsItsAnnouncementAndTheListShowsTheTable)
{
    // The table took the line, then ran out of memory.
    EXPECT_THROW(model.InsertRow(1,
                     [&] {
                         topics.InsertLine(1, "X=x");
                         throw std::bad_alloc();
                     }),
        std::bad_alloc);
    ExpectNoAnnouncementOpen();
    EXPECT_EQ(Shown(), TableNames());
    EXPECT_EQ(Shown(), (std::vector<std::string> { "A", "X", "B" }));

    // The table stayed as it was.
    EXPECT_THROW(model.RemoveRow(0, [] { throw std::bad_alloc(); }), std::bad_alloc);
    ExpectNoAnnouncementOpen();
    EXPECT_EQ(Shown(), TableNames());

    // Later changes are announced as usual.
    model.InsertRow(3, [&] { topics.InsertLine(3, "C=3"); });
    model.RemoveRow(0, [&] { topics.DeleteLine(0); });
    ExpectNoAnnouncementOpen();
    EXPECT_EQ(Shown(), (std::vector<std::string> { "X", "B", "C" }));
    EXPECT_EQ(view.model()->rowCount(), 3);
}
