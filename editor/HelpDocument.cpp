#include "HelpDocument.h"

#include "QtText.h"
#include "TopicListModel.h"
#include "UserError.h"

#include <QUndoStack>
#include <utility>

using namespace shp;

namespace marquill {

namespace {

// A topic as the name of a step shows it: its name, shortened past 40
// characters, or "Zeile N" for a line without a name.
QString StepTopicName(std::string_view name, int index)
{
    constexpr int longest = 40;
    if (name.empty())
        return QStringLiteral("Zeile %1").arg(index + 1);
    QString shown = FromCp1252(name);
    if (shown.size() > longest)
        shown = shown.left(longest - 1) + QChar(0x2026);
    return shown;
}

} // namespace

THelpDocument::THelpDocument(QObject *parent)
    : QObject(parent)
    , m_list(new TTopicListModel(m_topics, this))
    , m_steps(new QUndoStack(this))
{
    connect(m_steps, &QUndoStack::indexChanged, this, &THelpDocument::OnSteps);
    connect(m_steps, &QUndoStack::cleanChanged, this, &THelpDocument::OnSteps);
}

THelpDocument::~THelpDocument()
{
    m_steps->disconnect(this); // the stack, a child, goes after the document's own part
}

void THelpDocument::InsertTopic(int index, std::string line)
{
    if (index < 0 || index > m_topics.LineCount())
        throw UserError(MessageWith(Msg::IndexOutOfRange, std::to_string(index)));
    const QString name = StepTopicName(LineName(line), index);
    PushStep(std::make_unique<TInsertTopicStep>(
        StepTarget(), index, std::move(line), QStringLiteral("Hinzufügen von %1").arg(name)));
    if (m_recovery)
        m_recovery->Changed(true); // a store is written at once
}

void THelpDocument::ReplaceTopic(int index, std::string line)
{
    if (m_topics.LineAt(index) == line) // throws for an index outside the table
        return;
    PushStep(std::make_unique<TReplaceTopicStep>(StepTarget(), index, std::move(line),
        QStringLiteral("Ändern von %1").arg(StepTopicName(m_topics.NameAt(index), index))));
    if (m_recovery)
        m_recovery->Changed(true); // a store is written at once
}

void THelpDocument::DeleteTopic(int index)
{
    PushStep(std::make_unique<TDeleteTopicStep>(StepTarget(), index,
        QStringLiteral("Löschen von %1").arg(StepTopicName(m_topics.NameAt(index), index))));
}

void THelpDocument::MoveTopic(int from, int to)
{
    const QString text = to < from ? QStringLiteral("Verschieben von %1 nach oben")
                                   : QStringLiteral("Verschieben von %1 nach unten");
    PushStep(std::make_unique<TMoveTopicStep>(
        StepTarget(), from, to, text.arg(StepTopicName(m_topics.NameAt(from), from))));
}

void THelpDocument::Load(const std::string &path, Env &env)
{
    TopicTable loaded;
    loaded.LoadFile(path, env); // throws before anything here changes
    Replace(std::move(loaded));
    m_steps->clear(); // also the clean state
    if (m_recovery) {
        m_recovery->Settled();
        m_recovery->SetHelpFile(path);
    }
    m_fileName = path;
}

void THelpDocument::Restore(
    const std::string &helpFile, std::vector<std::string> lines, const std::string &recoveryFile)
{
    TopicTable restored; // built first: a failure leaves the topics as they were
    for (std::string &line : lines)
        restored.InsertLine(restored.LineCount(), std::move(line));
    Replace(std::move(restored));
    m_steps->clear();
    m_steps->resetClean(); // nothing of it is saved
    if (m_recovery)
        m_recovery->SetHelpFile(helpFile);
    m_fileName = helpFile;
    if (m_recovery) {
        m_recovery->Adopt(recoveryFile); // replaced by the document's first write
        m_recovery->Changed(true);
    }
}

void THelpDocument::Save(const std::string &path, Env &env)
{
    m_topics.SaveFile(path, env);
    m_steps->setClean();
    if (m_recovery) {
        m_recovery->Settled();
        m_recovery->SetHelpFile(path);
    }
    m_fileName = path;
}

void THelpDocument::GiveUp()
{
    if (m_recovery)
        m_recovery->Settled();
}

void THelpDocument::Undo()
{
    m_steps->undo();
}

void THelpDocument::Redo()
{
    m_steps->redo();
}

bool THelpDocument::IsModified() const
{
    return !m_steps->isClean();
}

void THelpDocument::OnSteps()
{
    emit StepsChanged();
    if (!m_recovery)
        return;
    if (IsModified())
        m_recovery->Changed(false);
    else
        m_recovery->Settled();
}

void THelpDocument::BeforeChange()
{
    if (m_recovery)
        m_recovery->BeforeChange();
}

void THelpDocument::Replace(TopicTable topics)
{
    BeforeChange();
    m_list->Reset([&] { m_topics = std::move(topics); });
    SelectIndex(-1);
}

void THelpDocument::PutLine(int index, std::string line)
{
    BeforeChange();
    m_list->InsertRow(index, [&] { m_topics.InsertLine(index, std::move(line)); });
}

std::string THelpDocument::TakeLine(int index)
{
    BeforeChange();
    std::string line = m_topics.LineAt(index);
    m_list->RemoveRow(index, [&] { m_topics.DeleteLine(index); });
    return line;
}

std::string THelpDocument::SwapLine(int index, std::string line)
{
    BeforeChange();
    std::string old = m_topics.LineAt(index);
    m_list->ChangeRows(index, index, [&] { m_topics.ReplaceLine(index, std::move(line)); });
    return old;
}

void THelpDocument::ExchangeLines(int a, int b)
{
    BeforeChange();
    m_list->ChangeRows(a, b, [&] { m_topics.ExchangeLines(a, b); });
}

int THelpDocument::SelectedIndex() const
{
    return m_selection ? m_selection->SelectedIndex() : -1;
}

void THelpDocument::SelectIndex(int index)
{
    if (m_selection)
        m_selection->SelectIndex(index);
}

void THelpDocument::PushStep(std::unique_ptr<TTopicStep> step)
{
    // The stack's push does the change (the step's first redo) before it
    // takes the step; when that throws, the stack is as it was and the step
    // is dropped here.
    m_steps->push(step.get());
    static_cast<void>(step.release());
}

} // namespace marquill
