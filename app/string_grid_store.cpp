#include "app/string_grid_store.h"

#include <QHeaderView>
#include <algorithm>

#include "kit/xStringGridEd.h"

namespace {

// The title row is the grid's horizontal header and the fixed column its
// vertical header; the other rows and columns are the view's.
StringGridState stateOf(const TxStringGridEd& grid, bool texts) {
    StringGridState state;
    state.colCount = grid.ColCount();
    state.rowCount = grid.RowCount();
    const int fixedRows = grid.FixedRows(), fixedCols = grid.FixedCols();
    for (int r = 0; r < state.rowCount; ++r) {
        if (r >= fixedRows)
            state.rowHeights.push_back(grid.rowHeight(r - fixedRows));
        else
            state.rowHeights.push_back(grid.TitleRowHeight() > 0
                                           ? grid.TitleRowHeight()
                                           : grid.horizontalHeader()->sizeHint().height());
    }
    for (int c = 0; c < state.colCount; ++c) {
        state.columnWidths.push_back(c < fixedCols ? grid.verticalHeader()->width()
                                                   : grid.columnWidth(c - fixedCols));
        if (!texts) continue;
        QStringList cells;
        for (int r = 0; r < state.rowCount; ++r) cells << grid.Cells(c, r);
        state.columnTexts.emplace_back(cells);
    }
    return state;
}

}  // namespace

void saveStringGridSettings(SettingsFile& file, const QString& section, const TxStringGridEd& grid,
                            const StringGridStoreOptions& options) {
    saveStringGrid(file, section, stateOf(grid, options.strings), options);
}

void readStringGridSettings(const SettingsFile& file, const QString& section,
                            TxStringGridEd& grid, const StringGridStoreOptions& options) {
    const StringGridState current = stateOf(grid, false);
    const StringGridState read = readStringGrid(file, section, current, options);
    if (read.colCount > 0 && read.colCount != grid.ColCount()) grid.setColCount(read.colCount);
    if (read.rowCount > 0 && read.rowCount != grid.RowCount()) grid.setRowCount(read.rowCount);
    const int fixedRows = grid.FixedRows();
    for (int r = 0; r < grid.RowCount() && size_t(r) < read.rowHeights.size(); ++r) {
        const int height = read.rowHeights[size_t(r)];
        const bool changed = size_t(r) >= current.rowHeights.size() ||
                             height != current.rowHeights[size_t(r)];
        if (height <= 0 || !changed) continue;
        if (r < fixedRows)
            grid.setTitleRowHeight(height);
        else
            grid.setRowHeight(r - fixedRows, height);
    }
    bool widths = false;
    for (int c = 0; c < grid.ColCount() && size_t(c) < read.columnWidths.size(); ++c) {
        const int width = read.columnWidths[size_t(c)];
        const bool changed = size_t(c) >= current.columnWidths.size() ||
                             width != current.columnWidths[size_t(c)];
        if (width <= 0 || !changed) continue;
        grid.GetColumn(c).Width = width;
        widths = true;
    }
    if (widths) grid.UpdateColumns();
    for (int c = 0; c < grid.ColCount() && size_t(c) < read.columnTexts.size(); ++c) {
        if (!read.columnTexts[size_t(c)]) continue;
        const QStringList& texts = *read.columnTexts[size_t(c)];
        const int rows = std::min(grid.RowCount(), int(texts.size()));
        for (int r = 0; r < rows; ++r) grid.setCells(c, r, texts.at(r));
    }
}
