#include "TopicListModel.h"

#include "QtText.h"
#include "TopicTable.h"

TopicListModel::TopicListModel(const TopicTable &topics, QObject *parent)
    : QAbstractListModel(parent)
    , m_topics(topics)
{
}

int TopicListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_topics.LineCount();
}

QVariant TopicListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_topics.LineCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return FromCp1252(m_topics.NameAt(index.row()));
    return {};
}

void TopicListModel::RowsChanged(int a, int b)
{
    emit dataChanged(index(a), index(a), { Qt::DisplayRole });
    emit dataChanged(index(b), index(b), { Qt::DisplayRole });
}
