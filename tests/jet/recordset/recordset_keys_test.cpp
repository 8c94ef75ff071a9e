// Record keys (the numbers a grid's selection keeps) and deleting many
// records at once: keys last through filter, sort and re-query; a bulk
// delete takes all its records or, when one is refused, none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "jet/error.h"
#include "jet/recordset/recordset.h"
#include "jet/write/relation_writer.h"
#include "support/fixtures.h"
#include "table/relation_test_support.h"
#include "table/table_editor_test_support.h"

namespace jet {
namespace {

using testing_support::n;
using testing_support::t;
using testing_support::TempDir;

// Parents 1..6 and children pointing at parents 2 and 5 (deleting those is
// refused: the relationship does not cascade).
struct ParentsFile {
    TempDir dir;
    std::string path = (dir.path() / "keys.mdb").string();
    std::shared_ptr<Database> db;

    ParentsFile() {
        const std::vector<TableSpec> tables = {
            testing_support::relatedTableSpec("Parents", {"ParentID"}, "Name"),
            testing_support::relatedTableSpec("Children", {"ChildID", "ParentID"}),
        };
        const std::vector<RelationSpec> relations = {
            {"ParentsChildren", "Parents", "Children", {{"ParentID", "ParentID"}}, 0}};
        testing_support::TableRows rows;
        for (int i = 1; i <= 6; ++i)
            rows["Parents"].push_back({n(i), t(std::string(1, char('a' + i - 1)))});
        rows["Children"] = {{n(1), n(2)}, {n(2), n(5)}};
        testing_support::writeTablesFile(path, JetVersion::Jet4, tables, relations, rows);
        OpenOptions writable;
        writable.writable = true;
        db = Database::open(path, writable);
    }
};

std::string names(Recordset& rs) {
    std::string out;
    for (size_t i = 0; i < rs.recordCount(); ++i) out += rs.valueAt(i, 1).as<std::string>();
    return out;
}

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RecordsetKeys, LastThroughFilterSortAndRequeryButNotPastTheirRecord) {
    ParentsFile f;
    for (const char* sql :
         {"SELECT * FROM Parents", "SELECT ParentID, Name, ParentID * 2 FROM Parents"}) {
        SCOPED_TRACE(sql);
        Recordset rs;
        rs.open(*f.db, sql);
        ASSERT_EQ(names(rs), "abcdef");
        const uint64_t keyOfC = rs.recordKeyAt(2);
        const uint64_t keyOfE = rs.recordKeyAt(4);
        EXPECT_NE(keyOfC, keyOfE);
        rs.setSort("Name DESC");
        ASSERT_EQ(names(rs), "fedcba");
        EXPECT_EQ(rs.positionOfRecordKey(keyOfC), 3u);
        rs.setFilter("ParentID <> 3");
        EXPECT_EQ(rs.positionOfRecordKey(keyOfC), std::nullopt);  // filtered out
        EXPECT_EQ(rs.positionOfRecordKey(keyOfE), 1u);
        rs.setFilter("");
        rs.requery();
        EXPECT_EQ(rs.positionOfRecordKey(keyOfE), 1u);
        EXPECT_THROW(rs.recordKeyAt(6), Error);
    }
}

TEST(RecordsetKeys, KeysOfResultsWithoutOneBaseRowEndWithTheRun) {
    ParentsFile f;
    Recordset rs;
    rs.open(*f.db,
            "SELECT P.Name, C.ChildID FROM Parents AS P INNER JOIN Children AS C ON P.ParentID = "
            "C.ParentID");
    ASSERT_EQ(rs.recordCount(), 2u);
    const uint64_t key = rs.recordKeyAt(1);
    EXPECT_EQ(rs.positionOfRecordKey(key), 1u);
    rs.requery();
    EXPECT_EQ(rs.positionOfRecordKey(key), std::nullopt);
}

TEST(RecordsetKeys, RemoveAtDeletesAllInOneStepOrNothing) {
    ParentsFile f;
    Recordset rs;
    rs.open(*f.db, "SELECT * FROM Parents ORDER BY ParentID");
    const uint64_t keyOfF = rs.recordKeyAt(5);

    // Parent 2 has a child: the whole delete is refused, the file unchanged.
    const std::vector<char> before = bytesOf(f.path);
    try {
        rs.removeAt({0, 1, 3});
        FAIL() << "a delete of a parent with children was taken";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("related records"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(names(rs), "abcdef");
    EXPECT_EQ(bytesOf(f.path), before);

    // Positions in any order, repeated: a, d and c go; the one after the
    // first deleted position becomes current.
    rs.removeAt({3, 0, 2, 3});
    EXPECT_EQ(names(rs), "bef");
    EXPECT_EQ(rs.recNo(), 1u);
    EXPECT_EQ(rs.positionOfRecordKey(keyOfF), 2u);
    const CheckReport report = checkDatabase(*f.db);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();

    Recordset fresh;
    fresh.open(*f.db, "SELECT * FROM Parents ORDER BY ParentID");
    EXPECT_EQ(names(fresh), "bef");
}

}  // namespace
}  // namespace jet
