// String grids in the settings file: what each option keeps, the keys the
// file holds, and a read that starts from the grid as it is.
#include <gtest/gtest.h>

#include "settings/string_grid_settings.h"

namespace {

StringGridState threeByTwo() {
    StringGridState g;
    g.colCount = 3;
    g.rowCount = 2;
    g.rowHeights = {30, 22};
    g.columnWidths = {24, 150, 90};
    g.columnTexts = {QStringList{"", "1"}, QStringList{"Name", "ID"}, QStringList{"Type", "Long"}};
    return g;
}

TEST(StringGridSettingsTest, EachOptionKeepsItsPartAndNoMore) {
    SettingsFile file;
    saveStringGrid(file, "Main.sgFld", threeByTwo(), {true, false, false, false});
    EXPECT_EQ(file.readInteger("Main.sgFld", "RowHeight0", 0), 30);
    EXPECT_EQ(file.readInteger("Main.sgFld.Column1", "Width", 0), 150);
    EXPECT_FALSE(file.valueExists("Main.sgFld", "ColCount"));
    EXPECT_FALSE(file.readStrings("Main.sgFld.Column1"));

    // A grid of other counts (the file's rows are not the stored ones):
    // only the heights and widths it has are read; texts stay unread.
    StringGridState now;
    now.colCount = 3;
    now.rowCount = 5;
    now.rowHeights = {20, 20, 20, 20, 20};
    now.columnWidths = {24, 64, 64};
    const StringGridState metrics = readStringGrid(file, "MAIN.SGFLD", now, {true, false, false, false});
    EXPECT_EQ(metrics.rowCount, 5);
    EXPECT_EQ(metrics.rowHeights, (std::vector<int>{30, 22, 20, 20, 20}));
    EXPECT_EQ(metrics.columnWidths, (std::vector<int>{24, 150, 90}));
    for (const auto& texts : metrics.columnTexts) EXPECT_FALSE(texts);

    SettingsFile whole;
    saveStringGrid(whole, "Dlg.grCond", threeByTwo());
    const StringGridState back = readStringGrid(whole, "Dlg.grCond", StringGridState{});
    EXPECT_EQ(back.colCount, 3);
    EXPECT_EQ(back.rowCount, 2);
    EXPECT_EQ(back.rowHeights, threeByTwo().rowHeights);
    EXPECT_EQ(back.columnTexts, threeByTwo().columnTexts);
    // keepColCount: the grid's own column count decides.
    StringGridState two;
    two.colCount = 2;
    EXPECT_EQ(readStringGrid(whole, "Dlg.grCond", two, {true, true, true, true}).colCount, 2);

    deleteStringGrid(whole, "Dlg.grCond", 3);
    EXPECT_FALSE(whole.sectionExists("Dlg.grCond"));
    EXPECT_FALSE(whole.sectionExists("Dlg.grCond.Column2"));
}

}  // namespace
