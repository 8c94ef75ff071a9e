// TxDBGrid_MS: the data grid with its own record selection. The user marks
// records by clicking the indicator column (Shift: a range from the anchor,
// Ctrl on a data cell: one more record), by Shift+Up/Down, or through the
// indicator column's menu (select all, deselect all, reverse, delete the
// selected records). Selected records are drawn in the selection colours
// (cell conditions may still override them), counted by the statistics and
// offered to operations as a record scope.
//
// What callers rely on:
// - The selection is in use only while MultiSelect is on; otherwise every
//   mouse, key and menu path of selecting is inactive, and the scopes fall
//   back to the current record or all records.
// - The selection is a TxBookmarkList of record keys: it survives filter
//   and sort and is pruned after every filter change (records the filter
//   hides are dropped); opening or closing the query clears it.
// - DeleteSelected deletes the selected records in one transaction: all of
//   them or, when the engine refuses one, none (its message is shown and
//   the selection stays).
// - After every change of the selection OnSelectionChanged is called and
//   SelectionChanged is emitted.
#pragma once

#include <functional>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_bookmarks.h"

class QMenu;

enum TRecordScope {
    rsSelectedRecOnly,
    rsSelectedOrActiveRec,
    rsSelectedOrAllRec,
    rsActiveRecOnly,
    rsAllRec,
};

class TxDBGrid_MS : public TxDBGrid {
    Q_OBJECT
public:
    explicit TxDBGrid_MS(QWidget* parent = nullptr);

    // ---- Options ----
    // The selection is in use (the toolkit's multi-select option).
    bool MultiSelect = false;
    // Ranges off: Shift acts as a plain toggle.
    bool SingleSelect = false;
    bool SelectByClickOnRow = false;
    bool DeselectAllByClickOnRow = true;
    QColor SelectedRowsBkColor;
    QColor SelectedRowsFontColor;
    // While selecting many records, ask every this many whether to go on
    // (0: never).
    int SelectingConfirmRecCount = 1000;
    bool ShowMultiselectPopup = true;
    bool DeleteOnlySelected = false;

    // ---- Events ----
    // Replaces the delete operation.
    std::function<void()> OnDeleteSelected;
    // May forbid deleting.
    std::function<void(bool& canDelete)> OnCanDeleteSelected;
    // For each record selected in a bulk operation (it is current then).
    std::function<void()> OnSelectingRecords;
    std::function<void()> OnSelectionChanged;

    // ---- Selection ----
    const TxBookmarkList& SelectedRows() const { return selection_; }
    bool IsActiveSelected() const;
    // Whether the record at `position` (0-based, view order) is selected.
    bool IsRecordSelected(int position) const override;
    bool HasSelectedRecords() const override;
    std::vector<size_t> SelectedPositions() const override;
    void SelectActive();
    void DeSelectActive();
    void SelectAll();
    void DeSelectAll();
    void ReverseSelection();
    int GetSelectedRecCount() const { return int(selection_.Count()); }
    // True when records were deleted.
    bool DeleteSelected();
    // Deleting is allowed: not read-only, editing on, the query can change
    // records, and OnCanDeleteSelected agrees.
    bool CanDeleteSelected() const;

    // ---- Scopes ----
    int GetScopeRecCount(TRecordScope scope) const;
    // The positions of the scope's records in view order.
    std::vector<size_t> ScopePositions(TRecordScope scope) const;
    // Calls `callBack` once per record of the scope with the record made
    // current; nothing when the grid is not active.
    void ProcScopeRecords(TRecordScope scope, const std::function<void(TxDBGrid_MS&)>& callBack);

    // The indicator column's menu, built for the present state (tests read
    // and trigger its actions).
    QMenu* MultiselectPopup();

    void GetCellParams(int row, int column, TCellFormat& format, bool highlight) override;
    // The cell formatting without the selection colours.
    void GetCellParamsAsNotSelected(int row, int column, TCellFormat& format, bool highlight);
    // The top-left cell selects all records while the selection is in use.
    void TitleExClick() override;

signals:
    void SelectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A click on the indicator cell of `row` (or what acts as one).
    void indicatorClick(int row, bool shift, std::optional<quint64> anchor);
    void selectRange(int fromRow, int toRow);
    // Walks every record, selecting (or toggling) each, asking every
    // SelectingConfirmRecCount records whether to go on.
    void bulkSelect(bool toggle);
    void changed();
    void repaintRow(int row);
    std::optional<quint64> keyAt(int row) const;

    TxBookmarkList selection_;
    std::optional<quint64> anchor_;  // the record a Shift range starts from
    bool skipSelection_ = false;
    // What the last reset showed: a new query or fewer records prune the
    // selection.
    const TCustomQueryUDB* lastDataSet_ = nullptr;
    size_t lastRecordCount_ = 0;
    QMenu* popup_ = nullptr;
};
