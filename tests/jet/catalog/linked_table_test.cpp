// Tables linked from another Access file are read and written through the
// link: the back end found beside the front end when its stored (Windows)
// path does not exist here, a missing back end named in Access's words.
#include "jet/catalog/linked_table.h"

#include <gtest/gtest.h>

#include "jet/catalog/consistency_check.h"
#include "jet/error.h"
#include "jet/recordset/recordset.h"
#include "jet/sql/executor/action.h"
#include "jet/sql/executor/executor.h"
#include "jet/table/schema_editor.h"
#include "sql/select_result_text.h"
#include "support/fixtures.h"

namespace jet {
namespace {

std::vector<std::string> rowsOf(Database& db, const std::string& sql) {
    return sql::rowLines(sql::executeSelect(db, sql));
}

// Copies of the front end and its back end side by side.
struct SplitDesign {
    testing_support::TempDir dir;
    const std::string frontEnd = dir.copy("V2007/linkerTestV2007.accdb").string();
    const std::string backEnd = dir.copy("linkeeTest.accdb").string();
    static std::shared_ptr<Database> openForWriting(const std::string& path) {
        OpenOptions writable;
        writable.writable = true;
        return Database::open(path, writable);
    }
};

TEST(LinkedTable, IsReadFromTheFileBesideTheFrontEnd) {
    const SplitDesign files;
    auto db = Database::open(files.frontEnd);
    auto linkee = Database::open(files.backEnd);
    // Table2 of the front end is Table1 of the back end.
    const sql::QueryResult viaLink = sql::executeSelect(*db, "SELECT * FROM Table2 ORDER BY ID");
    const sql::QueryResult direct = sql::executeSelect(*linkee, "SELECT * FROM Table1 ORDER BY ID");
    ASSERT_FALSE(direct.rows.empty());
    EXPECT_EQ(sql::rowLines(viaLink), sql::rowLines(direct));
    EXPECT_EQ(sql::columnNamesLine(viaLink), sql::columnNamesLine(direct));
    // Joined with a local table, filtered, counted.
    EXPECT_EQ(
        sql::rowLines(sql::executeSelect(*db, "SELECT Count(*) FROM Table2 WHERE ID >= 1")),
        sql::rowLines(sql::executeSelect(*linkee, "SELECT Count(*) FROM Table1 WHERE ID >= 1")));
    EXPECT_NO_THROW(sql::executeSelect(
        *db, "SELECT t.ID FROM Table2 AS t INNER JOIN Table1 AS l ON t.ID = l.ID"));
}

TEST(LinkedTable, AMissingBackEndIsNamed) {
    testing_support::TempDir dir;
    auto db = Database::open(dir.copy("V2007/linkerTestV2007.accdb").string());
    try {
        sql::executeSelect(*db, "SELECT * FROM Table2");
        ADD_FAILURE() << "read a link whose file is missing";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_STREQ(e.what(), "Could not find file 'Z:\\jackcess_test\\linkeeTest.accdb'.");
    }
}

// The front end's local Table1 and its link Table2 (the back end's Table1)
// share a name in the back end: every write must reach the back end alone.
TEST(LinkedTable, IsWrittenThroughLikeALocalTable) {
    const SplitDesign files;
    std::vector<std::string> localBefore;
    {
        auto db = SplitDesign::openForWriting(files.frontEnd);
        localBefore = rowsOf(*db, "SELECT * FROM Table1 ORDER BY ID");
        ASSERT_FALSE(localBefore.empty());

        EXPECT_EQ(sql::executeAction(*db, "INSERT INTO Table2 (Field1) VALUES ('inserted')"), 1u);
        EXPECT_EQ(sql::executeAction(*db, "UPDATE Table2 SET Field1 = 'updated' WHERE ID = 1"), 1u);
        // A stored query over the link writes through it as well.
        SchemaEditor(*db).createQuery("OverTheLink", "SELECT * FROM Table2");
        EXPECT_EQ(sql::executeAction(*db, "DELETE FROM OverTheLink WHERE Field1 = 'inserted'"), 1u);

        // The grid's way: a recordset over the link, edited, added to and
        // deleted from.
        Recordset rs;
        rs.open(*db, "SELECT * FROM Table2 ORDER BY ID");
        ASSERT_TRUE(rs.canModify());
        rs.edit();
        rs.setFieldValue(1, Value::text("edited"));
        rs.post();
        EXPECT_EQ(rs.value(1), Value::text("edited"));
        rs.addNew();
        rs.setFieldValue(1, Value::text("added"));
        rs.post();
        EXPECT_EQ(rs.value(1), Value::text("added"));
        rs.addNew();
        rs.setFieldValue(1, Value::text("removed"));
        rs.post();
        rs.remove();

        EXPECT_EQ(rowsOf(*db, "SELECT * FROM Table1 ORDER BY ID"), localBefore);
        EXPECT_EQ(rowsOf(*db, "SELECT Field1 FROM Table2 ORDER BY ID"),
                  (std::vector<std::string>{"\"edited\"", "\"added\""}));
    }
    auto front = Database::open(files.frontEnd);
    auto back = Database::open(files.backEnd);
    EXPECT_EQ(rowsOf(*front, "SELECT * FROM Table1 ORDER BY ID"), localBefore);
    EXPECT_EQ(rowsOf(*back, "SELECT Field1 FROM Table1 ORDER BY ID"),
              (std::vector<std::string>{"\"edited\"", "\"added\""}));
    EXPECT_TRUE(checkDatabase(*front).ok());
    const CheckReport report = checkDatabase(*back);
    EXPECT_TRUE(report.ok()) << (report.problems.empty() ? "" : report.problems[0]);
}

TEST(LinkedTable, ARefusedWriteLeavesTheBackEndAsItWas) {
    const SplitDesign files;
    auto db = SplitDesign::openForWriting(files.frontEnd);
    const std::vector<std::string> before = rowsOf(*db, "SELECT * FROM Table2 ORDER BY ID");
    // The second row is too long for the field after the first went in:
    // the statement leaves nothing behind.
    EXPECT_THROW(sql::executeAction(*db, "INSERT INTO Table2 (Field1) SELECT 'fits' FROM Table1 "
                                         "UNION ALL SELECT String(300, 'x') FROM Table1"),
                 Error);
    EXPECT_EQ(rowsOf(*db, "SELECT * FROM Table2 ORDER BY ID"), before);
    db.reset();
    EXPECT_EQ(rowsOf(*Database::open(files.backEnd), "SELECT * FROM Table1 ORDER BY ID"), before);
}

TEST(LinkedTable, ABackEndAnotherWriterHoldsIsReadOnly) {
    const SplitDesign files;
    auto holder = SplitDesign::openForWriting(files.backEnd);
    auto db = SplitDesign::openForWriting(files.frontEnd);
    EXPECT_FALSE(rowsOf(*db, "SELECT * FROM Table2").empty());
    try {
        sql::executeAction(*db, "INSERT INTO Table2 (Field1) VALUES ('x')");
        ADD_FAILURE() << "wrote a back end another writer holds";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot update. Database or object is read-only.");
    }
    Recordset rs;
    rs.open(*db, "SELECT * FROM Table2");
    EXPECT_THROW(rs.edit(), Error);
}

TEST(LinkedTable, IsLookedForAtItsPathThenBesideTheFrontEnd) {
    struct Case {
        const char* frontEnd;
        const char* stored;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"/data/front.accdb",
         "Z:\\share\\back.accdb",
         {"Z:\\share\\back.accdb", "/data/back.accdb"}},
        {"/data/front.accdb", "/srv/back.mdb", {"/srv/back.mdb", "/data/back.mdb"}},
        {"/data/front.accdb", "/data/back.mdb", {"/data/back.mdb"}},
        {"/data/front.accdb", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(linkedFileCandidates(c.frontEnd, c.stored), c.candidates);
    }
}

}  // namespace
}  // namespace jet
