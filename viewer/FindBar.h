#pragma once

#include "TopicSearch.h"

#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
namespace shp {

class TopicTable;

// The find bar of the help viewer: a line for the words and the list of the
// topics found, best first (FindTopics), updated as the reader types. The
// search runs on a worker thread over a copy of the viewer's topic table
// (taken again when the table changed); every change of the words cancels
// the running search. The window never waits for a search.
//
// Keys in the bar: Up and Down (and the page keys) move in the list, Enter
// shows the chosen topic. The bar knows nothing of the page: it reports the
// words and the chosen topic by signals, and shows where the reader is in a
// line the window fills (ShowPlace).
//
// The list is as tall as its rows, at most a third of the window the bar
// is in (one row at least); with no rows it is hidden, and the status line
// alone says "Keine Treffer".
class TFindBar : public QWidget
{
    Q_OBJECT

public:
    // The table must outlive the bar.
    explicit TFindBar(const TopicTable &topics, QWidget *parent = nullptr);
    ~TFindBar() override; // cancels the search and waits for the worker
    TFindBar(const TFindBar &) = delete;
    TFindBar &operator=(const TFindBar &) = delete;

    // Shows the bar, gives the line the focus and selects what it holds;
    // copies the table for the search when it changed (and then searches
    // the words in the line again).
    void Open();

    // The words as typed (UTF-8).
    std::string Words() const;
    // The results on display, in list order.
    const std::vector<TFindResult> &Results() const { return m_results; }
    // The row of the chosen result; -1 for none.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // True while a search runs.
    bool Searching() const { return m_searching; }

    // The line under the status: where the reader is ("Treffer 3 von 12 ·
    // Thema 2 von 7"); empty hides it.
    void ShowPlace(const QString &text);

    QLineEdit *Edit() const { return m_edit; }
    QListWidget *List() const { return m_list; }
    QLabel *Status() const { return m_status; }
    QLabel *Place() const { return m_place; }

signals:
    void wordsChanged(); // the words typed changed
    void topicChosen(int row); // Enter in the bar, or a click on a result
    void searchEnded(bool complete); // a search on the worker ended (false: it was cancelled)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Edit1Change(); // the words changed: a new search
    void ResultClick(); // a click on a result

private:
    // Copies the viewer's table for the worker when it changed since the
    // last copy; returns whether it did.
    bool TakeSnapshot();
    void StartSearch();
    // Results of search generation; ended: the search is over (outcome.Complete
    // tells whether it was cancelled).
    void ShowOutcome(std::uint64_t generation, const TFindOutcome &outcome, bool ended);
    void ShowStatus(const TFindOutcome &outcome, bool ended);
    void MoveRow(int delta);
    // Sizes the list to its rows, at most a third of the window; hides it
    // when it has none.
    void FitList();

    // Controls.
    QLineEdit *m_edit = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_place = nullptr;
    QListWidget *m_list = nullptr;

    // State.
    const TopicTable &m_topics;
    std::shared_ptr<const TopicTable> m_snapshot; // what the worker reads
    std::uint64_t m_snapshotVersion = 0;
    QThreadPool m_pool; // one worker
    std::shared_ptr<std::atomic<bool>> m_cancel; // of the running search
    std::uint64_t m_generation = 0; // of the newest search
    std::vector<TFindResult> m_results;
    std::vector<std::string> m_unmatchable; // words of the newest search that cannot match
    bool m_searching = false;
};

} // namespace shp
