#pragma once

#include <QAbstractListModel>

class TopicTable;

// The topic list of the topic manager as a view of its topic table: row i
// shows NameAt(i), decoded from Windows-1252. It holds no copy of the
// names, so list and table cannot drift apart; whoever changes the table
// announces the change through the calls below, at the same index. The
// table must outlive the model.
class TopicListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TopicListModel(const TopicTable &topics, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Wrap a change of the table: the first call of each pair goes before
    // the change, the second after it.
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

    // The names of rows a and b changed in place (two rows swapped).
    void RowsChanged(int a, int b);

private:
    const TopicTable &m_topics;
};
