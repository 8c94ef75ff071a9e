// A single-record view as an export source: the dataset's current record
// alone, the cursor left where it was; no record, no rows.
#include <gtest/gtest.h>

#include "io/export_source_dataset.h"
#include "io/txt_export.h"
#include "io_test_support.h"

namespace {

TEST(RecordViewExportTest, WritesTheCurrentRecordAlone) {
    io_test::QueryOnFile q(QStringLiteral("V2000/testIndexPropertiesV2000.mdb"),
                           QStringLiteral("TableIgnoreNulls2"));
    q.query.SetSortEx(QStringLiteral("row"));
    q.query.SetRecNo(3);
    const QString row = q.query.FieldByName(QStringLiteral("row")).AsString();
    RecordViewExportSource source(q.query);
    EXPECT_EQ(source.sourceType(), stRecView);
    EXPECT_EQ(source.recordCount(), 1u);
    TTXTExport w;
    w.TextApostrophe = "";
    w.FillChar = QChar(0);
    w.FieldSeparator = ",";
    ASSERT_TRUE(w.Execute(source));
    ASSERT_EQ(w.ExportResult.size(), 2);  // the title line and the record
    EXPECT_TRUE(w.ExportResult[1].contains(row)) << w.ExportResult[1].toStdString();
    EXPECT_EQ(q.query.RecNo(), 3u);

    q.query.SetFilterEx(QStringLiteral("row = 'none of them'"), true);
    EXPECT_EQ(source.recordCount(), 0u);
    w.ExportResult.clear();
    ASSERT_TRUE(w.Execute(source));
    EXPECT_EQ(w.ExportResult.size(), 1);
}

}  // namespace
