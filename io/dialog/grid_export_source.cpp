#include "io/dialog/grid_export_source.h"

#include <QHeaderView>

#include "grid/xDBGrid_MS.h"
#include "grid/xDBGrid_field_lists.h"
#include "grid/xDBGrid_model.h"
#include "kit/colour_names.h"

GridExportSource::GridExportSource(TxDBGrid& grid) : grid_(grid) {}

bool GridExportSource::usable() const {
    return grid_.DataSet() && grid_.DataSet()->Active();
}

std::vector<ExportColumn> GridExportSource::columns() const {
    gridColumnOfField_.clear();
    std::vector<ExportColumn> out;
    if (!usable()) return out;
    const QHeaderView* header = grid_.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        const std::optional<TQueryField> field = grid_.ColumnField(column);
        if (!field) continue;
        ExportColumn c;
        c.index = static_cast<int>(field->Index());
        c.fieldName = field->FieldName();
        c.caption = grid_.GetTitleText(column);
        if (c.caption.isEmpty()) c.caption = c.fieldName;
        c.type = field->DataType();
        c.size = field->Size();
        c.look = cellLook(c.fieldName);
        const TxDBGridModel::ColumnLook look = grid_.gridModel()->columnLook(column);
        c.displayFormat = look.Format;
        c.displayWidth = look.DisplayWidth;
        if (look.Color.isValid()) c.colours.background = look.Color.rgb() & 0xFFFFFFu;
        c.colours.bold = look.Font && look.Font->bold();
        out.push_back(c);
    }
    return out;
}

ExportCellLook GridExportSource::cellLook(const QString& fieldName) const {
    ExportCellLook look;
    if (const std::optional<TDataBarSettings> bar = grid_.Fields_GetDataBarSettings(fieldName)) {
        look.kind = ExportCellLook::DataBar;
        look.minimum = bar->MinValue;
        look.maximum = bar->MaxValue;
        if (bar->BarColor.isValid()) look.barColour = bar->BarColor.rgb() & 0xFFFFFFu;
        if (bar->BorderColor.isValid()) look.borderColour = bar->BorderColor.rgb() & 0xFFFFFFu;
        look.showValue = bar->TextKind != dbtNothing;
    } else if (const std::optional<TStatusBarSettings> status = grid_.Fields_GetStatusBarSettings(fieldName)) {
        look.kind = ExportCellLook::IconSet;
        // Signal bars become ratings, every other kind quarters.
        constexpr int kFourRatings = 12, kFiveRatings = 16, kFiveQuarters = 17;
        look.iconSet = status->Kind != sbtSignalStrength ? kFiveQuarters
                       : status->Steps > 4               ? kFiveRatings
                                                         : kFourRatings;
    }
    return look;
}

int GridExportSource::gridColumnOf(int fieldIndex) const {
    if (gridColumnOfField_.empty()) {
        for (int column = 0; column < grid_.gridModel()->columnCount(); ++column) {
            const std::optional<TQueryField> field = grid_.ColumnField(column);
            if (!field) continue;
            const size_t index = field->Index();
            if (gridColumnOfField_.size() <= index) gridColumnOfField_.resize(index + 1, -1);
            gridColumnOfField_[index] = column;
        }
    }
    return fieldIndex >= 0 && size_t(fieldIndex) < gridColumnOfField_.size()
               ? gridColumnOfField_[size_t(fieldIndex)]
               : -1;
}

ExportCellColours GridExportSource::cellColours(int columnIndex) const {
    ExportCellColours colours;
    const int column = gridColumnOf(columnIndex);
    TxDBGridModel* model = grid_.gridModel();
    const int row = model->currentRow();
    if (column < 0 || row < 0) return colours;
    const QModelIndex index = model->index(row, column);
    TCellFormat format;
    format.Background = model->data(index, Qt::BackgroundRole).value<QColor>();
    format.FontColor = model->data(index, Qt::ForegroundRole).value<QColor>();
    format.Bold = model->columnLook(column).Font.value_or(QFont()).bold();
    if (auto* selecting = qobject_cast<TxDBGrid_MS*>(&grid_))
        selecting->GetCellParamsAsNotSelected(row, column, format, false);
    else
        grid_.GetCellParams(row, column, format, false);
    if (format.Background.isValid()) colours.background = format.Background.rgb() & 0xFFFFFFu;
    if (format.FontColor.isValid()) colours.textColour = format.FontColor.rgb() & 0xFFFFFFu;
    colours.bold = format.Bold;
    const std::optional<TQueryField> field = grid_.ColumnField(column);
    if (field && FieldListed(grid_.FieldsAsColor, field->FieldName()))
        if (const std::optional<QColor> named = kit::colourFromText(model->cellText(row, column).trimmed()))
            colours.valueColour = named->rgb() & 0xFFFFFFu;
    return colours;
}

std::optional<std::vector<size_t>> GridExportSource::selectedPositions() const {
    const auto* selecting = qobject_cast<const TxDBGrid_MS*>(&grid_);
    if (!selectedOnly_ || !selecting || !usable()) return std::nullopt;
    return selecting->ScopePositions(rsSelectedRecOnly);
}

size_t GridExportSource::recordCount() const {
    if (const auto positions = selectedPositions()) return positions->size();
    return usable() ? grid_.DataSet()->RecordCount() : 0;
}

bool GridExportSource::scan(bool useDisableControl,
                            const std::function<bool(size_t recIdx)>& visit) {
    if (!usable()) return true;
    const std::optional<std::vector<size_t>> positions = selectedPositions();
    if (!positions) return DatasetExportSource(*grid_.DataSet()).scan(useDisableControl, visit);
    // The selected records one by one, then back to the record the user was on.
    TCustomQueryUDB& query = *grid_.DataSet();
    const size_t start = query.RecNo();
    std::optional<ScopedControlsOff> quiet;
    if (useDisableControl) quiet.emplace(query);
    bool completed = true;
    size_t recIdx = 0;
    for (size_t position : *positions) {
        query.SetRecNo(position + 1);
        if (!visit(++recIdx)) {
            completed = false;
            break;
        }
    }
    if (start > 0) query.SetRecNo(start);
    return completed;
}

const db::Value& GridExportSource::value(int columnIndex) const {
    return grid_.DataSet()->Fields(static_cast<size_t>(columnIndex)).Value();
}
