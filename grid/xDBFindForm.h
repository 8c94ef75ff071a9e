// "Find record": the find dialog of a grid. The user types a value, picks
// the columns to search and the kind of comparison, and steps through the
// matching records with "Find", "Find next" and "Previous"; each hit
// becomes the grid's current record and the found cell's whole text is
// shown with the value highlighted.
//
// The comparison, the case flag and the last value are remembered for the
// rest of the program run (not between runs): the next dialog starts with
// them.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "grid/xDBGrid_find.h"
#include "grid/xDBGrid_options.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;
class TxDBGrid;
class TxHTMLLabel;

class TxDBFindForm : public QDialog {
    Q_OBJECT
public:
    // `sorted`: the column list is sorted by caption.
    TxDBFindForm(TxDBGrid* grid, bool sorted, QWidget* parent = nullptr);
    ~TxDBFindForm() override;

    // The searchable columns of the grid: visible ones whose fields can be
    // compared, and memos, in the grid's order.
    static QList<int> SearchableColumns(const TxDBGrid& grid);

    // One search: from the first record forwards (stFindFirst), from the
    // next one forwards or from the previous one backwards.
    void Search(TSearchingType how);
    // The columns of the list that are selected, in list order.
    QList<int> SelectedColumns() const;
    TFindCompare Compare() const;
    // Sorts the column list by caption, keeping each entry's selection.
    void SortColumns();
    void MoveColumn(int delta);

    QComboBox* eText = nullptr;
    TxHTMLLabel* lblHistory = nullptr;
    QListWidget* lbLabels = nullptr;
    TxHTMLLabel* lblListLinks = nullptr;  // "Select all", "Sort"
    QToolButton* btUp = nullptr;
    QToolButton* btDown = nullptr;
    QRadioButton* rbWholeField = nullptr;
    QRadioButton* rbBeginning = nullptr;
    QRadioButton* rbAnyPart = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QCheckBox* cbIgnoreDiacritics = nullptr;  // hidden
    QCheckBox* cbDeleteQuotes = nullptr;      // hidden
    QCheckBox* cbShowWarning = nullptr;
    QCheckBox* cbCloseWhenFound = nullptr;
    TxHTMLLabel* lblResult = nullptr;
    QTextEdit* mInfo = nullptr;
    QPushButton* btFind = nullptr;
    QPushButton* btFindNext = nullptr;
    QPushButton* btPrevious = nullptr;
    QPushButton* btClose = nullptr;

private:
    void fillColumns(bool sorted);
    void addToHistory(const QString& value);
    void showResult(const QString& text);
    void showFoundText(const QString& text, const QString& value);

    QPointer<TxDBGrid> grid_;
    QList<int> columns_;  // parallel to the list's entries
};

// Opens the find dialog for `grid` modally; the answer is whether it ended
// with OK, which none of its buttons gives.
bool ShowFindDialog(TxDBGrid* grid, bool sorted = false);
