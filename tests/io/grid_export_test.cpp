// A data grid as an export source: the records of its query in the order
// and filter in force, under the grid's columns as shown (moved columns in
// their place, hidden ones left out).
#include <gtest/gtest.h>

#include <QHeaderView>

#include "grid/xDBGrid_MS.h"
#include "io/dialog/grid_export_source.h"
#include "io/txt_export.h"
#include "io_test_support.h"
#include "table_source.h"

namespace {

TEST(GridExportTest, ExportsTheColumnsAsShownInTheQuerysOrder) {
    io_test::QueryOnFile q(QStringLiteral("V2000/testIndexPropertiesV2000.mdb"),
                           QStringLiteral("TableIgnoreNulls2"));
    TxDBGrid grid;
    grid.SetDataSet(&q.query);
    GridExportSource source(grid);
    ASSERT_TRUE(source.usable());

    QHeaderView* header = grid.horizontalHeader();
    const int data2 = grid.ColumnByFieldName(QStringLiteral("DATA2"));
    header->moveSection(header->visualIndex(data2), 0);
    header->hideSection(grid.ColumnByFieldName(QStringLiteral("data1")));
    q.query.SetSortEx(QStringLiteral("row DESC"));
    q.query.SetFilterEx(QStringLiteral("row <> 'row5'"), true);

    TTXTExport w;
    w.TextApostrophe = "\"";
    w.FillChar = QChar(0);
    w.FieldSeparator = ",";
    ASSERT_TRUE(w.Execute(source));
    ASSERT_EQ(w.ExportResult.size(), 11);  // the title line and 10 records
    EXPECT_EQ(w.ExportResult[0], "data2,row");
    EXPECT_TRUE(w.ExportResult[1].endsWith(",\"row9\"")) << w.ExportResult[1].toStdString();
    EXPECT_FALSE(w.ExportResult.join('\n').contains("row5"));

    q.query.Close();
    EXPECT_FALSE(source.usable());
    EXPECT_TRUE(source.columns().empty());
}

TEST(GridExportTest, SelectedRowsOnlyWalksTheSelectionInViewOrder) {
    io_test::QueryOnFile q(QStringLiteral("V2000/testIndexPropertiesV2000.mdb"),
                           QStringLiteral("TableIgnoreNulls2"));
    TxDBGrid_MS grid;
    grid.MultiSelect = true;
    grid.SetDataSet(&q.query);
    q.query.SetSortEx(QStringLiteral("row DESC"));
    for (size_t recNo : {5u, 2u}) {
        q.query.SetRecNo(recNo);
        grid.SelectActive();
    }
    q.query.SetRecNo(7);
    GridExportSource source(grid);
    TTXTExport w;
    w.TextApostrophe = "";
    w.FillChar = QChar(0);
    w.FieldSeparator = ",";
    w.ExportFieldName = false;
    ASSERT_TRUE(w.Execute(source));
    EXPECT_EQ(size_t(w.ExportResult.size()), q.query.RecordCount());  // all while the choice is off
    source.setSelectedOnly(true);
    EXPECT_EQ(source.recordCount(), 2u);
    w.ExportResult.clear();
    ASSERT_TRUE(w.Execute(source));
    ASSERT_EQ(w.ExportResult.size(), 2);
    EXPECT_TRUE(w.ExportResult[0].contains("row8")) << w.ExportResult[0].toStdString();
    EXPECT_TRUE(w.ExportResult[1].contains("row5")) << w.ExportResult[1].toStdString();
    EXPECT_EQ(q.query.RecNo(), 7u);  // the user's record again
}

}  // namespace
