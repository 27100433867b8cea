/*
 * Runs the find bar: typed words become a search on a worker thread, and its outcomes become list
 * rows. A change of the line goes through Edit1Change to StartSearch, which cancels the search
 * before it, takes a new generation number and hands the words and a shared copy of the table to
 * the pool's one thread. That thread touches no widget; it posts outcomes as queued calls to
 * ShowOutcome on the window's thread. ShowOutcome drops those of older generations and rebuilds
 * m_results and the list together, so the row of a result is its index in m_results.
 */
#include "FindBar.h"

#include "QtText.h"
#include "TopicTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace shp {

namespace {

constexpr std::size_t kMaxResults = 1000; // results listed; the rest are counted
constexpr QRgb kMarkColor = 0xFFC04D; // the page's highlight of marked words

enum TRole {
    NameRole = Qt::UserRole, // QString: the topic's name
    PiecesRole, // QStringList: the excerpt, plain and marked pieces in turn
};

// A result: the name in bold, then its excerpt with the hits emphasised.
class TResultDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the item first with its text removed, which leaves the background and the
    // selection; the name and the excerpt are then drawn piece by piece on top, because one item
    // text cannot change its font or colour midway.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        painter->save();
        painter->setClipRect(opt.rect);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QFont plain = opt.font;
        QFont bold = opt.font;
        bold.setBold(true);
        QRect r = opt.rect.adjusted(4, 0, -4, 0);
        int x = r.left();
        // Draws one piece at x and moves x on by its width, so the calls must come in reading
        // order. Pieces that would start beyond the right edge are skipped; the clip cuts the one
        // that crosses it.
        auto draw = [&](const QString &text, const QFont &font, bool marked) {
            if (text.isEmpty() || x > r.right())
                return;
            const int width = QFontMetrics(font).horizontalAdvance(text);
            const QRect box(x, r.top(), width, r.height());
            if (marked) {
                // The mark covers the selection colour, so its text is black whether or not the
                // row is selected.
                painter->fillRect(box.adjusted(0, 1, 0, -1), QColor::fromRgb(kMarkColor));
                painter->setPen(Qt::black);
            } else {
                painter->setPen(ink);
            }
            painter->setFont(font);
            painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            x += width;
        };
        const QString name = index.data(NameRole).toString();
        if (name.isEmpty()) { // a note, not a result
            QFont italic = opt.font;
            italic.setItalic(true);
            draw(index.data(Qt::DisplayRole).toString(), italic, false);
        } else {
            draw(name, bold, false);
            x += 8;
            const QStringList pieces = index.data(PiecesRole).toStringList();
            // Pieces puts the marked parts at the odd places, so i % 2 alone decides the font and
            // the mark.
            for (int i = 0; i < pieces.size(); ++i)
                draw(pieces[i], i % 2 ? bold : plain, i % 2 != 0);
        }
        painter->restore();
    }
};

// The excerpt cut at its marks: plain, marked, plain, ...
QStringList Pieces(const TFindResult &r)
{
    // The marks are taken as ascending and not overlapping, with offsets in bytes of the UTF-8
    // excerpt. The excerpt "ab cd ef" with the mark (3, 2) gives "ab ", "cd", " ef". Empty plain
    // pieces stay in the list, as with a mark at offset 0, because the delegate tells marked from
    // plain by position.
    QStringList pieces;
    std::size_t at = 0;
    for (const auto &[offset, length] : r.Marks) {
        pieces << QString::fromUtf8(r.Excerpt.data() + at, static_cast<qsizetype>(offset - at));
        pieces << QString::fromUtf8(r.Excerpt.data() + offset, static_cast<qsizetype>(length));
        at = offset + length;
    }
    pieces << QString::fromUtf8(
        r.Excerpt.data() + at, static_cast<qsizetype>(r.Excerpt.size() - at));
    return pieces;
}

bool IsListKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFindBar::TFindBar(const TopicTable &topics, QWidget *parent)
    : QWidget(parent)
    , m_topics(topics)
{
    // With one thread a new search waits until the cancelled one has returned, so two searches do
    // not run side by side.
    m_pool.setMaxThreadCount(1);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setPlaceholderText(QStringLiteral("Suchen (Name oder Text)"));
    m_edit->setClearButtonEnabled(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_place = new QLabel(this);
    m_place->setObjectName(QStringLiteral("Label2"));
    m_place->hide();
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    // The delegate is a child of the list, since setItemDelegate does not take ownership.
    m_list->setItemDelegate(new TResultDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->hide();
    m_edit->setAccessibleName(QStringLiteral("Suchen"));
    m_edit->setAccessibleDescription(
        QStringLiteral("Wörter aus dem Namen oder dem Text der Themen"));
    m_list->setAccessibleName(QStringLiteral("Suchergebnisse"));
    m_list->setAccessibleDescription(
        QStringLiteral("Die Themen, in denen die Wörter vorkommen, mit einem Auszug; Enter zeigt "
                       "das gewählte Thema, F3 den nächsten Treffer"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_status);
    layout->addWidget(m_place);
    layout->addWidget(m_list);

    connect(m_edit, &QLineEdit::textChanged, this, &TFindBar::Edit1Change);
    connect(m_list, &QListWidget::itemClicked, this, &TFindBar::ResultClick);
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this); // its size sets the list's
}

TFindBar::~TFindBar()
{
    // The flag comes before the wait, or closing the window could last as long as a full search.
    // The wait is needed because the worker's function uses this.
    if (m_cancel)
        m_cancel->store(true);
    m_pool.waitForDone();
}

void TFindBar::Open()
{
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // The copy of the table is taken now, not at the first key; results of
    // a table that changed since are found anew.
    if (TakeSnapshot() && !TFindWords(Words()).Empty())
        StartSearch();
}

bool TFindBar::TakeSnapshot()
{
    // The version stands for the table's content: the same number means the copy still holds. A
    // new copy replaces only the bar's own pointer; a running worker keeps the copy it started
    // with.
    if (m_snapshot && m_snapshotVersion == m_topics.Version())
        return false;
    auto copy = std::make_shared<TopicTable>();
    copy->CopyFrom(m_topics);
    m_snapshot = std::move(copy);
    m_snapshotVersion = m_topics.Version();
    return true;
}

std::string TFindBar::Words() const
{
    return m_edit->text().toStdString();
}

int TFindBar::CurrentRow() const
{
    // Checked against m_results, not the list, because the list may hold notes on unmatchable
    // words, which are rows without a result.
    const int row = m_list->currentRow();
    return row >= 0 && row < static_cast<int>(m_results.size()) ? row : -1;
}

void TFindBar::SetCurrentRow(int row)
{
    if (row >= 0 && row < static_cast<int>(m_results.size()))
        m_list->setCurrentRow(row);
}

void TFindBar::MoveRow(int delta)
{
    const int count = static_cast<int>(m_results.size());
    if (count == 0)
        return;
    // With no row chosen CurrentRow is -1, so Down goes to row 0 and Up is clamped to 0 as well.
    // The ends do not wrap.
    const int row = std::clamp(CurrentRow() + delta, 0, count - 1);
    m_list->setCurrentRow(row);
}

void TFindBar::ShowPlace(const QString &text)
{
    m_place->setText(text);
    m_place->setVisible(!text.isEmpty());
}

void TFindBar::FitList()
{
    const int rows = m_list->count();
    if (rows == 0) {
        m_list->hide();
        return;
    }
    const int frame = 2 * m_list->frameWidth();
    // At least 1, since the size hint of a row can be -1.
    const int row = std::max(1, m_list->sizeHintForRow(0));
    // Without a parent the height is set to three times what the rows need, so the third taken
    // below is just the full list.
    const int window = parentWidget() ? parentWidget()->height() : 3 * (rows * row + frame);
    // With rows of 20 and a frame of 2 in a window 600 high, 5 rows give 102 and 50 rows give 200.
    // In a very low window one whole row still stays visible.
    m_list->setFixedHeight(std::max(row + frame, std::min(rows * row + frame, window / 3)));
    m_list->show();
}

void TFindBar::Edit1Change()
{
    emit wordsChanged();
    StartSearch();
}

void TFindBar::ResultClick()
{
    const int row = CurrentRow();
    if (row >= 0)
        emit topicChosen(row);
}

void TFindBar::StartSearch()
{
    // Each search has a flag of its own, so starting the next one cannot clear the cancellation of
    // the last.
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    // Cancelling does not call back outcomes already queued; they arrive with an older number and
    // ShowOutcome drops them.
    const std::uint64_t generation = ++m_generation;
    const TFindWords words(Words());
    m_unmatchable = words.Unmatchable();
    // Nothing to search for, or a word that cannot occur: the list is settled at once, without the
    // worker, and searchEnded(true) is emitted during this very call.
    if (words.Empty() || !m_unmatchable.empty()) {
        m_searching = false;
        TFindOutcome none;
        none.Complete = true;
        ShowOutcome(generation, none, true);
        return;
    }
    TakeSnapshot();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    m_searching = true;
    m_status->setText(QStringLiteral("Suche \u2026"));
    // The worker only reads the snapshot; the destructor waits for it.
    m_pool.start([this, snapshot = m_snapshot, words, cancel, generation] {
        auto post = [&](const TFindOutcome &outcome, bool ended) {
            // The outcome is copied into the queued call, because the worker goes on changing or
            // leaves its own while the window's thread has yet to read it.
            QMetaObject::invokeMethod(
                this,
                [this, generation, outcome, ended] { ShowOutcome(generation, outcome, ended); },
                Qt::QueuedConnection);
        };
        TFindOptions options;
        options.MaxResults = kMaxResults;
        // A bare pointer is enough here: the function holds its own share of the flag, which
        // outlives the reset of m_cancel.
        options.Cancel = cancel.get();
        options.Progress = [&](const TFindOutcome &sofar) { post(sofar, false); };
        const TFindOutcome outcome = FindTopics(*snapshot, words, options);
        // A cancelled search sends an empty outcome rather than a partial list.
        post(outcome.Complete ? outcome : TFindOutcome {}, true);
    });
}

void TFindBar::ShowOutcome(std::uint64_t generation, const TFindOutcome &outcome, bool ended)
{
    // Emitted before the generation check, so the end of an outdated search is reported too.
    if (ended)
        emit searchEnded(outcome.Complete);
    if (generation != m_generation)
        return; // a search that was cancelled since
    // Read before m_results changes, since CurrentRow checks against it. The row number is kept,
    // not the topic: row 4 stays chosen when 12 results arrive, but with only 3 the choice returns
    // to row 0.
    const int keep = CurrentRow();
    m_results = outcome.Results;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    // Notes and results do not mix: with an unmatchable word StartSearch passes no results, so
    // notes do not shift the result rows.
    for (const std::string &word : m_unmatchable) {
        auto *note = new QListWidgetItem(QStringLiteral("\u201E%1\u201C kann nicht vorkommen: "
                                                        "Zeichen au\u00DFerhalb von Windows-1252")
                                             .arg(QString::fromStdString(word)),
            m_list);
        // Without flags a note can be neither selected nor chosen.
        note->setFlags(Qt::NoItemFlags);
    }
    for (const TFindResult &r : m_results) {
        const QString name = FromCp1252(r.Name);
        const QStringList pieces = Pieces(r);
        // The delegate paints from the two roles; this text is the same content in plain form, for
        // whatever reads the item's display text.
        auto *item = new QListWidgetItem(
            r.Excerpt.empty() ? name : name + QStringLiteral("  ") + pieces.join(QString()),
            m_list);
        item->setData(NameRole, name);
        item->setData(PiecesRole, pieces);
    }
    if (!m_results.empty())
        m_list->setCurrentRow(keep >= 0 && keep < static_cast<int>(m_results.size()) ? keep : 0);
    FitList();
    m_list->setUpdatesEnabled(true);
    if (ended)
        m_searching = false;
    ShowStatus(outcome, ended);
}

void TFindBar::ShowStatus(const TFindOutcome &outcome, bool ended)
{
    // The order of the cases counts: an unmatchable word wins over all else, a blank line shows
    // nothing, and the totals appear only once the search has ended. With 2500 found and 1000
    // listed the text is "2500 Treffer, die ersten 1000 gezeigt".
    QString text;
    if (!m_unmatchable.empty())
        text = QStringLiteral("Keine Treffer");
    else if (Words().find_first_not_of(" \t") == std::string::npos)
        text.clear();
    else if (!ended)
        text = QStringLiteral("Suche \u2026 %1 Treffer").arg(outcome.Found);
    else if (outcome.Found == 0)
        text = QStringLiteral("Keine Treffer");
    else if (outcome.Found > outcome.Results.size())
        text = QStringLiteral("%1 Treffer, die ersten %2 gezeigt")
                   .arg(outcome.Found)
                   .arg(outcome.Results.size());
    else
        text = QStringLiteral("%1 Treffer").arg(outcome.Found);
    m_status->setText(text);
}

// Watches three objects: the parent for its size, the line and the list for their keys. Keys with
// Shift, Ctrl or Alt, and those IsListKey does not name, go on to the control, so editing in the
// line works as usual.
bool TFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        FitList();
        return false;
    }
    if (watched != m_edit && watched != m_list)
        return QWidget::eventFilter(watched, event);
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !IsListKey(key->key()))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's scroll keys must not take these from the bar.
        event->accept();
        // An accepted ShortcutOverride makes Qt deliver the key as a normal KeyPress, which comes
        // through this filter again and is handled below.
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CurrentRow() >= 0)
            emit topicChosen(CurrentRow());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (watched == m_list)
            return false; // the list moves itself
        // One row less than fits, so a row of the old page stays in view: 200 high with rows of 20
        // gives 9. It is at least 1, so the key moves in a tiny list too.
        const int page = std::max(
            1, m_list->viewport()->height() / std::max(1, m_list->sizeHintForRow(0)) - 1);
        MoveRow(key->key() == Qt::Key_Up       ? -1
                : key->key() == Qt::Key_Down   ? 1
                : key->key() == Qt::Key_PageUp ? -page
                                               : page);
        return true;
    }
    default:
        return false;
    }
}

} // namespace shp
