#pragma once

#include <string>

namespace shp {
class TopicTable;
} // namespace shp

namespace marquill {

// What the topic editor needs of the window that owns the document (the
// topic manager): to read the document's topics, the selected entry, to
// store a topic line (one undoable step of the document), and the preview.
class TTopicStore
{
public:
    virtual ~TTopicStore() = default;

    // The help file in memory.
    virtual const shp::TopicTable &Topics() const = 0;
    // The index of the selected list entry, -1 for none.
    virtual int SelectedIndex() const = 0;
    // A new line at index (0 to LineCount()), or line index replaced. An
    // index outside the table throws UserError and changes nothing.
    virtual void InsertTopic(int index, std::string line) = 0;
    virtual void ReplaceTopic(int index, std::string line) = 0;
    // Shows the topic of that name (bytes) in the viewer.
    virtual void ShowPreview(const std::string &name) = 0;
};

} // namespace marquill
