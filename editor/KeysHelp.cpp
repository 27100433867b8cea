#include "KeysHelp.h"

#include <QFile>

namespace marquill {

shp::TopicTable KitHelpTopics()
{
    QFile file(QStringLiteral(":/marquill/help/MARQUILL.SHP"));
    shp::TopicTable topics;
    if (file.open(QIODevice::ReadOnly)) // built in: it is always there
        topics.LoadBytes(file.readAll().toStdString());
    return topics;
}

} // namespace marquill
