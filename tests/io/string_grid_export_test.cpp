// A string grid as an export source: titles from the title row, typed
// values by column type, empty cells as nulls, unreadable cells as text.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "io/dialog/string_grid_export_source.h"
#include "io/txt_export.h"
#include "io/xlsx_export.h"
#include "kit/xStringGridEd.h"
#include "xlsx_cell_style.h"
#include "zip_entries.h"

namespace {

TEST(StringGridExportTest, RowsBecomeRecordsWithTheirColumnsTypes) {
    TxStringGridEd grid;
    grid.setColCount(3);
    grid.setRowCount(4);
    grid.setFixedRows(1);
    grid.Columns()[1].DataType = sgdInteger;
    grid.Columns()[2].DataType = sgdNumber;
    const QStringList cells{"Name", "Qty", "Price", "say \"x\"", "12", "1.5", "", "n/a", "", "b", "", "-2"};
    for (int i = 0; i < cells.size(); ++i) grid.setCells(i % 3, i / 3, cells[i]);

    StringGridExportSource source(grid);
    TTXTExport w;
    w.TextApostrophe = "\"";
    w.FillChar = QChar(0);
    w.FieldSeparator = ",";
    ASSERT_TRUE(w.Execute(source));
    // "n/a" is no integer: it is kept as its text; numbers stay bare.
    EXPECT_EQ(w.ExportResult,
              (QStringList{"Name,Qty,Price", "\"say \"\"x\"\"\",12,1.5", ",n/a,", "\"b\",,-2"}));
}

// Colours of a string grid in a workbook: a column's colour, a cell's own
// from the owner's cell parameters (over the column's), and the colours a
// colour column's texts name.
TEST(StringGridExportTest, ColoursGoOverAsOptionColorsSays) {
    QTemporaryDir dir;
    TxStringGridEd grid;
    grid.setColCount(2);
    grid.setRowCount(3);
    grid.setFixedRows(1);
    grid.Columns()[0].Color = QColor(255, 255, 0);
    grid.Columns()[1].ButtonStyle = sgbDropDownColor;
    const QStringList cells{"Name", "Shade", "a", "Red", "b", "Navy"};
    for (int i = 0; i < cells.size(); ++i) grid.setCells(i % 2, i / 2, cells[i]);
    grid.setOnGetCellParams([](TxStringGridEd*, int col, int row, kit::CellParams& params) {
        if (col == 0 && row == 2) params.background = QColor(0, 0, 255);
    });

    StringGridExportSource source(grid);
    TxXLSExport excel;
    excel.ExportFile = dir.filePath(QStringLiteral("grid.xlsx"));
    excel.OptionColors = xleUseColumnsColor | xleUseCellsColor | xleUseCellValueColor | xleSetBkColor;
    ASSERT_TRUE(excel.ExportDBTable(source)) << excel.ErrorText().toStdString();
    const QMap<QString, QByteArray> zip = io_test::zipEntries(excel.ExportFile);
    const QString sheet = QString::fromUtf8(zip.value("xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(zip.value("xl/styles.xml"));
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "A2").fill, "FFFFFF00");
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "A3").fill, "FF0000FF");
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "B2").fill, "FFFF0000");
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "B3").fill, "FF000080");
    EXPECT_TRUE(sheet.contains(QStringLiteral(">Red<")));  // texts stay without xleHideText
}

}  // namespace
