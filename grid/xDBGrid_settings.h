// A data grid's state in the settings file, under the grid's section S:
// its look and aids ("DrawColored", "ColorOddRow", "ColorActiveRow",
// "FontColorFiltered", "BkColor", "FilterButtons", "FilterBar",
// "EditorMemoContent", "ColumnWidth"), its sort ("SortField", "SortDesc",
// "SortDirections"), its cell conditions ("CellParamsCondCount",
// "UseCellParamsConditions" and S + ".CellParamsCond%d"), and as the options
// say its columns ("ColCount" and S + ".Column%d": "FieldName",
// "ColWidth", "ColVisible", with the column properties "ColTitle",
// "ColAlign", "ColColor"), its design lists (S + "FieldsAsBoolean",
// S + "FieldsFilterButton", S + "TitlePopupItems", S + "DataImages") and
// its footer row.
//
// What callers rely on:
// - Reading never fails for missing data: a missing key keeps the grid's
//   present value. Saved columns rearrange the present ones (columns the
//   file does not know keep their places); a saved column whose field is
//   gone is skipped. A stored sort the query cannot take is dropped.
// - Colours are stored as numbers with the low byte red (-1: none).
#pragma once

#include <QString>

class SettingsFile;
class TxDBGrid;

struct TGridStoreOptions {
    // The look, the aids, the sort and the cell conditions.
    bool StoreState = true;
    bool StoreColumns = true;
    bool StoreColumnsProp = false;
    bool StoreDesignSetting = false;
    bool StoreFooterRow = false;
};

void SaveGridSettings(const TxDBGrid& grid, SettingsFile& file, const QString& section,
                      const TGridStoreOptions& options);
void ReadGridSettings(TxDBGrid& grid, const SettingsFile& file, const QString& section,
                      const TGridStoreOptions& options);
