#pragma once

#include <QAbstractListModel>
#include <functional>

namespace shp {
class TopicTable;
} // namespace shp

namespace marquill {

// The topic list of the document (THelpDocument) as a view of its topic table: row i
// shows NameAt(i), decoded from Windows-1252. It holds no copy of the
// names, so list and table cannot drift apart; the document changes the
// table through the calls below, which announce the change to the views
// at the same index. The table must outlive the model.
//
// Each call checks its rows first: a row outside the table throws UserError
// and announces nothing. Then it announces the change, runs change (which
// must change the table exactly so) and ends the announcement. When change
// throws, the announcement is still ended and the views read the whole
// table afresh, so they show the table as change left it; the exception
// goes on to the caller.
class TTopicListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TTopicListModel(const shp::TopicTable &topics, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // A new row at row (0 to rowCount()).
    void InsertRow(int row, const std::function<void()> &change);
    // Row row taken out.
    void RemoveRow(int row, const std::function<void()> &change);
    // The names of rows a and b change in place (one row replaced: a == b;
    // two rows exchanged).
    void ChangeRows(int a, int b, const std::function<void()> &change);
    // Any change at all (a file loaded, topics restored).
    void Reset(const std::function<void()> &change);

private:
    // Throws UserError unless 0 <= row < limit.
    static void CheckRow(int row, int limit);
    // After a change that threw: ends the announcement with endAnnouncement,
    // then lets the views read the table afresh.
    void Recover(const std::function<void()> &endAnnouncement);

    const shp::TopicTable &m_topics;
};

} // namespace marquill
