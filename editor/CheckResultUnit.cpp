/*
 * Shows the findings of a help file check in a table and opens the topic editor at the one the
 * user activates. Refresh runs the check, swaps the new findings in through the model's reset and
 * updates the summary line. The model holds no copy: it reads the window's findings and the
 * manager's topic table by reference and works out texts and editor positions when the view asks.
 * Findings must therefore change only inside a model reset, or the view and the cached positions
 * would no longer match them.
 */
#include "CheckResultUnit.h"

#include "EditorLines.h"
#include "EditorLook.h"
#include "MarquillMain.h"
#include "QtText.h"
#include "TopicTable.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

using namespace shp;

namespace marquill {

// The rows of the window: a view of its diagnostics and of the topic names
// of their lines, made on demand so that long lists cost nothing up front.
class TCheckResultModel : public QAbstractTableModel
{
public:
    // Stores references only, so both objects must still exist whenever the view asks for data.
    TCheckResultModel(
        const std::vector<TDiagnostic> &found, const TopicTable &topics, QObject *parent)
        : QAbstractTableModel(parent)
        , m_found(found)
        , m_topics(topics)
    {
    }

    // The change runs between the begin and end signals, and the position cache is sized anew to
    // one empty entry per finding, so no old position survives. The change should not throw, since
    // endResetModel would then be skipped; Refresh does the check beforehand for that reason.
    void Reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        m_places.assign(m_found.size(), std::nullopt);
        endResetModel();
    }

    // The table is flat: a valid parent is a row, and rows have no children. Returning the full
    // count there would make the tree view see every row nested in itself.
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_found.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 4; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            return QStringLiteral("Thema");
        case 1:
            return QStringLiteral("Zeile");
        case 2:
            return QStringLiteral("Spalte");
        default:
            return QStringLiteral("Meldung");
        }
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= static_cast<int>(m_found.size()))
            return {};
        const TDiagnostic &d = m_found[static_cast<size_t>(index.row())];
        if (role == Qt::DecorationRole && index.column() == 0)
            return QApplication::style()->standardIcon(d.Severity == TSeverity::Error
                    ? QStyle::SP_MessageBoxCritical
                    : QStyle::SP_MessageBoxWarning);
        // The tooltip gives line and column in the help file, while the columns "Zeile" and
        // "Spalte" give the position in the editor's text area.
        if (role == Qt::ToolTipRole)
            return QString::fromStdString(d.Message)
                + QStringLiteral("\nHilfedatei Zeile %1, Spalte %2 [%3]")
                      .arg(d.Line)
                      .arg(d.Column)
                      .arg(QString::fromLatin1(d.Code));
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return TopicOf(d);
        case 1:
        case 2: {
            const TPlace place = PlaceOf(static_cast<size_t>(index.row()));
            if (place.line == 0)
                return QString();
            return index.column() == 1 ? place.line : place.column;
        }
        default:
            return QString::fromStdString(d.Message);
        }
    }

private:
    // Where a fault stands in the topic editor's text area; line 0 for a
    // fault outside the topic text (its name, a line without "=").
    struct TPlace
    {
        int line = 0; // from 1
        int column = 0; // from 1
    };

    // Worked out when first shown: a long topic costs only for its rows on
    // screen.
    TPlace PlaceOf(size_t row) const
    {
        std::optional<TPlace> &place = m_places[row];
        if (!place) {
            place = TPlace();
            const TDiagnostic &d = m_found[row];
            if (d.Line >= 1 && d.Line <= m_topics.LineCount()) {
                const std::string_view line = m_topics.LineAt(d.Line - 1);
                const size_t eq = line.find('=');
                const size_t at = static_cast<size_t>(d.Column - 1);
                // Only a column behind the "=" lies in the topic text. For "MOV=abc", eq is 3;
                // column 6 gives at = 5, and the text before the fault is the first 5 - 3 - 1 = 1
                // character, "a". A column beyond the end is held at the end of the text.
                if (eq != std::string_view::npos && at > eq) {
                    const std::string_view text = line.substr(eq + 1);
                    const std::string lines
                        = EditorLinesOf(text.substr(0, std::min(at - eq - 1, text.size())));
                    const size_t lineStart = lines.rfind('\n') + 1; // npos + 1 is 0
                    place->line
                        = 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
                    place->column = static_cast<int>(lines.size() - lineStart) + 1;
                }
            }
        }
        return *place;
    }

    // The topic's name; "Zeile N" for a line without one.
    QString TopicOf(const TDiagnostic &d) const
    {
        // Findings count lines from 1, the topic table from 0. The range test also covers a line
        // that the table no longer has.
        if (d.Line >= 1 && d.Line <= m_topics.LineCount()) {
            const std::string_view name = m_topics.NameAt(d.Line - 1);
            if (!name.empty())
                return FromCp1252(name);
        }
        return QStringLiteral("Zeile %1").arg(d.Line);
    }

    const std::vector<TDiagnostic> &m_found;
    const TopicTable &m_topics;
    // Mutable because data() is const yet fills the cache through PlaceOf.
    mutable std::vector<std::optional<TPlace>> m_places; // one per row, see PlaceOf
};

// The manager becomes the parent, so it owns this window, while Qt::Window keeps it a window of
// its own. The findings are filled in by Refresh, not here.
TCheckResultForm::TCheckResultForm(TForm1 *manager)
    : QWidget(manager, Qt::Window)
    , m_manager(manager)
    , m_model(new TCheckResultModel(m_found, manager->Topics(), this))
{
    setWindowTitle(QString::fromUtf8("Prüfergebnis"));
    setFont(EditorLook::WindowFont());
    resize(700, 260);

    Label1 = new QLabel(this);
    ListView1 = new QTreeView(this);
    ListView1->setModel(m_model);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true); // fast with many rows
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->resizeSection(0, 140);
    ListView1->header()->resizeSection(1, 45);
    ListView1->header()->resizeSection(2, 45);
    ListView1->header()->setStretchLastSection(true);
    connect(ListView1, &QTreeView::activated, this,
        [this](const QModelIndex &index) { ListView1Activated(index.row()); });
    MakeListMenu();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(ListView1);

    auto *closeKey = new QAction(this); // Escape closes the window
    closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(closeKey, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only once its action has been added to a widget; being a child of the
    // window is not enough.
    addAction(closeKey);
}

TCheckResultForm::~TCheckResultForm() = default;

// The text after the tab appears in the menu's shortcut column without registering a key, so Enter
// is still handled by the list itself.
void TCheckResultForm::MakeListMenu()
{
    // Enter and the double click are the list's own; the menu names them.
    auto *open = new QAction(QStringLiteral("Im Themeneditor \u00F6ffnen\tEingabe"), ListView1);
    open->setObjectName(QStringLiteral("Oeffnen1"));
    // Without a current row, row() is -1, which ListView1Activated turns away.
    connect(open, &QAction::triggered, this,
        [this] { ListView1Activated(ListView1->currentIndex().row()); });
    ListView1->addAction(open);
    // Qt builds the context menu from the list's own actions, so adding an action is all
    // AddMenuItem has to do.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Puts a separator of its own before each added item. The list does not take ownership of the
// item, so the caller keeps it alive.
void TCheckResultForm::AddMenuItem(QAction *item)
{
    auto *separator = new QAction(ListView1);
    separator->setSeparator(true);
    ListView1->addAction(separator);
    ListView1->addAction(item);
}

void TCheckResultForm::Refresh()
{
    // Taken before the reset, which makes the view drop its current index.
    const QModelIndex current = ListView1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Checked before the list is told: a check that fails leaves it as it was.
    std::vector<TDiagnostic> found = CheckHelpFile(m_manager->Topics());
    m_model->Reset([&] { m_found = std::move(found); });

    int errors = 0;
    for (const TDiagnostic &d : m_found)
        errors += d.Severity == TSeverity::Error;
    // Whatever is not an error counts as a warning: five findings with two errors read "2 Fehler,
    // 3 Warnungen". "Fehler" is the same in singular and plural, so only the warnings need two
    // forms.
    const int warnings = static_cast<int>(m_found.size()) - errors;
    if (m_found.empty())
        Label1->setText(QStringLiteral("Keine Befunde."));
    else
        Label1->setText(
            QStringLiteral("%1 %2, %3 %4")
                .arg(errors)
                .arg(QStringLiteral("Fehler"))
                .arg(warnings)
                .arg(warnings == 1 ? QStringLiteral("Warnung") : QStringLiteral("Warnungen")));
    // Restores the row number, not the finding: after a fix, the next finding may have moved up
    // into that row. If the list has become too short, nothing is selected.
    if (row >= 0 && row < static_cast<int>(m_found.size()))
        ListView1->setCurrentIndex(m_model->index(row, 0));
}

void TCheckResultForm::ListView1Activated(int row)
{
    if (row < 0 || row >= static_cast<int>(m_found.size()))
        return;
    const TDiagnostic d = m_found[static_cast<size_t>(row)]; // the list may change meanwhile
    m_manager->EditTopicAt(d.Line - 1, d.Column);
}

} // namespace marquill
