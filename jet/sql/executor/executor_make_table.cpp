// SELECT ... INTO t FROM ...: a new table made from the result's columns
// and filled with its rows, as Access's make-table query does: each column
// keeps the type of its result column (an AutoNumber becomes a plain Long),
// text keeps its base column's size, or 255 characters, or becomes Memo
// when a value is longer; no index or key is made.
#include <algorithm>

#include "jet/catalog/type_codes.h"
#include "jet/error.h"
#include "jet/sql/executor/action_internal.h"
#include "jet/sql/parser/ast_clone.h"
#include "jet/table/schema_editor.h"
#include "jet/table/table_editor.h"
#include "jet/util/names.h"

namespace jet::sql::detail {
namespace {

constexpr int kLongestText = 255;
constexpr int kMemoDaoType = 12;

size_t characters(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A result column's name as a field name: the characters a field name may
// not hold (a join's "Table2.col2") become "_", and a name taken already
// gets a number.
std::string fieldNameFor(const std::string& resultName, const std::vector<ColumnSpec>& taken) {
    std::string base = resultName;
    for (char& c : base)
        if (c == '.' || c == '!' || c == '`' || c == '[' || c == ']') c = '_';
    if (base.empty()) base = "Expr";
    std::string name = base;
    for (int n = 1; std::any_of(taken.begin(), taken.end(),
                                [&](const ColumnSpec& c) { return sameName(c.name, name); });
         ++n)
        name = base + std::to_string(n);
    return name;
}

ColumnSpec columnFor(const ResultColumn& column, size_t index, const QueryResult& result) {
    ColumnSpec spec;
    spec.name = column.name;
    jet::ColumnDef typed;
    typed.type = column.type;
    spec.daoType = daoTypeCode(typed);
    spec.allowZeroLength = true;
    if (column.type == DataType::Text) {
        size_t longest = 0;
        for (const ResultRow& row : result.rows) {
            const Value& v = row.values[index];
            if (v.is<std::string>()) longest = std::max(longest, characters(v.as<std::string>()));
        }
        int size = column.size > 0 && column.size <= kLongestText ? column.size : kLongestText;
        size = std::max(size, static_cast<int>(std::min<size_t>(longest, kLongestText)));
        if (longest > static_cast<size_t>(kLongestText))
            spec.daoType = kMemoDaoType;
        else
            spec.size = size;
    }
    if (column.type == DataType::Binary) spec.size = column.size > 0 ? column.size : kLongestText;
    return spec;
}

}  // namespace

size_t runMakeTable(Database& db, const Statement& statement, const Query& query,
                    const ExecuteOptions& options) {
    Query select = cloneQuery(query);
    std::optional<IntoTarget> into;
    for (SelectCore& core : select.parts) {
        if (core.into && !into) into = core.into;
        core.into.reset();
    }
    if (!into) throw Error(ErrorCode::InvalidArgument, "The query makes no table.");
    if (into->database)
        throw Error(ErrorCode::Unsupported, "Tables in another database (IN '" +
                                                into->database->path + "') are not supported.");
    if (db.findObject(into->table))
        throw Error(ErrorCode::InvalidArgument, "Table '" + into->table + "' already exists.");

    const QueryResult result = runActionQuery(db, statement, std::move(select), options);
    TableSpec spec;
    spec.name = into->table;
    for (size_t i = 0; i < result.columns.size(); ++i) {
        ColumnSpec column = columnFor(result.columns[i], i, result);
        column.name = fieldNameFor(column.name, spec.columns);
        spec.columns.push_back(std::move(column));
    }
    SchemaEditor(db).createTable(spec);

    TableEditor editor(db, spec.name);
    for (const ResultRow& row : result.rows) editor.insert(row.values);
    return result.rows.size();
}

}  // namespace jet::sql::detail
