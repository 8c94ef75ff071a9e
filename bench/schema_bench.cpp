// Changing a large table in place: one UPDATE of every row, a column added,
// and a Long field made a Double in its place (renamed aside, added, copied
// with UPDATE, put in the old one's place), on a table of a million rows
// written by the bulk writer. Then the durable commit: single-row inserts,
// each its own transaction synced to disk, against SQLite in rollback-
// journal mode with full sync inserting the same rows the same way.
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
double durableEngineInserts(const std::string& path, JetVersion version, size_t rows) {
    TableSpec spec = bigTable();
    spec.name = "Durable";
    CreateOptions options;
    options.version = version;
    createDatabase(*posixFileSystem(), path, options);
    OpenOptions writable;
    writable.writable = true;
    std::shared_ptr<Database> db = Database::open(path, writable);
    SchemaEditor(*db).createTable(spec);
    TableEditor editor(*db, "Durable");
    return seconds([&] {
        for (size_t i = 0; i < rows; ++i)
            editor.insert(std::vector<Value>{Value::integer(static_cast<int64_t>(i + 1)),
                                             Value::text("name " + std::to_string(i)),
                                             Value::integer(static_cast<int64_t>(i % 10007)),
                                             Value::dateTime(40000.0)});
    });
}

#ifdef TABULON_BENCH_SQLITE
double durableSqliteInserts(const std::string& path, size_t rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                 "CREATE TABLE Durable (Id INTEGER PRIMARY KEY, Name TEXT, Amount INTEGER, "
                 "Created REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Durable VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    const double took = seconds([&] {
        for (size_t i = 0; i < rows; ++i) {
            const std::string name = "name " + std::to_string(i);
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(i % 10007));
            sqlite3_bind_double(insert, 4, 40000.0);
            sqlite3_step(insert);  // autocommit: one transaction each
            sqlite3_reset(insert);
        }
    });
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return took;
}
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

    const double engineDurable = durableEngineInserts((dir / ("durable" + extension)).string(),
                                                      version, durable);

    std::printf("version %d, %zu rows (bulk-written in %.1f s)\n", versionKey, rows, written);
    std::printf("  UPDATE of every row       %8.3f s  (%zu rows)\n", update, updated);
    std::printf("  column added              %8.4f s\n", added);
    std::printf("  Long -> Double in place   %8.3f s\n", changed);
    std::printf("  check afterwards: %s\n", sound ? "ok" : "PROBLEMS");
    std::printf("durable single-row inserts, %zu rows, one synced transaction each\n", durable);
    std::printf("  engine                    %8.0f rows/s\n", durable / engineDurable);
#ifdef TABULON_BENCH_SQLITE
    const double sqlite = durableSqliteInserts((dir / "durable.sqlite").string(), durable);
    std::printf("  SQLite (DELETE journal, synchronous=FULL) %8.0f rows/s\n", durable / sqlite);
#endif
    fs::remove_all(dir);
    return sound ? 0 : 1;
}
