#include "SyntaxHelpUnit.h"

TSyntaxHelpForm::TSyntaxHelpForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Syntaxhilfe"));
}

TSyntaxHelpForm::~TSyntaxHelpForm() = default;

void TSyntaxHelpForm::ShowTopic(const std::string &)
{
}
