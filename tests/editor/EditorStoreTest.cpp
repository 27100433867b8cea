// The topic editor over a store that refuses every line: each failed store
// shows its message, nothing crosses the event loop, and the editor stays
// open with the topic as it was typed.
#include "EditorFixture.h"

#include "TopicStore.h"
#include "TopicTable.h"
#include "UserError.h"

#include <new>

using namespace shp;

namespace {

class TRefusingStore : public TTopicStore
{
public:
    const TopicTable &Topics() const override { return topics; }
    int SelectedIndex() const override { return -1; }
    void InsertTopic(int, std::string) override
    {
        throw UserError("Kein Platz für ein neues Thema");
    }
    void ReplaceTopic(int, std::string) override { throw std::bad_alloc(); }
    void ShowPreview(const std::string &) override { ++previews; }

    TopicTable topics;
    int previews = 0;
};

class EditorStoreTest : public EditorFixture
{
protected:
    EditorStoreTest() { store.topics.LoadBytes("ALT=alt\r\n"); }

    TRefusingStore store;
    QWidget parent;
    THelpEditForm refused { store, &parent };
};

} // namespace

TEST_F(EditorStoreTest, AFailedStoreShowsItsMessageAndTheEditorStaysOpen)
{
    refused.SetDialogs(dialogs.Editor());
    bool openAfterClose = false;
    EXPECT_TRUE(WhileModal([&] { refused.Open(); },
        [&] {
            refused.NameField()->setText("NEU"); // a new topic: InsertTopic
            refused.TextArea()->setPlainText("text");
            refused.CloseButton()->click();
            refused.NameField()->setText("ALT"); // its own name: ReplaceTopic
            refused.CloseButton()->click();
            refused.PreviewButton()->click();
            openAfterClose = refused.isVisible();
        }));

    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(dialogs.editorErrors,
        (QStringList { QString::fromUtf8("Kein Platz für ein neues Thema"),
            QString::fromUtf8(Msg::OutOfMemory), QString::fromUtf8(Msg::OutOfMemory) }));
    EXPECT_EQ(store.previews, 0);
    EXPECT_EQ(refused.TextArea()->TopicText(), "text");
    EXPECT_EQ(store.topics.Lines(), (std::vector<std::string> { "ALT=alt" }));
}
