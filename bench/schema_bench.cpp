// Changing a large table in place: one UPDATE of every row, a column added,
// and a Long field made a Double in its place (renamed aside, added, copied
// with UPDATE, put in the old one's place), on a table of a million rows
// written by the bulk writer. Then the durable commit: single-row inserts,
// each its own transaction synced to disk, against SQLite in rollback-
// journal mode with full sync inserting the same rows the same way, the two
// taking turns.
// Printed: seconds (or rows per second) for each, and whether the file
// passes the checker.
//
//   schema_bench [--rows N] [--durable N] [--version 64|256]
//   (defaults 1,000,000 rows, 2,000 durable inserts, 4.0)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "jet/compact/compactor.h"
#include "jet/file/file.h"
#include "jet/sql/executor/action.h"
#include "jet/table/schema_editor.h"
#include "jet/table/table_editor.h"
#include "jet/write/create_database.h"
#include "jet/write/database_builder.h"
#include "jet/write/table_layout.h"
#include "jet/write/table_writer.h"

#ifdef TABULON_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace fs = std::filesystem;
using namespace jet;
using bench::column;
using bench::seconds;

namespace {

TableSpec bigTable() {
    TableSpec spec;
    spec.name = "Big";
    spec.columns = {column("Id", 4), column("Name", 10, 40), column("Amount", 4),
                    column("Created", 8)};
    IndexSpec primary;
    primary.name = "PrimaryKey";
    primary.columns = {{"Id", true}};
    primary.primary = true;
    spec.indexes = {primary};
    return spec;
}

void writeBigFile(const std::string& path, JetVersion version, size_t rows) {
    CreateOptions options;
    options.version = version;
    createDatabase(*posixFileSystem(), path, options);
    CompactRequest request;
    request.source = path;
    request.destination = path;
    compactDatabase(*posixFileSystem(), request, [&](DatabaseBuilder& builder) {
        NewTablesWriter writer(builder, {NewTable{bigTable(), ""}});
        writer.beginTable("Big");
        for (size_t i = 0; i < rows; ++i) {
            const std::vector<Value> row{Value::integer(static_cast<int64_t>(i + 1)),
                                         Value::text("name " + std::to_string(i)),
                                         Value::integer(static_cast<int64_t>((i * 7919) % 10007)),
                                         Value::dateTime(40000.0 + static_cast<double>(i % 5000))};
            writer.addRow(row);
        }
        writer.endTable();
        writer.finish();
    });
}

// Single-row inserts into a new table, each its own durable transaction.
// Both sides insert in turns (see main), so each keeps its file open.
class DurableEngineInserts {
public:
    DurableEngineInserts(const std::string& path, JetVersion version) {
        TableSpec spec = bigTable();
        spec.name = "Durable";
        CreateOptions options;
        options.version = version;
        createDatabase(*posixFileSystem(), path, options);
        OpenOptions writable;
        writable.writable = true;
        db_ = Database::open(path, writable);
        SchemaEditor(*db_).createTable(spec);
        editor_ = std::make_unique<TableEditor>(*db_, "Durable");
    }
    // Inserts the next `rows` rows; returns the seconds they took.
    double insert(size_t rows) {
        return seconds([&] {
            for (size_t k = 0; k < rows; ++k, ++next_)
                editor_->insert(std::vector<Value>{Value::integer(static_cast<int64_t>(next_ + 1)),
                                                   Value::text("name " + std::to_string(next_)),
                                                   Value::integer(static_cast<int64_t>(next_ % 10007)),
                                                   Value::dateTime(40000.0)});
        });
    }
    bool sound() { return checkDatabase(*db_).ok(); }

private:
    std::shared_ptr<Database> db_;
    std::unique_ptr<TableEditor> editor_;
    size_t next_ = 0;
};

#ifdef TABULON_BENCH_SQLITE
class DurableSqliteInserts {
public:
    explicit DurableSqliteInserts(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                     "CREATE TABLE Durable (Id INTEGER PRIMARY KEY, Name TEXT, Amount INTEGER, "
                     "Created REAL)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO Durable VALUES (?, ?, ?, ?)", -1, &insert_, nullptr);
    }
    ~DurableSqliteInserts() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    double insert(size_t rows) {
        return seconds([&] {
            for (size_t k = 0; k < rows; ++k, ++next_) {
                const std::string name = "name " + std::to_string(next_);
                sqlite3_bind_int64(insert_, 1, static_cast<sqlite3_int64>(next_ + 1));
                sqlite3_bind_text(insert_, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert_, 3, static_cast<sqlite3_int64>(next_ % 10007));
                sqlite3_bind_double(insert_, 4, 40000.0);
                sqlite3_step(insert_);  // autocommit: one transaction each
                sqlite3_reset(insert_);
            }
        });
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    size_t next_ = 0;
};
#endif

}  // namespace

int main(int argc, char** argv) {
    size_t rows = 1000000, durable = 2000;
    int versionKey = 64;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--rows") rows = std::strtoul(argv[i + 1], nullptr, 10);
        if (flag == "--durable") durable = std::strtoul(argv[i + 1], nullptr, 10);
        if (flag == "--version") versionKey = std::atoi(argv[i + 1]);
    }
    const JetVersion version = versionKey == 256 ? JetVersion::Ace14 : JetVersion::Jet4;
    const fs::path dir =
        fs::temp_directory_path() / ("tabulon-schema-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string extension = versionKey == 256 ? ".accdb" : ".mdb";
    const std::string path = (dir / ("big" + extension)).string();
    const double written = seconds([&] { writeBigFile(path, version, rows); });

    OpenOptions writable;
    writable.writable = true;
    std::shared_ptr<Database> db = Database::open(path, writable);
    size_t updated = 0;
    const double update =
        seconds([&] { updated = sql::executeAction(*db, "UPDATE Big SET Amount = Amount + 1"); });
    const double added = seconds([&] { SchemaEditor(*db).addColumn("Big", column("Extra", 4)); });
    const double changed = seconds([&] {
        SchemaEditor(*db).changeColumn("Big", "Amount", column("Amount", 7), "Amount_tmpx",
                                       [&](std::string_view from, std::string_view to) {
                                           sql::executeAction(*db, "UPDATE Big SET [" +
                                                                       std::string(to) + "]=[" +
                                                                       std::string(from) + "]");
                                       });
    });
    const bool sound = checkDatabase(*db).ok();
    db.reset();

    // The two sides take turns in rounds, so that neither is the one that
    // runs while the disk still writes back what came before.
    constexpr size_t kRounds = 4;
    DurableEngineInserts engine((dir / ("durable" + extension)).string(), version);
    double engineDurable = 0;
#ifdef TABULON_BENCH_SQLITE
    DurableSqliteInserts sqliteInserts((dir / "durable.sqlite").string());
    double sqlite = 0;
#endif
    for (size_t round = 0; round < kRounds; ++round) {
        const size_t count = durable / kRounds + (round < durable % kRounds ? 1 : 0);
        engineDurable += engine.insert(count);
#ifdef TABULON_BENCH_SQLITE
        sqlite += sqliteInserts.insert(count);
#endif
    }
    const bool durableSound = engine.sound();

    std::printf("version %d, %zu rows (bulk-written in %.1f s)\n", versionKey, rows, written);
    std::printf("  UPDATE of every row       %8.3f s  (%zu rows)\n", update, updated);
    std::printf("  column added              %8.4f s\n", added);
    std::printf("  Long -> Double in place   %8.3f s\n", changed);
    std::printf("  check afterwards: %s\n", sound ? "ok" : "PROBLEMS");
    std::printf("durable single-row inserts, %zu rows, one synced transaction each\n", durable);
    std::printf("  engine                    %8.0f rows/s\n", durable / engineDurable);
#ifdef TABULON_BENCH_SQLITE
    std::printf("  SQLite (DELETE journal, synchronous=FULL) %8.0f rows/s\n", durable / sqlite);
#endif
    std::printf("  check of the engine's file: %s\n", durableSound ? "ok" : "PROBLEMS");
    fs::remove_all(dir);
    return sound && durableSound ? 0 : 1;
}
