// The DDL statements run through the schema editor on a new file: each
// leaves the design the statement names, the file sound and readable by
// mdbtools; a refused statement changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "jet/error.h"
#include "jet/file/file.h"
#include "jet/sql/executor/action.h"
#include "jet/sql/executor/schema_statement.h"
#include "jet/sql/parser/parser.h"
#include "jet/table/table_editor.h"
#include "jet/write/relation_writer.h"
#include "jet/write/create_database.h"
#include "support/fixtures.h"
#include "support/mdbtools_compare.h"
#include "table/schema_test_files.h"

namespace jet {
namespace {

// A new empty file of a version, open for writing, that runs DDL.
struct DdlFile {
    DdlFile(const testing_support::TempDir& dir, JetVersion v)
        : path((dir.path() / (isAce(v) ? "d.accdb" : "d.mdb")).string()) {
        CreateOptions options;
        options.version = v;
        createDatabase(*posixFileSystem(), path, options);
        OpenOptions writable;
        writable.writable = true;
        db = Database::open(path, writable);
    }
    void run(const std::string& sql) { sql::executeSchemaStatement(*db, sql::parseStatement(sql)); }
    // Closes the file; it must pass the checker and read the same through
    // mdbtools.
    void expectSound() {
        db.reset();
        testing_support::expectSound(path);
    }

    std::string path;
    std::shared_ptr<Database> db;
};

TEST(SchemaStatements, DesignChangesThroughDdl) {
    for (JetVersion v : {JetVersion::Jet4, JetVersion::Ace14}) {
        testing_support::TempDir dir;
        DdlFile file(dir, v);
        std::shared_ptr<Database>& db = file.db;
        auto run = [&](const std::string& sql) { file.run(sql); };

        run("CREATE TABLE Orders (Id COUNTER CONSTRAINT pk PRIMARY KEY, Customer TEXT(30) NOT NULL, "
            "Amount CURRENCY, Placed DATETIME, CONSTRAINT uq UNIQUE (Customer, Placed))");
        std::shared_ptr<const TableDef> def = db->table("Orders");
        ASSERT_EQ(def->columns.size(), 4u);
        EXPECT_EQ(def->indexes.size(), 2u);
        EXPECT_TRUE(def->columns[0].isAutoLong());
        {
            TableEditor editor(*db, "Orders");
            for (int i = 0; i < 5; ++i)
                editor.insert(std::vector<Value>{Value(), Value::text(i < 3 ? "a" : "b"),
                                                 Value::integer(i), Value::dateTime(40000 + i)});
        }
        run("ALTER TABLE Orders ADD COLUMN Note TEXT(50)");
        run("CREATE INDEX ByCustomer ON Orders (Customer DESC, Amount)");
        try {
            run("CREATE UNIQUE INDEX OneCustomer ON Orders (Customer)");
            ADD_FAILURE() << "duplicates were indexed";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::Constraint);
        }
        try {
            run("CREATE TABLE orders (X LONG)");
            ADD_FAILURE() << "a second table of the name was made";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Table 'orders' already exists.");
        }
        EXPECT_EQ(db->table("Orders")->indexes.size(), 3u);
        run("ALTER TABLE Orders DROP CONSTRAINT uq");
        run("DROP INDEX ByCustomer ON Orders");
        run("ALTER TABLE Orders DROP COLUMN Placed");
        run("CREATE TABLE Scratch (A LONG, B TEXT)");
        run("ALTER TABLE Scratch ADD CONSTRAINT pkA PRIMARY KEY (A)");
        run("DROP TABLE Scratch");
        EXPECT_EQ(db->findObject("Scratch"), nullptr);
        def = db->table("Orders");
        EXPECT_EQ(def->indexes.size(), 1u);
        EXPECT_EQ(def->findColumn("Placed"), nullptr);
        EXPECT_NE(def->findColumn("Note"), nullptr);
        file.expectSound();
    }
}


// FOREIGN KEY constraints are enforced relationships with their options; a
// statement whose relationship is refused leaves no table behind.
TEST(SchemaStatements, ForeignKeysBecomeRelationships) {
    for (JetVersion v : {JetVersion::Jet4, JetVersion::Ace14}) {
        testing_support::TempDir dir;
        DdlFile file(dir, v);
        std::shared_ptr<Database>& db = file.db;
        auto run = [&](const std::string& sql) { file.run(sql); };
        run("CREATE TABLE Customers (Id LONG CONSTRAINT pk PRIMARY KEY, Name TEXT(20))");
        run("CREATE TABLE Orders (No LONG PRIMARY KEY, Cust LONG, "
            "CONSTRAINT fkCust FOREIGN KEY (Cust) REFERENCES Customers ON DELETE CASCADE)");
        try {
            run("CREATE TABLE Broken (A LONG, CONSTRAINT fkA FOREIGN KEY (A) REFERENCES Customers (Name))");
            ADD_FAILURE() << "a relationship without a unique index was made";
        } catch (const Error&) {
        }
        EXPECT_EQ(db->findObject("Broken"), nullptr);

        std::vector<Relation> relations = db->relations();
        ASSERT_EQ(relations.size(), 1u);
        EXPECT_EQ(relations[0].name, "fkCust");
        EXPECT_EQ(relations[0].table, "Customers");
        EXPECT_EQ(relations[0].foreignTable, "Orders");
        EXPECT_EQ(relations[0].fields.at(0).name, "Id");
        EXPECT_NE(relations[0].attributes & kRelationCascadeDeletes, 0u);
        EXPECT_EQ(relations[0].attributes & kRelationDontEnforce, 0u);
        {
            TableEditor customers(*db, "Customers");
            customers.insert(std::vector<Value>{Value::integer(1), Value::text("Ann")});
            TableEditor orders(*db, "Orders");
            orders.insert(std::vector<Value>{Value::integer(10), Value::integer(1)});
            EXPECT_THROW(orders.insert(std::vector<Value>{Value::integer(11), Value::integer(2)}),
                         Error);
        }
        sql::executeAction(*db, "DELETE FROM Customers WHERE Id = 1");
        EXPECT_EQ(sql::executeAction(*db, "DELETE FROM Orders"), 0u) << "the order was not cascaded";

        run("ALTER TABLE Orders DROP CONSTRAINT fkCust");
        EXPECT_TRUE(db->relations().empty());
        run("ALTER TABLE Orders ADD CONSTRAINT again FOREIGN KEY (Cust) REFERENCES Customers (Id) "
            "ON UPDATE CASCADE");
        ASSERT_EQ(db->relations().size(), 1u);
        EXPECT_NE(db->relations()[0].attributes & kRelationCascadeUpdates, 0u);
        file.expectSound();
    }
}

}  // namespace
}  // namespace jet
