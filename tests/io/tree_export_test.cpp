// A tree view as an export source: one line or row per node in tree order,
// indented by its level, children of collapsed nodes left out; the sheets
// read back by LibreOffice hold each text one column right per level.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>

#include "io/dialog/tree_export_source.h"
#include "io/slk_export.h"
#include "io/txt_export.h"
#include "io/xlsx_export.h"
#include "io_test_support.h"

namespace {

// Tables (expanded) > Customers (expanded) > Fields (2) (collapsed) > ID;
// Tables > Orders ;x; Views (collapsed) > Query1.
void fillTree(QTreeWidget& tree) {
    auto* tables = new QTreeWidgetItem(&tree, {QStringLiteral("Tables")});
    auto* customers = new QTreeWidgetItem(tables, {QStringLiteral("Customers")});
    auto* fields = new QTreeWidgetItem(customers, {QStringLiteral("Fields (2)")});
    new QTreeWidgetItem(fields, {QStringLiteral("ID")});
    new QTreeWidgetItem(tables, {QStringLiteral(" Orders ;x")});
    auto* views = new QTreeWidgetItem(&tree, {QStringLiteral("Views")});
    new QTreeWidgetItem(views, {QStringLiteral("Query1")});
    tables->setExpanded(true);
    customers->setExpanded(true);
}

// A CSV row without the empty cells LibreOffice pads it with.
QStringList trimmedRow(QStringList row) {
    while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
    return row;
}

TEST(TreeExportTest, NodesGoOutInTreeOrderIndentedByLevel) {
    QTreeWidget tree;
    fillTree(tree);
    TreeExportSource source(tree);
    EXPECT_EQ(source.recordCount(), 5u);

    TTXTExport text;
    text.ExportFieldName = false;
    text.TextApostrophe = QStringLiteral("\"");
    ASSERT_TRUE(text.Execute(source));
    // Never quoted, whatever the quote character.
    EXPECT_EQ(text.ExportResult, (QStringList{"Tables", "  Customers", "    Fields (2)", "   Orders ;x", "Views"}));

    // A walk stopped by the visitor says so.
    size_t visited = 0;
    EXPECT_FALSE(source.scan(false, [&](size_t) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2u);

    QTemporaryDir dir;
    TSLKExport sylk;
    sylk.ExportFile = dir.filePath(QStringLiteral("tree.slk"));
    sylk.ExportFieldName = false;
    ASSERT_TRUE(sylk.Execute(source));
    TxXLSExport excel;
    excel.ExportFile = dir.filePath(QStringLiteral("tree.xlsx"));
    excel.Options &= ~unsigned(xleExportTitles);
    ASSERT_TRUE(excel.ExportDBTable(source));

    const QMap<QString, QString> csv =
        io_test::libreOfficeCsv({sylk.ExportFile, excel.ExportFile}, dir.filePath(QStringLiteral("out")));
    const QList<QStringList> expected{
        {"Tables"}, {"", "Customers"}, {"", "", "Fields (2)"}, {"", " Orders ;x"}, {"Views"}};
    for (const QString& file : {sylk.ExportFile, excel.ExportFile}) {
        ASSERT_TRUE(csv.contains(file)) << file.toStdString();
        QList<QStringList> rows;
        for (const QStringList& row : io_test::parseCsv(csv.value(file))) rows.append(trimmedRow(row));
        EXPECT_EQ(rows, expected) << file.toStdString() << "\n" << csv.value(file).toStdString();
    }
}

}  // namespace
