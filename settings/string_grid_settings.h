// What the settings file keeps of a string grid, in its section S: with
// metrics the height of each row in S ("RowHeight%d", the title row being
// row 0) and the width of each column in S + ".Column%d" ("Width"); with
// counts "ColCount" and "RowCount" in S; with strings each column's cell
// texts as a string list in its column section.
//
// The grid is described by StringGridState, so this store needs no widget;
// the owner of a grid fills one from it and applies what was read.
// Reading starts from the state given (the grid as it is), so a missing key
// changes nothing; the counts are read first (the column count only
// without keepColCount) and decide how many heights, widths and text lists
// are read.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "settings/settings_file.h"

struct StringGridStoreOptions {
    bool metrics = true;
    bool strings = true;
    bool rowColCount = true;
    bool keepColCount = false;
};

struct StringGridState {
    int colCount = 0;
    int rowCount = 0;
    std::vector<int> rowHeights;    // by row, the title row first
    std::vector<int> columnWidths;  // by column, the fixed one first
    // By column: its cell texts from row 0; read: nothing where the file
    // has no list.
    std::vector<std::optional<QStringList>> columnTexts;
};

void saveStringGrid(SettingsFile& file, const QString& section, const StringGridState& grid,
                    const StringGridStoreOptions& options = {});
StringGridState readStringGrid(const SettingsFile& file, const QString& section,
                               const StringGridState& current,
                               const StringGridStoreOptions& options = {});
// Erases S and the sections of `colCount` columns.
void deleteStringGrid(SettingsFile& file, const QString& section, int colCount);
