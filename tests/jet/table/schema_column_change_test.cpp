// A column made anew with another type keeps its place, its values
// (converted) and the indexes over it, in every version, on rows written
// before and after columns were added and on rows moved to other pages; a
// value that does not convert leaves the file byte for byte as it was. The
// same through ALTER TABLE ... ALTER COLUMN.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/error.h"
#include "jet/format/data_page.h"
#include "jet/format/usage_map.h"
#include "jet/sql/executor/action.h"
#include "jet/table/schema_editor.h"
#include "jet/table/table_editor.h"
#include "jet/table/table_scan.h"
#include "support/fixtures.h"
#include "support/table_file.h"
#include "table/schema_test_files.h"
#include "table/table_editor_test_support.h"

namespace jet {
namespace {

using testing_support::expectSound;
using testing_support::fileBytes;
using testing_support::openWritable;
using testing_support::columnSpec;

constexpr int kRows = 300;

std::vector<std::string> columnNames(Database& db) {
    std::vector<std::string> names;
    for (const ColumnDef& c : db.table("T")->columns) names.push_back(c.name);
    return names;
}

std::vector<std::vector<Value>> allRows(Database& db) {
    std::vector<std::vector<Value>> rows;
    TableScan scan(db, db.table("T"));
    while (scan.next()) rows.push_back(scan.values());
    return rows;
}

size_t movedRows(Database& db) {
    const std::shared_ptr<const TableDef> def = db.table("T");
    size_t moved = 0;
    for (uint32_t page : readUsageMap(db.pages(), db.version(), def->usageMapPointer)) {
        PageRef ref = db.pages().page(page);
        const Bytes p(*ref);
        if (p[0] != kPageData || dataPageOwner(p) != def->tdefPage) continue;
        for (uint16_t r = 0; r < dataPageRowCount(p, db.version()); ++r) {
            const RowSlot slot = dataPageRow(p, db.version(), r);
            moved += slot.overflow && !slot.deleted;
        }
    }
    return moved;
}

void copyWithUpdate(Database& db, std::string_view from, std::string_view to) {
    sql::executeAction(db, "UPDATE T SET [" + std::string(to) + "]=[" + std::string(from) + "]");
}

// T with rows: Amount null in every fifth row; Score and the Yes/No Flag
// added after the first half was written; names grown to the full width so
// that rows of full pages move.
void fillTable(const std::filesystem::path& path, JetVersion v) {
    testing_support::writeEmptyTableFile(path.string(), v, testing_support::editorTableSpec());
    std::shared_ptr<Database> db = openWritable(path);
    auto row = [](int i) {
        return std::vector<Value>{Value(),
                                  Value::text("name " + std::to_string(i)),
                                  i % 5 == 0 ? Value() : Value::real(i * 1.5),
                                  Value::dateTime(40000.0 + i),
                                  Value::text("notes"),
                                  Value::text("c" + std::to_string(i % 7))};
    };
    std::vector<RowPointer> ids;
    {
        TableEditor editor(*db, "T");
        for (int i = 1; i <= kRows / 2; ++i) ids.push_back(editor.insert(row(i)));
    }
    SchemaEditor(*db).addColumn("T", columnSpec("Score", 4));
    SchemaEditor(*db).addColumn("T", columnSpec("Flag", 1));
    TableEditor editor(*db, "T");
    for (int i = kRows / 2 + 1; i <= kRows; ++i) {
        std::vector<Value> r = row(i);
        r.push_back(Value::integer(i));
        r.push_back(Value::boolean(false));
        ids.push_back(editor.insert(r));
    }
    for (size_t k = 0; k < ids.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        std::vector<Value> r = row(i);
        r[1] = Value::text(std::string(32, 'n') + std::to_string(100000 + i));
        r.push_back(i > kRows / 2 ? Value::integer(i) : Value());
        r.push_back(Value::boolean(i % 3 == 0));
        editor.update(ids[k], r);
    }
}

TEST(SchemaColumnChange, AColumnMadeAnewKeepsPlaceValuesAndIndexes) {
    for (JetVersion v : {JetVersion::Jet3, JetVersion::Jet4, JetVersion::Ace14}) {
        SCOPED_TRACE(static_cast<int>(v));
        testing_support::TempDir dir;
        const std::filesystem::path path = dir.path() / (isAce(v) ? "t.accdb" : "t.mdb");
        fillTable(path, v);
        std::vector<std::vector<Value>> before;
        {
            std::shared_ptr<Database> db = openWritable(path);
            EXPECT_GT(movedRows(*db), 0u) << "no row moved: the moved-row path is not tried";
            before = allRows(*db);
            const std::vector<std::string> names = columnNames(*db);

            // Double to Text(30), indexed: every value converted, in place.
            ColumnSpec amount = columnSpec("Amount", 10, 30);
            SchemaEditor(*db).changeColumn(
                "T", "Amount", amount, "Amount_tmpx",
                [&](std::string_view from, std::string_view to) { copyWithUpdate(*db, from, to); });
            EXPECT_EQ(columnNames(*db), names);
            const std::shared_ptr<const TableDef> def = db->table("T");
            EXPECT_EQ(def->columns[2].type, DataType::Text);
            bool indexed = false;
            for (const IndexDef& ix : def->indexes)
                for (const IndexColumn& ic : def->realIndexOf(ix).columns)
                    indexed = indexed || ic.columnNumber == def->columns[2].number;
            EXPECT_TRUE(indexed) << "the index over Amount was not made again";

            // Long to Double: Score, which the first half of the rows lacks.
            SchemaEditor(*db).changeColumn(
                "T", "Score", columnSpec("Score", 7), "Score_tmpx",
                [&](std::string_view from, std::string_view to) { copyWithUpdate(*db, from, to); });
            EXPECT_EQ(columnNames(*db), names);

            // A Yes/No keeps its value in the null-mask bit: to Long and back.
            auto changeFlag = [&](int type) {
                SchemaEditor(*db).changeColumn(
                    "T", "Flag", columnSpec("Flag", type), "Flag_tmpx",
                    [&](std::string_view from, std::string_view to) { copyWithUpdate(*db, from, to); });
                return allRows(*db);
            };
            const std::vector<std::vector<Value>> asLong = changeFlag(4);
            ASSERT_EQ(asLong.size(), before.size());
            for (size_t r = 0; r < asLong.size(); ++r)
                EXPECT_EQ(asLong[r][7], Value::integer(before[r][7].as<bool>() ? -1 : 0)) << r;
            const std::vector<std::vector<Value>> asFlag = changeFlag(1);
            for (size_t r = 0; r < asFlag.size(); ++r) EXPECT_EQ(asFlag[r][7], before[r][7]) << r;
        }
        expectSound(path);
        {
            std::shared_ptr<Database> db = openWritable(path);
            const std::vector<std::vector<Value>> after = allRows(*db);
            ASSERT_EQ(after.size(), before.size());
            for (size_t r = 0; r < after.size(); ++r) {
                SCOPED_TRACE(r);
                EXPECT_EQ(after[r][7], before[r][7]);
                for (size_t c : {0u, 1u, 3u, 4u, 5u})
                    EXPECT_EQ(after[r][c], before[r][c]);
                if (before[r][2].isNull()) {
                    EXPECT_TRUE(after[r][2].isNull());
                } else {
                    ASSERT_TRUE(after[r][2].is<std::string>());
                    EXPECT_DOUBLE_EQ(std::stod(after[r][2].as<std::string>()),
                                     before[r][2].as<double>());
                }
                if (before[r][6].isNull()) {
                    EXPECT_TRUE(after[r][6].isNull());
                } else {
                    ASSERT_TRUE(after[r][6].is<double>());
                    EXPECT_EQ(after[r][6].as<double>(), double(before[r][6].as<int64_t>()));
                }
            }

            // A name does not convert to a number: nothing changes.
            const std::vector<uint8_t> bytes = fileBytes(path);
            EXPECT_THROW(SchemaEditor(*db).changeColumn("T", "Name", columnSpec("Name", 4),
                                                        "Name_tmpx",
                                                        [&](std::string_view from,
                                                            std::string_view to) {
                                                            copyWithUpdate(*db, from, to);
                                                        }),
                         Error);
            EXPECT_EQ(fileBytes(path), bytes);
            EXPECT_EQ(db->table("T")->columns[1].type, DataType::Text);

            // The same through DDL: dates become text, in place.
            sql::executeAction(*db, "ALTER TABLE T ALTER COLUMN [Day] TEXT(40)");
            const std::shared_ptr<const TableDef> def = db->table("T");
            EXPECT_EQ(def->columns[3].name, "Day");
            EXPECT_EQ(def->columns[3].type, DataType::Text);
            TableScan scan(*db, def);
            ASSERT_TRUE(scan.next());
            EXPECT_FALSE(scan.value(3).isNull());
            EXPECT_THROW(sql::executeAction(*db, "ALTER TABLE T ALTER COLUMN Code DATETIME"), Error);
            EXPECT_EQ(db->table("T")->columns[5].type, DataType::Text);
        }
        expectSound(path);
    }
}

}  // namespace
}  // namespace jet
