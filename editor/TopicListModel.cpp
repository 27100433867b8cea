/*
 * Presents the topic table as a flat Qt list and wraps each change to it in the matching model
 * signals. Reads go straight to the table, so rowCount changes while the change function runs,
 * between the begin and end calls. The function passed in does the actual work; this code checks
 * rows, announces, and brings the views back in step if it throws.
 */
#include "TopicListModel.h"

#include "QtText.h"
#include "TopicTable.h"
#include "UserError.h"

#include <string>

using namespace shp;

namespace marquill {

TTopicListModel::TTopicListModel(const TopicTable &topics, QObject *parent)
    : QAbstractListModel(parent)
    , m_topics(topics)
{
}

int TTopicListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_topics.LineCount();
}

QVariant TTopicListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_topics.LineCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return FromCp1252(m_topics.NameAt(index.row()));
    return {};
}

void TTopicListModel::CheckRow(int row, int limit)
{
    if (row < 0 || row >= limit)
        throw UserError(MessageWith(Msg::IndexOutOfRange, std::to_string(row)));
}

void TTopicListModel::Recover(const std::function<void()> &endAnnouncement)
{
    // The open insert or remove must end before the reset begins, as Qt's model announcements do
    // not nest.
    endAnnouncement();
    beginResetModel();
    endResetModel();
}

void TTopicListModel::InsertRow(int row, const std::function<void()> &change)
{
    // The extra one allows appending: with 3 rows, 0 to 3 are accepted.
    CheckRow(row, rowCount() + 1);
    beginInsertRows(QModelIndex(), row, row);
    try {
        change();
    } catch (...) {
        Recover([this] { endInsertRows(); });
        throw;
    }
    endInsertRows();
}

void TTopicListModel::RemoveRow(int row, const std::function<void()> &change)
{
    CheckRow(row, rowCount());
    beginRemoveRows(QModelIndex(), row, row);
    try {
        change();
    } catch (...) {
        Recover([this] { endRemoveRows(); });
        throw;
    }
    endRemoveRows();
}

void TTopicListModel::ChangeRows(int a, int b, const std::function<void()> &change)
{
    CheckRow(a, rowCount());
    CheckRow(b, rowCount());
    try {
        change();
    } catch (...) {
        // No announcement is open here, so there is nothing to end and the reset alone refreshes
        // the views.
        Recover([] {});
        throw;
    }
    emit dataChanged(index(a), index(a), { Qt::DisplayRole });
    if (b != a)
        emit dataChanged(index(b), index(b), { Qt::DisplayRole });
}

void TTopicListModel::Reset(const std::function<void()> &change)
{
    beginResetModel();
    try {
        change();
    } catch (...) {
        // Ending the reset already makes the views read everything again, so Recover is not
        // needed.
        endResetModel();
        throw;
    }
    endResetModel();
}

} // namespace marquill
