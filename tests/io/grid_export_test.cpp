// A data grid as an export source: the records of its query in the order
// and filter in force, under the grid's columns as shown (moved columns in
// their place, hidden ones left out).
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

#include "grid/xDBGrid_MS.h"
#include "grid/xDBGrid_model.h"
#include "io/dialog/grid_export_source.h"
#include "io/slk_export.h"
#include "io/txt_export.h"
#include "io/xlsx_export.h"
#include "io_test_support.h"
#include "xlsx_cell_style.h"
#include "table_source.h"
#include "zip_entries.h"

namespace {

// The conditional format over `range` in a sheet part (empty: none).
QString conditionalRule(const QString& sheet, const QString& range) {
    const qsizetype at = sheet.indexOf(QStringLiteral("<conditionalFormatting sqref=\"%1\">").arg(range));
    if (at < 0) return QString();
    return sheet.mid(at, sheet.indexOf(QStringLiteral("</conditionalFormatting>"), at) - at);
}

// A grid over the table of every column kind, in a new file.
struct AllKindsGrid {
    AllKindsGrid() : database(io_test::makeAllKindsDatabase(dir)), q(database, QStringLiteral("AllKinds")) {
        grid.SetDataSet(&q.query);
    }
    QTemporaryDir dir;
    QString database;
    io_test::QueryOnFile q;
    TxDBGrid grid;
};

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

TEST(GridExportTest, BarColumnsBecomeTheWorkbooksDataBarsAndIconSets) {
    AllKindsGrid all;
    ASSERT_FALSE(all.database.isEmpty());
    QTemporaryDir& dir = all.dir;
    TxDBGrid& grid = all.grid;
    grid.FieldsAsDataBar = {QStringLiteral("Ratio=-3;2;dbtNothing;Red;Blue"), QStringLiteral("Measure")};
    grid.FieldsAsStatusBar = {QStringLiteral("Tiny=4;sbtSignalStrength"), QStringLiteral("Small=5;sbtPie")};
    GridExportSource source(grid);
    TxXLSExport excel;
    excel.ExportFile = dir.filePath(QStringLiteral("bars.xlsx"));
    ASSERT_TRUE(excel.ExportDBTable(source));

    const QString sheet = QString::fromUtf8(io_test::zipEntries(excel.ExportFile).value("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // Columns of AllKinds: Tiny E, Small F, Ratio H, Measure I; data rows 2 to 6.
    const auto rule = [&](const QString& range) { return conditionalRule(sheet, range); };
    const QString ratio = rule(QStringLiteral("H2:H6"));
    EXPECT_TRUE(ratio.contains(QStringLiteral("<dataBar showValue=\"0\">"))) << ratio.toStdString();
    EXPECT_TRUE(ratio.contains(QStringLiteral("<cfvo type=\"num\" val=\"-3\"/><cfvo type=\"num\" val=\"2\"/>")))
        << ratio.toStdString();
    EXPECT_TRUE(ratio.contains(QStringLiteral("FFFF0000"))) << ratio.toStdString();
    // The border colour is in the 2010 extension of the rule.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<x14:borderColor rgb=\"FF0000FF\"/>"))) << sheet.toStdString();
    const QString measure = rule(QStringLiteral("I2:I6"));
    EXPECT_TRUE(measure.contains(QStringLiteral("<cfvo type=\"min\"")) &&
                measure.contains(QStringLiteral("<cfvo type=\"max\"")))
        << measure.toStdString();
    EXPECT_TRUE(rule(QStringLiteral("E2:E6")).contains(QStringLiteral("iconSet=\"4Rating\"")))
        << rule(QStringLiteral("E2:E6")).toStdString();
    EXPECT_TRUE(rule(QStringLiteral("F2:F6")).contains(QStringLiteral("iconSet=\"5Quarters\"")))
        << rule(QStringLiteral("F2:F6")).toStdString();
    EXPECT_TRUE(rule(QStringLiteral("G2:G6")).isEmpty());
    // The workbook still opens with its values.
    const QMap<QString, QString> csv = io_test::libreOfficeCsv({excel.ExportFile}, dir.filePath(QStringLiteral("out")));
    const QList<QStringList> rows = io_test::parseCsv(csv.value(excel.ExportFile));
    ASSERT_EQ(rows.size(), 7);  // titles, five records, sums
    EXPECT_EQ(rows[1].value(4), QStringLiteral("255"));
}

// The owner's handlers: a colour scale made through GetFieldType and filled
// by its event, an icon set changed by its event, a status-bar column made
// ordinary.
TEST(GridExportTest, HandlersMakeColourScalesAndChangeIconSets) {
    AllKindsGrid all;
    ASSERT_FALSE(all.database.isEmpty());
    QTemporaryDir& dir = all.dir;
    TxDBGrid& grid = all.grid;
    grid.FieldsAsStatusBar = {QStringLiteral("Tiny=4;sbtSignalStrength"), QStringLiteral("Small=5;sbtPie")};
    GridExportSource source(grid);
    TxXLSExport excel;
    excel.ExportFile = dir.filePath(QStringLiteral("scales.xlsx"));
    QStringList asked;
    excel.GetFieldType = [&](const ExportColumn& column, int& fieldType) {
        asked << column.fieldName + u'=' + QString::number(fieldType);
        if (column.fieldName == u"Measure") fieldType = TxXLSExport::kColorScaleColumn;
        if (column.fieldName == u"Tiny") fieldType = 0;
    };
    excel.OnPrepareColorScaleEvent = [](const ExportColumn&, ExportCellLook& look) {
        look.useMiddle = true;
        look.minimum = -1;
        look.middle = 0;
        look.maximum = 10;
        look.minimumColour = 0xFF0000u;
        look.middleColour = 0xFFFF00u;
        look.maximumColour = 0x000000u;
    };
    excel.OnPrepareIconSetEvent = [](const ExportColumn&, ExportCellLook& look) {
        look.iconSet = 1;  // three coloured arrows
        look.showIconOnly = true;
    };
    ASSERT_TRUE(excel.ExportDBTable(source)) << excel.ErrorText().toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Tiny=5")) && asked.contains(QStringLiteral("Measure=0")))
        << asked.join(u' ').toStdString();

    const QString sheet = QString::fromUtf8(io_test::zipEntries(excel.ExportFile).value("xl/worksheets/sheet1.xml"));
    // Columns of AllKinds: Tiny E, Small F, Measure I; data rows 2 to 6.
    const auto rule = [&](const QString& range) { return conditionalRule(sheet, range); };
    const QString scale = rule(QStringLiteral("I2:I6"));
    EXPECT_TRUE(scale.contains(QStringLiteral("<colorScale><cfvo type=\"num\" val=\"-1\"/>"
                                              "<cfvo type=\"num\" val=\"0\"/><cfvo type=\"num\" val=\"10\"/>")))
        << scale.toStdString();
    EXPECT_TRUE(scale.contains(QStringLiteral("<color rgb=\"FFFF0000\"/><color rgb=\"FFFFFF00\"/>"
                                              "<color rgb=\"FF000000\"/>")))
        << scale.toStdString();
    EXPECT_TRUE(rule(QStringLiteral("E2:E6")).isEmpty());
    const QString icons = rule(QStringLiteral("F2:F6"));
    EXPECT_TRUE(icons.contains(QStringLiteral("<iconSet iconSet=\"3Arrows\" showValue=\"0\">")))
        << icons.toStdString();
}

// A column's display format and export width from the fields dialog: the
// width pads the aligned text export, the format becomes the number format
// of the workbook's and the SYLK file's column; the text export writes the
// values themselves.
TEST(GridExportTest, ColumnsDisplayFormatsAndWidthsGoOut) {
    AllKindsGrid all;
    ASSERT_FALSE(all.database.isEmpty());
    QTemporaryDir& dir = all.dir;
    TxDBGrid& grid = all.grid;
    TxDBGridModel* model = grid.gridModel();
    const auto setLook = [&](const char* field, const QString& format, int width) {
        const int column = grid.ColumnByFieldName(QString::fromLatin1(field));
        TxDBGridModel::ColumnLook look = model->columnLook(column);
        look.Format = format;
        look.DisplayWidth = width;
        model->setColumnLook(column, look);
    };
    setLook("Measure", QStringLiteral("#,##0.00"), 14);
    setLook("Stamp", QStringLiteral("dd.mm.yyyy"), 0);
    setLook("Name", QString(), 6);
    QHeaderView* header = grid.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        const QString name = grid.ColumnField(column)->FieldName();
        if (name != u"Name" && name != u"Measure" && name != u"Stamp") header->hideSection(column);
    }
    GridExportSource source(grid);

    TTXTExport text;
    text.TextApostrophe = "";
    text.FieldSeparator = "|";
    ASSERT_TRUE(text.Execute(source));
    ASSERT_EQ(text.ExportResult.size(), 6);
    EXPECT_EQ(text.ExportResult[5].section(u'|', 0, 1), QStringLiteral("plain |  12345678.125"));

    TSLKExport sylk;
    sylk.ExportFile = dir.filePath(QStringLiteral("formats.slk"));
    ASSERT_TRUE(sylk.Execute(source));
    QFile slk(sylk.ExportFile);
    ASSERT_TRUE(slk.open(QIODevice::ReadOnly));
    const QStringList slkLines = QString::fromUtf8(slk.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(slkLines.contains(QStringLiteral("P;P#,##0.00"))) << slkLines.join(u'\n').toStdString();

    TxXLSExport excel;
    excel.ExportFile = dir.filePath(QStringLiteral("formats.xlsx"));
    ASSERT_TRUE(excel.ExportDBTable(source));
    const QString styles = QString::fromUtf8(io_test::zipEntries(excel.ExportFile).value("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\""))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\""))) << styles.toStdString();
}

// OptionColors: a column's colour and bold font, the row colours the grid
// draws (over the column's), and a colour column's named colours as
// backgrounds whose texts are left out; an unknown name keeps its text.
TEST(GridExportTest, ColoursGoOverAsOptionColorsSays) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("shades.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Id,Name,Shade\n1,a,Red\n2,b,Lime\n3,c,bogus\n");
    }
    const QString database = dir.filePath(QStringLiteral("shades.accdb"));
    ASSERT_EQ(io_test::runCli({QStringLiteral("create"), database, QStringLiteral("--version"), QStringLiteral("128")}), 0);
    ASSERT_EQ(io_test::runCli({QStringLiteral("load"), database, QStringLiteral("Shades"), csv,
                               QStringLiteral("--columns"),
                               QStringLiteral("Id Long, Name Text(10), Shade Text(20)")}),
              0);
    io_test::QueryOnFile q(database, QStringLiteral("Shades"));
    TxDBGrid grid;
    grid.SetDataSet(&q.query);
    TxDBGridModel* model = grid.gridModel();
    TxDBGridModel::ColumnLook look;
    look.Color = QColor(255, 255, 0);
    QFont bold;
    bold.setBold(true);
    look.Font = bold;
    model->setColumnLook(grid.ColumnByFieldName(QStringLiteral("Name")), look);
    grid.OptionsEx2.Appearance.DrawColoredRow = true;
    model->ColorOddRow = QColor(200, 200, 255);
    grid.FieldsAsColor = {QStringLiteral("Shade")};
    GridExportSource source(grid);

    const auto exportWith = [&](unsigned colours, const QString& name) {
        TxXLSExport excel;
        excel.ExportFile = dir.filePath(name);
        excel.OptionColors = colours;
        EXPECT_TRUE(excel.ExportDBTable(source)) << excel.ErrorText().toStdString();
        const QMap<QString, QByteArray> zip = io_test::zipEntries(excel.ExportFile);
        return std::pair(QString::fromUtf8(zip.value("xl/worksheets/sheet1.xml")),
                         QString::fromUtf8(zip.value("xl/styles.xml")));
    };
    const auto [sheet, styles] =
        exportWith(xleUseColumnsColor | xleUseCellsColor | xleUseCellValueColor | xleSetBkColor |
                       xleSetFontColor | xleHideText,
                   QStringLiteral("colours.xlsx"));
    // Columns A Id, B Name, C Shade; records in rows 2 to 4.
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "B2").fill, "FFFFFF00");
    EXPECT_TRUE(io_test::cellStyle(sheet, styles, "B2").bold);
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "B3").fill, "FFC8C8FF");  // the odd row's colour wins
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "A3").fill, "FFC8C8FF");
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "A2").fill, "");
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "C2").fill, "FFFF0000");
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "C3").fill, "FF00FF00");
    EXPECT_FALSE(sheet.contains(QStringLiteral(">Red<")));  // the colour stands for it
    EXPECT_TRUE(sheet.contains(QStringLiteral(">bogus<")));
    EXPECT_EQ(io_test::cellStyle(sheet, styles, "C4").fill, "");

    // Named colours to the font instead, texts kept; no colours at all
    // without the options.
    const auto [fontSheet, fontStyles] =
        exportWith(xleUseCellValueColor | xleSetFontColor, QStringLiteral("fonts.xlsx"));
    EXPECT_EQ(io_test::cellStyle(fontSheet, fontStyles, "C2").fontColour, "FFFF0000");
    EXPECT_EQ(io_test::cellStyle(fontSheet, fontStyles, "C2").fill, "");
    EXPECT_TRUE(fontSheet.contains(QStringLiteral(">Red<")));
    const auto [plainSheet, plainStyles] = exportWith(0, QStringLiteral("plain.xlsx"));
    for (const char* ref : {"B2", "B3", "C2"}) EXPECT_EQ(io_test::cellStyle(plainSheet, plainStyles, ref).fill, "") << ref;
}

}  // namespace
