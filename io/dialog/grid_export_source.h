// The export source of a data grid (stGrid): the records of the grid's
// query in its present order, filter and sort, under the grid's columns as
// the user sees them: in their on-screen order, hidden columns left out,
// each titled as its title row shows it; with setSelectedOnly, only the
// records selected in a multi-select grid, in view order. Usable while the
// grid's query is open.
#pragma once

#include <optional>
#include <vector>

#include "io/export_source.h"
#include "io/export_source_dataset.h"

class TxDBGrid;

class GridExportSource : public ExportSource {
public:
    explicit GridExportSource(TxDBGrid& grid);

    TSourceType sourceType() const override { return stGrid; }
    bool usable() const override;
    // ExportColumn::index is the field's position in the query.
    std::vector<ExportColumn> columns() const override;
    size_t recordCount() const override;
    bool scan(bool useDisableControl, const std::function<bool(size_t recIdx)>& visit) override;
    const db::Value& value(int columnIndex) const override;
    void setSelectedOnly(bool selectedOnly) override { selectedOnly_ = selectedOnly; }
    // The cell as the grid draws it unselected: the row's and column's
    // colours, cell conditions, and for colour columns the colour named.
    ExportCellColours cellColours(int columnIndex) const override;

private:
    // The positions of the selected records, when only they are exported.
    std::optional<std::vector<size_t>> selectedPositions() const;
    // The look of the field's cells that a workbook can carry over.
    ExportCellLook cellLook(const QString& fieldName) const;
    // The grid column showing the query's field `fieldIndex` (-1: none),
    // from a table made once per export (columns() starts it afresh): it is
    // asked for every cell.
    int gridColumnOf(int fieldIndex) const;
    mutable std::vector<int> gridColumnOfField_;
    TxDBGrid& grid_;
    bool selectedOnly_ = false;
};
