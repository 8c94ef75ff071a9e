// The machine stops in the middle of a change: a random sequence of row
// inserts, updates and deletes with schema changes among them runs on a
// file held in memory, and every changing file operation of every step is
// made, in turn, the one the machine dies at. After a restart the next open
// rolls the journal back, the file passes the checker, and it holds exactly
// the state before or after the interrupted step. The number of crash
// points is printed ("crash points: N"), at least a thousand per version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "jet/error.h"
#include "jet/file/journal.h"
#include "jet/file/memory_file_system.h"
#include "jet/file/page_store.h"
#include "jet/sql/executor/action.h"
#include "jet/table/schema_editor.h"
#include "jet/table/table_editor.h"
#include "jet/table/table_scan.h"
#include "jet/value_text.h"
#include "support/fixtures.h"
#include "support/table_file.h"
#include "table/table_editor_test_support.h"

namespace jet {
namespace {

const std::string kPath = "/mem/crash.mdb";

std::shared_ptr<Database> openOn(const std::shared_ptr<MemoryFileSystem>& fs) {
    recoverDatabase(*fs, kPath);
    OpenOptions writable;
    writable.writable = true;
    std::shared_ptr<Database> db = Database::open(fs->open(kPath, true), kPath, writable);
    db->pages().enableWriting(fs, journalPathFor(kPath));
    return db;
}

// What a step may change, in a form two files can be compared by: the
// table's columns and indexes, and its rows ordered by their ID.
std::string stateOf(Database& db) {
    const std::shared_ptr<const TableDef> def = db.table("T");
    std::string out;
    for (const ColumnDef& c : def->columns)
        out += c.name + ":" + std::to_string(static_cast<int>(c.type)) + " ";
    std::vector<std::string> indexes;
    for (const IndexDef& ix : def->indexes) indexes.push_back(ix.name);
    std::sort(indexes.begin(), indexes.end());
    for (const std::string& name : indexes) out += "[" + name + "]";
    std::map<int64_t, std::string> rows;
    TableScan scan(db, def);
    while (scan.next()) {
        std::string row;
        for (const Value& v : scan.values()) row += "|" + valueText(v);
        rows[scan.value(0).as<int64_t>()] = row;
    }
    out += "\n" + std::to_string(rows.size()) + " rows";
    for (const auto& [id, row] : rows) out += "\n" + row;
    return out;
}

struct Step {
    enum Kind { Insert, Update, Delete, Schema } kind = Insert;
    std::vector<Value> row;  // the table's first six columns
    uint32_t pick = 0;       // which row an update or delete takes
    std::function<void(Database&)> schema;
};

using testing_support::columnSpec;

// Row steps with a schema change every tenth step: a column added, an
// index over it, the column renamed, made a Double in its place, the index
// dropped, the column dropped.
std::vector<Step> stepsFor(uint32_t seed, int count) {
    std::mt19937 random(seed);
    auto pick = [&](uint32_t below) {
        return std::uniform_int_distribution<uint32_t>(0, below - 1)(random);
    };
    const std::vector<std::function<void(Database&)>> schema = {
        [](Database& db) { SchemaEditor(db).addColumn("T", columnSpec("Extra", 4)); },
        [](Database& db) { SchemaEditor(db).createIndex("T", IndexSpec{"ByExtra", {{"Extra", true}}}); },
        [](Database& db) { SchemaEditor(db).renameColumn("T", "Extra", "More"); },
        [](Database& db) {
            SchemaEditor(db).changeColumn("T", "More", columnSpec("More", 7), "More_tmpx",
                                          [&](std::string_view from, std::string_view to) {
                                              sql::executeAction(db, "UPDATE T SET [" + std::string(to) +
                                                                         "]=[" + std::string(from) + "]");
                                          });
        },
        [](Database& db) { SchemaEditor(db).dropIndex("T", "ByExtra"); },
        [](Database& db) { SchemaEditor(db).dropColumn("T", "More"); },
    };
    std::vector<Step> steps;
    size_t nextSchema = 0;
    for (int i = 0; i < count; ++i) {
        Step s;
        if (i % 10 == 9 && nextSchema < schema.size()) {
            s.kind = Step::Schema;
            s.schema = schema[nextSchema++];
        } else {
            const uint32_t k = pick(10);
            s.kind = k < 5 ? Step::Insert : k < 8 ? Step::Update : Step::Delete;
            const std::string name = "name " + std::to_string(pick(100000));
            s.row = {Value(),
                     Value::text(name),
                     Value::real(pick(400) / 4.0),
                     Value::dateTime(40000.0 + pick(300)),
                     pick(3) == 0 ? Value::text(std::string(2000 + pick(5000), 'm'))
                                  : Value::text("note"),
                     Value::text("c" + std::to_string(pick(50)))};
            s.pick = pick(1u << 30);
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

void apply(Database& db, const Step& step) {
    if (step.kind == Step::Schema) return step.schema(db);
    TableEditor editor(db, "T");
    std::vector<Value> row = step.row;
    row.resize(editor.def().columns.size());
    if (step.kind == Step::Insert) {
        editor.insert(row);
        return;
    }
    std::vector<RowPointer> ids;
    TableScan scan(db, db.table("T"));
    while (scan.next()) ids.push_back(scan.rowId());
    if (ids.empty()) return;
    const RowPointer id = ids[step.pick % ids.size()];
    if (step.kind == Step::Update) {
        editor.update(id, row);  // a null ID keeps the row's number
    } else {
        editor.remove(id);
    }
}

class CrashHarness : public testing::TestWithParam<JetVersion> {};

TEST_P(CrashHarness, EveryCrashPointLeavesTheStateBeforeOrAfterTheStep) {
    testing_support::TempDir dir;
    const std::filesystem::path start = dir.path() / "start";
    testing_support::writeEmptyTableFile(start.string(), GetParam(),
                                         testing_support::editorTableSpec());
    std::ifstream in(start, std::ios::binary);
    const std::vector<uint8_t> startBytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const std::vector<Step> steps = stepsFor(static_cast<uint32_t>(GetParam()) + 5u, 70);

    // The run without a crash: the file before each step, the state after
    // it and how many changing operations it takes.
    std::vector<std::vector<uint8_t>> imageBefore;
    std::vector<std::string> stateAfter;
    std::vector<uint64_t> operations;
    auto clean = std::make_shared<MemoryFileSystem>();
    clean->put(kPath, startBytes);
    std::string state0;
    {
        std::shared_ptr<Database> db = openOn(clean);
        state0 = stateOf(*db);
    }
    for (const Step& step : steps) {
        imageBefore.push_back(clean->bytes(kPath));
        const uint64_t done = clean->operations();
        std::shared_ptr<Database> db = openOn(clean);
        try {
            apply(*db, step);
        } catch (const Error& e) {
            // Only a row step may be refused (a duplicate name); it changes nothing.
            ASSERT_TRUE(step.kind != Step::Schema && e.code() == ErrorCode::Constraint) << e.what();
        }
        stateAfter.push_back(stateOf(*db));
        operations.push_back(clean->operations() - done);
    }
    ASSERT_TRUE(checkDatabase(*openOn(clean)).ok());

    size_t crashPoints = 0, sawBefore = 0, sawAfter = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::string& before = k == 0 ? state0 : stateAfter[k - 1];
        for (uint64_t n = 0; n < operations[k]; ++n) {
            SCOPED_TRACE("step " + std::to_string(k) + ", crash at operation " + std::to_string(n));
            auto fs = std::make_shared<MemoryFileSystem>();
            fs->put(kPath, imageBefore[k]);
            {
                std::shared_ptr<Database> db = openOn(fs);
                fs->failAfter(n);
                EXPECT_THROW(apply(*db, steps[k]), Error);
            }
            fs->restart();
            fs->failAfter(std::nullopt);
            std::shared_ptr<Database> db = openOn(fs);
            EXPECT_FALSE(fs->exists(journalPathFor(kPath)));
            const CheckReport report = checkDatabase(*db);
            ASSERT_TRUE(report.ok()) << report.problems.front();
            const std::string now = stateOf(*db);
            if (now == before) {
                ++sawBefore;
            } else {
                ASSERT_EQ(now, stateAfter[k]) << "neither the state before nor after the step";
                ++sawAfter;
            }
            ++crashPoints;
        }
    }
    std::printf("crash points: %zu (state before the step %zu, after it %zu)\n", crashPoints,
                sawBefore, sawAfter);
    EXPECT_GE(crashPoints, 1000u);
    // A step commits when its journal is removed, its last operation, so a
    // crash at any of its operations leaves the state before it.
    EXPECT_EQ(sawBefore, crashPoints);
}

INSTANTIATE_TEST_SUITE_P(Versions, CrashHarness,
                         testing::Values(JetVersion::Jet3, JetVersion::Jet4, JetVersion::Ace14),
                         [](const auto& p) {
                             return p.param == JetVersion::Jet3   ? "Jet3"
                                    : p.param == JetVersion::Jet4 ? "Jet4"
                                                                  : "Ace14";
                         });

}  // namespace
}  // namespace jet
