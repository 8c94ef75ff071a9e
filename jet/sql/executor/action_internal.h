// Shared by the INSERT, UPDATE and DELETE runners (action.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/catalog/linked_table.h"
#include "jet/sql/executor/executor.h"
#include "jet/sql/executor/table_rules.h"
#include "jet/sql/parser/ast.h"
#include "jet/table/file_transactions.h"
#include "jet/table/table_editor.h"

namespace jet::sql::detail {

// Runs `query`, made of pieces of `statement`, with the statement's
// PARAMETERS declarations and the caller's parameter values.
QueryResult runActionQuery(Database& db, const Statement& statement, Query query,
                           const ExecuteOptions& options, bool rowIdsOnly = false);

// One query of a single SELECT core.
Query queryOf(SelectCore core);

// A table a statement writes to: its editor and its rules, in the file that
// holds its rows (a linked table's back end). Refuses, before anything is
// written, what is neither a local table nor a table linked from another
// Access file open for writing. The statement's transaction covers `db`; a
// back end gets one of its own, committed by commit() (a target dropped
// before then rolls it back).
struct WriteTarget {
    WriteTarget(Database& db, const std::string& table, const FunctionContext& functions);

    TableHome home;
    FileTransactions backEndTransaction;
    TableEditor editor;
    TableRules rules;
    // `row` converted to the column types (as it will be stored), checked
    // against the validation rules.
    std::vector<Value> checked(std::vector<Value> row) const;
    void commit() { backEndTransaction.commit(); }
};

size_t runInsert(Database& db, const Statement& statement, const InsertStatement& insert,
                 const ExecuteOptions& options);
size_t runUpdate(Database& db, const Statement& statement, const UpdateStatement& update,
                 const ExecuteOptions& options);
size_t runDelete(Database& db, const Statement& statement, const DeleteStatement& remove,
                 const ExecuteOptions& options);
// SELECT ... INTO: refused for a name a table or query has.
size_t runMakeTable(Database& db, const Statement& statement, const Query& query,
                    const ExecuteOptions& options);

}  // namespace jet::sql::detail
