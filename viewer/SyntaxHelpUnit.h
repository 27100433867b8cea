#pragma once

#include "TopicTable.h"

#include <QWidget>
#include <string>

// The help viewer window "Syntaxhilfe": shows one topic of its own topic
// table at a time as a painted page.
class TSyntaxHelpForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSyntaxHelpForm(QWidget *parent = nullptr);
    ~TSyntaxHelpForm() override;

    TopicTable Topics; // the viewer's own copy of the topic table; replaced by each preview

    // Shows the topic of that name (Windows-1252 bytes) or the not-found page.
    void ShowTopic(const std::string &name);
};
