#include "settings/string_grid_settings.h"

#include <algorithm>

#include "settings/grid_layout_store.h"

namespace {

QString rowHeightKey(int row) {
    return QStringLiteral("RowHeight%1").arg(row);
}

int entry(const std::vector<int>& values, int index) {
    return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0;
}

}  // namespace

void saveStringGrid(SettingsFile& file, const QString& section, const StringGridState& grid,
                    const StringGridStoreOptions& options) {
    for (int c = 0; c < grid.colCount; ++c) file.eraseSection(gridColumnSection(section, c));
    if (options.rowColCount) {
        file.writeInteger(section, QStringLiteral("ColCount"), grid.colCount);
        file.writeInteger(section, QStringLiteral("RowCount"), grid.rowCount);
    }
    if (options.metrics)
        for (int r = 0; r < grid.rowCount; ++r)
            file.writeInteger(section, rowHeightKey(r), entry(grid.rowHeights, r));
    for (int c = 0; c < grid.colCount; ++c) {
        const QString s = gridColumnSection(section, c);
        if (options.metrics) file.writeInteger(s, QStringLiteral("Width"), entry(grid.columnWidths, c));
        if (options.strings) {
            const bool has = size_t(c) < grid.columnTexts.size() && grid.columnTexts[size_t(c)];
            file.writeStrings(s, has ? *grid.columnTexts[size_t(c)] : QStringList());
        }
    }
}

StringGridState readStringGrid(const SettingsFile& file, const QString& section,
                               const StringGridState& current,
                               const StringGridStoreOptions& options) {
    StringGridState read = current;
    if (options.rowColCount) {
        if (!options.keepColCount)
            read.colCount =
                std::max(0, file.readInteger(section, QStringLiteral("ColCount"), read.colCount));
        read.rowCount =
            std::max(0, file.readInteger(section, QStringLiteral("RowCount"), read.rowCount));
    }
    read.rowHeights.resize(size_t(read.rowCount));
    read.columnWidths.resize(size_t(read.colCount));
    read.columnTexts.assign(size_t(read.colCount), std::nullopt);
    if (options.metrics) {
        for (int r = 0; r < read.rowCount; ++r)
            read.rowHeights[size_t(r)] =
                file.readInteger(section, rowHeightKey(r), entry(current.rowHeights, r));
        for (int c = 0; c < read.colCount; ++c)
            read.columnWidths[size_t(c)] = file.readInteger(
                gridColumnSection(section, c), QStringLiteral("Width"), entry(current.columnWidths, c));
    }
    if (options.strings)
        for (int c = 0; c < read.colCount; ++c)
            read.columnTexts[size_t(c)] = file.readStrings(gridColumnSection(section, c));
    return read;
}

void deleteStringGrid(SettingsFile& file, const QString& section, int colCount) {
    for (int c = 0; c < colCount; ++c) file.eraseSection(gridColumnSection(section, c));
    file.eraseSection(section);
}
