#pragma once

#include "HelpCheck.h"

#include <QWidget>
#include <vector>

class QAction;
class QLabel;
class QTreeView;

namespace marquill {

class TCheckResultModel;
class TForm1;

// The window "Prüfergebnis": what the help file checker finds in the topic
// manager's topics, one row per diagnostic (topic; line and column as the
// topic editor shows its text; message, whole in the tooltip with the place
// in the help file; an icon for error or warning), in file order. Not modal: the author keeps
// working in the manager and the topic editor while it is open. Activating a row (double click,
// Enter) opens that topic in the topic editor with the caret at the column. The manager refreshes
// it after every change of its topics. Escape closes it.
class TCheckResultForm : public QWidget
{
    Q_OBJECT

public:
    // A window of its own, owned by the manager, which must outlive it.
    explicit TCheckResultForm(TForm1 *manager);
    ~TCheckResultForm() override;
    TCheckResultForm(const TCheckResultForm &) = delete;
    TCheckResultForm &operator=(const TCheckResultForm &) = delete;

    // Checks the manager's topics again and lists the result; the row that
    // was current stays current when it is still there.
    void Refresh();

    // The diagnostics listed, row by row.
    const std::vector<shp::TDiagnostic> &Diagnostics() const { return m_found; }

    // Opens the topic of row in the topic editor, caret at its column.
    void ListView1Activated(int row);

    // Appends item to the list's context menu (right mouse button,
    // Shift+F10, Menu key), which starts with "Im Themeneditor öffnen"
    // (Enter, double click) for the current row.
    void AddMenuItem(QAction *item);

    QLabel *Label1; // "3 Fehler, 1 Warnung" or "Keine Befunde."
    QTreeView *ListView1; // the diagnostics

private:
    void MakeListMenu();

    TForm1 *m_manager;
    TCheckResultModel *m_model;
    std::vector<shp::TDiagnostic> m_found;
};

} // namespace marquill
