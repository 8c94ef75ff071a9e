// TxDBGrid: the data grid through which the user browses the records of a
// query. A QTableView over TxDBGridModel (rows read on demand) with the
// program's own titles (a text filter bar and a funnel glyph in each
// filterable title, sort marks), title-click sorting through a sorter
// plug-in, the funnel value list, incremental search, copy and the
// column-width modes.
//
// What callers rely on:
// - The grid follows the query's current record and moves it: choosing a
//   cell makes its record current; moving the query moves the cell.
// - Every filter reaches the query through ApplyFilter (db/xdbtool_dataset.h)
//   as one joined text: the column conditions in FColumnFilters order,
//   joined with " AND ". A text that yields no condition, or that the query
//   refuses, marks the column "E" (drawn red) and keeps the old filter.
// - Sorting goes through the sorter (TxDBGridCustomSorter); the grid's sort
//   state changes only when the sorter succeeds.
// - Editing: a cell may be edited when EditingOption is on, its field is
//   not read-only, OnCanEdit agrees and the query enters edit state (the
//   editing check). Typed keys, F2 and a click on the current cell open the
//   cell editor; the record is posted when another row becomes current (a
//   refused post is reported and the grid stays on the record); Esc
//   cancels the record's edit; Ctrl+Delete deletes the record after the
//   question "Delete record?"; Insert, and Down on the last record, add
//   one (unless BlockInsertByKey). Delete, Ctrl+X, Ctrl+V and Space work on
//   the current cell as their routines below say.
//
// Use from the user-interface thread only.
#pragma once

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>

#include "db/db_types.h"
#include "db/xDBComponents_UDB_query.h"
#include "grid/xDBGrid_bars.h"
#include "grid/xDBGrid_cell_cond.h"
#include "grid/xDBGrid_date_keys.h"
#include "grid/xDBGrid_footer.h"
#include "grid/xDBGrid_look_styles.h"
#include "grid/xDBGrid_options.h"
#include "grid/xDBGrid_sort_state.h"
#include "grid/xDBGrid_summary.h"

class QLabel;
class QMenu;
class QTimer;
class TxDBGridModel;
class TxDBGridHeader;
class TxDBGridCustomSorter;
class TxComboBoxExFilter;
class TxDBGridFilterForm;
class TxDBGridFilterPanel;

// Why the records are scanned (reported to the scan's callback owner).
enum TScanReason { srColumnWidth, srCopy, srFunnelList, srSearch, srOther };

class QUrl;
class SettingsFile;
class TxDBGridMemoForm;
class TxDBGridPictureForm;

class TxDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TxDBGrid(QWidget* parent = nullptr);
    ~TxDBGrid() override;

    // ---- Data ----
    void SetDataSet(TCustomQueryUDB* dataSet);
    TCustomQueryUDB* DataSet() const;
    TxDBGridModel* gridModel() const { return model_; }
    TxDBGridHeader* gridHeader() const { return header_; }
    bool IsDatasetLinked() const;
    bool IsActive() const;
    bool IsFiltered() const;
    bool IsEmpty() const;
    bool IsNotEmpty() const { return IsActive() && !IsEmpty(); }
    // The column bound to the field (letter case ignored), or -1.
    int ColumnByFieldName(const QString& fieldName) const;
    std::optional<TQueryField> ColumnField(int column) const;
    // The field of the current column.
    std::optional<TQueryField> SelectedField() const;
    int SelectedColumn() const;
    QString GetTitleText(int column) const;
    // The text of the field in the current record (the display text, the
    // whole text of memo fields, the description of pictures).
    QString GetCellValue(const std::optional<TQueryField>& field, bool useDisplayText) const;

    // ---- Options and look ----
    TOptionsEx2 OptionsEx2;
    TLookupCondition LookupCondition = lcBrowse;
    TColumnWidth ColumnWidthAfterDblClick = cwDataLabelWidth;
    QColor ColorActiveRow;
    QColor FontColorFiltered = QColor(0, 0, 128);
    // The look style last chosen; setting another one sets the title
    // gradient and text colour, the cell text colour, the background and the
    // active and alternate rows from it (xDBGrid_look_styles.h). The
    // current record stays current.
    TGridLookStyles GridLookStyle() const { return lookStyle_; }
    void SetGridLookStyle(TGridLookStyles style);
    // The title row's height and the data rows' height in text lines
    // (values above 0; others are ignored). Titles of several lines wrap.
    int TitleLines() const { return titleLines_; }
    void SetTitleLines(int lines);
    int RowLines() const { return rowLines_; }
    void SetRowLines(int lines);
    // Sets the data rows' height from the grid's font and RowLines (after
    // either changes).
    void RefreshRowHeight();
    // Titles drawn with a gradient between two colours (the drawing style
    // "gradient"), else with the platform's header look.
    bool TitleGradient = true;
    QColor TitleGradientStart = QColor(255, 255, 255);
    QColor TitleGradientEnd = QColor(214, 214, 214);
    QColor TitleFontColor;  // invalid: the window text colour
    // The colour of the cell lines; invalid: the style's own.
    QColor DataRowLineColor() const { return lineColour_; }
    void SetDataRowLineColor(const QColor& colour);
    // FieldsAsBoolean lives in the model (gridModel()->FieldsAsBoolean).
    QStringList FieldsFilterButton;
    QStringList FieldsFilterMapping;  // FIELD=OTHER
    QStringList FieldsFixedColumnWidth;
    // Fields edited as dates besides the date fields (a number field holds a
    // day count, a text field a date in the short date format), and as
    // times ("FIELD" or "FIELD=step in minutes"): xDBGrid_date_keys.h.
    QStringList FieldsAsDate;
    QStringList FieldsAsTime;
    // Fields whose pick list LoadAutoPickList fills with their values.
    QStringList FieldsAutoPickList;
    // Fields whose pick list is the named colours, each with its swatch.
    QStringList FieldsAsColor;
    // Link cells: entries of field name, "=", prefix. A click on an
    // "http://" or "mailto:" link opens the prefix and the text (the text
    // alone when it starts with the prefix) with the desktop's program; a
    // click on a link of another prefix raises OnLinkClick.
    QStringList FieldsAsLink;
    // Cells drawn as bars, "FIELD=settings" (grid/xDBGrid_bars.h); a
    // field without an entry has no settings.
    QStringList FieldsAsDataBar;
    QStringList FieldsAsStatusBar;
    std::optional<TDataBarSettings> Fields_GetDataBarSettings(const QString& fieldName) const;
    void Fields_SetDataBarSettings(const QString& fieldName, const TDataBarSettings& settings);
    std::optional<TStatusBarSettings> Fields_GetStatusBarSettings(const QString& fieldName) const;
    void Fields_SetStatusBarSettings(const QString& fieldName, const TStatusBarSettings& settings);
    // Fields whose text is the HTML label's markup ("<B>", "<FONT
    // COLOR=...>", ...), drawn as such.
    QStringList FieldsAsHTMLText;
    enum TLinkType { ltNone, ltHTTP, ltMailTo, ltUserDefined };
    TLinkType Fields_GetLinkType(const QString& fieldName) const;
    // The address a link cell of `column` opens for `text`.
    QString LinkAddress(int column, const QString& text) const;
    std::function<void(int column)> OnLinkClick;
    // Opens an address: the desktop's program when unset (tests catch it).
    std::function<void(const QUrl& address)> openLink;
    // Pick lists by field name in upper case: the cell editor is a drop-down
    // list of them (typed text is kept unless OnlyPickListValues); F4 opens it.
    QHash<QString, QStringList> PickLists;
    QStringList ColumnPickList(int column) const;
    // Fills the pick lists of the FieldsAutoPickList fields with the
    // distinct values of the records shown, sorted as the funnel list sorts.
    void LoadAutoPickList();
    // How a column's cell editor treats dates and times: a time column is a
    // field listed in FieldsAsTime; a date column (with the drop-down
    // calendar) a date field or one listed in FieldsAsDate, while
    // Editors.DateTimePicker is on.
    bool IsDateColumn(int column) const;
    std::optional<int> TimeStepOfColumn(int column) const;
    TDateCellHolder DateCellHolderOf(int column) const;
    // The toolkit's editing option; typed keys edit only while it is on and
    // the query can change records.
    bool EditingOption = true;
    // The toolkit's confirm-delete option: Ctrl+Delete asks first.
    bool ConfirmDeleteOption = true;

    // ---- Editing ----
    // Vetoes editing a column; nothing set: every column may be edited.
    std::function<bool(int column)> OnCanEdit;
    // After a check-box cell was toggled.
    std::function<void(int column)> OnBoolClick;
    // The editing check without entering edit state.
    bool CanEditColumn(int column) const;
    // The editing check: true when the cell may be edited and the query is
    // now editing (it enters edit state here); a refusal is reported.
    bool BeginCellEdit(int column);
    // Pastes `text` from the current cell: one value, or with
    // AllowPasteMultipleCells a block of tab-separated lines over the
    // following columns and records (each line posted; a refused post asks
    // whether to go on). Lines past the last record become new records.
    // False when the current cell may not be edited.
    bool PasteData(const QString& text);
    // Clears the current cell (a check box to false, or null with
    // BoolAllowsNull); with `copyFirst` its text goes to the clipboard
    // first. False when the cell may not be edited.
    bool ClearCell(bool copyFirst);
    // The memo window over `column` of the current record; closed with OK
    // the text goes into the field, after the editing check (the window is
    // read-only when the field may not be edited). False when the column is
    // not a memo cell or there is no record.
    bool ShowMemo(int column);
    // Where the memo window keeps its font and properties (its owner's
    // settings file; none: nothing is kept).
    SettingsFile* PropSaveFile = nullptr;
    // Runs the memo window: exec() when unset (tests answer it here).
    std::function<int(TxDBGridMemoForm& form)> runMemoForm;
    // The picture window over `column` of the current record (a picture
    // of a field that may not be changed is shown read-only). False when
    // the column is not a picture cell or there is no record.
    bool ShowGraphic(int column);
    // Runs the picture window: exec() when unset (tests drive it here).
    std::function<int(TxDBGridPictureForm& form)> runPictureForm;
    // Inverts a check-box cell of the current record; with BoolAutoSave the
    // record is posted unless it was being edited before.
    bool ToggleBoolCell(int column);
    // F4: starts editing the current cell of a column with a pick list or
    // a date column and opens its list or calendar. False for other
    // columns or a cell that may not be edited.
    bool OpenDropDown();
    // Deletes the current record (a new one is dropped), asking "Delete
    // record?" first with ConfirmDeleteOption.
    bool DeleteRecord();
    // Posts a pending edit, then copies the named fields (the current one
    // when none are named) of the current record into the next record (the
    // previous with `fillUp`), adding one when there is none.
    bool FillCellData(const QStringList& fieldNames, bool fillUp);

    // ---- Record scan ----
    // Calls `visit` with the position (0-based, view order) of each record
    // visited: from the first (or only the current record), at most
    // `maxCount` records when above 0, with the filter switched off when
    // `ignoreFilter`. No record is made current, so the user's place and
    // the screen stay as they are; the filter is restored also when `visit`
    // throws. `visit` returns false to stop.
    void ScanGridRecords(const std::function<bool(int position)>& visit, TScanReason reason,
                         int maxCount, bool fromFirst, bool ignoreFilter);

    // Calls `visit` with the position and the value of the column's field
    // for every record of the view (of all records with `ignoreFilter`), in
    // no particular order, reading that one column in one pass. `visit`
    // returns false to stop.
    void ScanColumnValues(int column,
                          const std::function<bool(int position, const db::Value& value)>& visit,
                          bool ignoreFilter);
    // The same for several columns in one pass: `visit` gets the record's
    // values by column (those of columns not asked for are Null).
    void ScanColumnsValues(
        const QList<int>& columns,
        const std::function<bool(int position, const std::vector<db::Value>& values)>& visit,
        bool ignoreFilter);

    // ---- Column widths ----
    TColumnWidth ColumnWidth() const { return columnWidth_; }
    void SetColumnWidth(TColumnWidth mode, int additionalSpace = 0);
    void SetOneColumnWidth(TColumnWidth mode, int column, int additionalSpace = 0);
    int ColumnTitleWidth(int column) const;

    // Shows or hides a column; a column shown again is brought within
    // ColumnMinWidth and ColumnMaxWidth, and the width modes that stay in
    // force are applied again.
    void SetColumnShown(int column, bool shown);
    // Every column shown, in the query's order, with its own title,
    // alignment and colour and the widths the data gives.
    void RestoreDefaultColumns();
    // Set by "Set default properties": the host does not store this grid's
    // settings for the rest of the run, so its defaults come back.
    bool NoSettingsStorage = false;

    // ---- Copy ----
    QString CopyCellData(bool copyToClipboard);
    // All records of the current view from the first, the visible columns
    // in grid order (all columns with includeHidden), titles first when
    // asked; the text is put on the clipboard and returned.
    QString CopyAllData(bool includeTitles, bool includeHidden);
    QString CopyFieldsData(const QStringList& fieldNames, bool includeTitles);

    // ---- Sorting ----
    TxDBGridCustomSorter* Sorter() const { return sorter_; }
    void SetSorter(TxDBGridCustomSorter* sorter) { sorter_ = sorter; }
    QString SortFieldName() const { return sortFieldName_; }
    void SetSortFieldName(const QString& names);
    QString SortDirections() const { return sortDirections_; }
    void SetSortDirections(const QString& directions);
    bool SortDesc() const { return sortDesc_; }
    void SetSortDesc(bool desc);
    bool ChangeSort(const QString& newSortFieldName, bool newSortDesc);
    bool ChangeSortEx(const QString& newSortFieldNames, const QString& newSortDirections);
    bool ReSort();
    int PosInSortField(const QString& fieldName) const;
    bool GetSortDirection(const QString& fieldName) const;
    TSortFieldNames SortFieldNamesArr() const;
    TSortDirections SortDirectionsArr() const;
    // A click on the title of `column` with the keyboard modifiers held.
    void TitleClick(int column, Qt::KeyboardModifiers modifiers);

    // ---- Filters ----
    bool IsColumnFilterable(int column, bool forTextBar) const;
    QString ColumnBarText(int column) const;
    bool ColumnBarFaulty(int column) const;
    bool ColumnFiltered(int column) const;
    QString FilteredFieldNames() const { return filteredFieldNames_; }
    QString GetColumnFilterString();
    bool SetFilterForField(const std::optional<TQueryField>& field, const QString& filterString,
                           bool multiFieldFilter, bool setFilter, bool showError);
    // The bar's text for the column: applied at once; false when it yields
    // no condition or the query refuses it (the column is then marked "E").
    bool SetColumnTextFilter(int column, const QString& text);
    bool DefineColumnFilter(const QString& fieldName, const QString& filterCondition,
                            const QString& textFilterValue, bool activateFilter);
    void ResetFilter();
    void RefreshFilteredFieldNames();
    void FilterChangedNotification();
    void ShowTextFilter(int column);
    void SetTextFilter(int column, const QString& filterText, bool activateFilter);
    void ShowFunnelFilter(int column);
    TxComboBoxExFilter* FilterCombo() const { return filterCombo_; }
    int FilterEditColumn() const { return editColumn_; }
    TxDBGridFilterForm* FilterForm() const { return filterForm_; }
    // The remembered texts of the bar's list for a field.
    QStringList FilterHistory(const QString& fieldName) const;
    // The filter case rule and the pattern's wildcard and operator: the
    // grid's own, else the sorter's, else the dataset defaults.
    QString GetTextFilterLikeChar() const;
    QString GetTextFilterLikeOperator() const;

    // ---- The top-left cell ----
    // "Total count of records: %d", with the filter text when filtered.
    QString RecordCountHint() const;
    // A push of the top-left cell: the record-count hint at once; with the
    // text filter bar, the filter switched: reset when filtered, else the
    // last filter text applied again.
    virtual void TitleExClick();

    // ---- Cell conditions ----
    // The rules that colour cells by the data; evaluated while
    // OptionsEx2.CellCondition.Active is on.
    TCellParamsCondList CellParamsConds;
    // Value images per field (xDBGrid_data_images.h); applied before the
    // rules, which may replace the image.
    QStringList DataImages;
    // The formatting of the cell at (row, column) with the rules applied;
    // `highlight`: the cell is selected or focused.
    virtual void GetCellParams(int row, int column, TCellFormat& format, bool highlight);
    // Forgets the rules' cached results and redraws.
    void RefreshCellParamsCond();
    // Statistic FUNC ("SUM", "MIN", "MAX", "AVG", "COUNTVAL", "COUNTNULL",
    // "COUNTALL") of the column's field over the shown records.
    std::optional<double> ColumnStatistic(const QString& function, int column);

    // ---- Statistics ----
    // The lines of the title statistics menu; filled with the default lines
    // when the menu first opens and the list is empty.
    QStringList TitlePopupItems;
    // Replaces the clipboard copy of a clicked statistics line.
    std::function<void(int column, const QString& copyText)> OnTitlePopupItemClick;
    // The results of a column over the shown records (the selected ones in
    // the Sel fields): computed for that column alone when `recalculate` or
    // when the data changed since it was last computed; an empty record for
    // a column without field.
    TSummaryResults SummaryResults(int column, bool recalculate);
    // Computes every column in one pass over the records. With
    // `useForPopup` the title menu shows these results until the data
    // changes instead of computing its column again.
    void RecalculateSummaryResults(bool useForPopup);
    // The title statistics menu of `column`, filled for the present data
    // (nothing when the lines are blank or TitlePopup is off).
    QMenu* TitleStatisticsMenu(int column);
    // A template filled from the stored results of `column` (no computation).
    TFilledSummary SummaryText(int column, const QString& pattern) const;
    TFilledSummary SummaryText(int column, const QString& pattern, const TSummaryResults& results) const;
    // Whether the record at `position` counts as selected (multi-select
    // grids); the plain grid selects none.
    virtual bool IsRecordSelected(int position) const;
    virtual bool HasSelectedRecords() const { return false; }
    // The view positions of the selected records, in view order.
    virtual std::vector<size_t> SelectedPositions() const { return {}; }
    // Forgets every column's results (the data, the filter or the selection
    // changed).
    void SummaryDataChanged();

    // ---- Footer row ----
    TFooterRow FooterRow;
    // Shows, hides and redraws the footer after FooterRow was changed.
    void FooterRowChanged();
    // The footer text of a field: its template filled from the results of
    // the last recalculation (no computation); empty without definition.
    QString GetFooterText(const QString& fieldName) const;
    bool IsFooterDefined(const QString& fieldName) const;
    // In the grid's coordinates: the footer directly under the data area,
    // and the cell of a column (-1: the indicator column's cell). Empty
    // while the footer is hidden.
    QRect FooterRect() const;
    QRect FooterCellRect(int column) const;
    void RefreshFooter();
    std::function<void(int column)> OnFooterCellClick;

    // ---- The filter panel (OptionsEx2.Filters.FilterPanel) ----
    // The filters applied, newest first (xDBGrid_filter_panel.h).
    QStringList FilterPanelItems;
    // In the grid's coordinates: under the data area and the footer row.
    // Empty while the panel is off.
    QRect FilterPanelRect() const;
    TxDBGridFilterPanel* FilterPanel() const { return filterPanel_; }
    // Shows or hides the panel after the option changed.
    void FilterPanelChanged();

    // ---- Frozen columns (OptionsEx2.FixedCell.FixedCols) ----
    // The leading visible columns that stay in place while the others
    // scroll sideways; fewer when they would fill the view.
    QList<int> FrozenColumns() const;
    int FrozenWidth() const;
    bool IsFrozenColumn(int column) const;
    // A column's left edge in the viewport; a frozen column's where it stays.
    int ColumnViewportLeft(int column) const;
    // The column at viewport position x: a frozen one over a scrolled one.
    int ColumnAtX(int x) const;
    // Whether x lies on the frozen strip while the columns are scrolled.
    bool InFrozenStrip(int x) const;
    // Draws again after FixedCols or FixedColColor changed.
    void FixedColsChanged();
    QModelIndex indexAt(const QPoint& pos) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // ---- Incremental search ----
    QString SearchText() const { return searchText_; }
    QLabel* SearchHint() const { return searchHint_; }

signals:
    void FilterChanged();
    void SortChanged();
    void ColWidthChanged(int column);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab: the next or previous control of the window, unless
    // StandardTabKey is on or a record is being edited (then the next or
    // previous cell).
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The base lays out headers and scroll ranges; the footer then takes
    // its strip under the data area.
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    // A recalculation for the footer once the present event is handled
    // (while the footer is visible).
    void scheduleFooterRecalc();

private:
    TGridLookStyles lookStyle_ = grs_Default;
    QColor lineColour_;
    int titleLines_ = 1;
    int rowLines_ = 1;
    friend class TxDBGridHeader;
    // Runs `work` with the query's filter switched off when `ignoreFilter`
    // and it is filtered, the screen quiet, and the filter and the current
    // record restored afterwards, also when `work` throws.
    void withFilterOff(bool ignoreFilter, const std::function<void()>& work);
    void syncToCurrentRecord();
    void paintFrozenColumns(const QRegion& region);
    void setupCellConditions();
    std::optional<TCellCondValue> cellCondValue(int row, const QString& fieldName) const;
    void dataSetReset();
    void applyColumnWidth(int column, int width);
    int scanColumnWidth(int column, int startWidth, bool onlyTexts);
    int availableWidth(int& fixedSum, int& movable, int& total) const;
    bool isFixedWidthColumn(int column) const;
    QString filterFieldOf(const QString& fieldName) const;
    TColumnStoredProp* columnFilterEntry(const QString& fieldName, bool create);
    bool applyJoinedFilter(bool showError);
    QString copyText(const QList<int>& columns, bool includeTitles);
    // Editing keys (xDBGrid_edit.cpp); true when the key was used.
    bool editKey(QKeyEvent* event);
    void reportEditError(const QString& message);
    bool pasteLine(const QString& line, int startColumn, QString& errors);
    // Incremental search.
    bool searchAllowed() const;
    bool searchKey(QKeyEvent* event);
    bool searchFor(const QString& candidate, TSearchingType how);
    void showSearchHint(const QString& text);
    void resetSearch();
    // Filter bar editor.
    void filterEditTextChanged();
    void applyFilterEdit();
    void closeFilterEdit(bool apply);

    TxDBGridModel* model_ = nullptr;
    TxDBGridHeader* header_ = nullptr;
    TxDBGridCustomSorter* sorter_ = nullptr;
    TColumnWidth columnWidth_ = cwNone;
    bool isSettingColumnWidth = false;
    bool syncing_ = false;
    int lastColumn_ = -1;  // the column of the last current cell
    QString sortFieldName_;
    QString sortDirections_;
    bool sortDesc_ = false;

    QList<TColumnStoredProp> FColumnFilters;
    QString filteredFieldNames_;
    QMap<QString, QString> editValues_;         // FIELD -> bar text
    QMap<QString, QString> editStatuses_;       // FIELD -> "E"
    QMap<QString, QStringList> editValueList_;  // FIELD -> history
    TxComboBoxExFilter* filterCombo_ = nullptr;
    int editColumn_ = -1;
    bool editChanged_ = false;
    QTimer* filterTimer_ = nullptr;
    TxDBGridFilterForm* filterForm_ = nullptr;

    // Statistics by column; a column without an entry has none yet.
    QHash<int, TSummaryResults> summaries_;
    bool summariesForPopup_ = false;
    QMenu* titleMenu_ = nullptr;
    // What the footer shows: the results of the last recalculation.
    QHash<int, TSummaryResults> footerResults_;
    TxDBGridFooter* footer_ = nullptr;
    TxDBGridFilterPanel* filterPanel_ = nullptr;
    int filterPanelHeight() const;
    bool inGeometries_ = false;
    bool footerRecalcPending_ = false;
    int footerHeight() const;
    void placeFooter();
    TSummaryKind summaryKind(int column) const;
    void computeSummaries(const QList<int>& columns, bool distinct);

    QString lastFilterText_;
    QString searchText_;
    QTimer* searchTimer_ = nullptr;
    QLabel* searchHint_ = nullptr;
};

// The dataset behind a grid (none without one).
TCustomQueryUDB* GetDataSetOf(const TxDBGrid* grid);
// FilterBySelection on the grid's current field; false without a grid.
bool FilterBySelectedCell(TxDBGrid* grid, int mode);
