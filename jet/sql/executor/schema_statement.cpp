#include "jet/sql/executor/schema_statement.h"

#include "jet/catalog/type_codes.h"
#include "jet/error.h"
#include "jet/sql/executor/action.h"
#include "jet/table/schema_editor.h"
#include "jet/util/names.h"

namespace jet::sql {
namespace {

[[noreturn]] void unsupported(const std::string& what) {
    throw Error(ErrorCode::Unsupported, what + " is not supported by this engine yet");
}

jet::ColumnSpec columnSpec(const ColumnDef& c) {
    jet::ColumnSpec spec;
    spec.name = c.name;
    jet::ColumnDef typed;
    typed.type = c.type.type;
    spec.daoType = daoTypeCode(typed);
    spec.size = c.type.size.value_or(0);
    spec.autoIncrement = c.type.autoIncrement;
    spec.required = c.notNull;
    // DDL text columns accept empty strings, as Access's DDL makes them.
    spec.allowZeroLength = true;
    for (const Constraint& k : c.constraints)
        if (k.kind == ConstraintKind::NotNull) spec.required = true;
    return spec;
}

// Access names an unnamed key after the table it belongs to.
jet::IndexSpec constraintIndex(const Constraint& k, const std::vector<std::string>& columns,
                               const std::string& fallbackName) {
    jet::IndexSpec index;
    index.name = k.name.empty() ? fallbackName : k.name;
    for (const std::string& c : columns) index.columns.emplace_back(c, true);
    if (k.kind == ConstraintKind::PrimaryKey) {
        index.primary = true;
    } else if (k.kind == ConstraintKind::Unique) {
        index.unique = true;
    } else if (k.kind == ConstraintKind::Check) {
        unsupported("CHECK");
    }
    return index;
}

// A FOREIGN KEY constraint as an enforced relationship: REFERENCES without
// columns names the referenced table's primary key; ON UPDATE CASCADE and
// ON DELETE CASCADE / SET NULL become the relationship's options.
jet::RelationSpec relationOf(Database& db, const Constraint& k, const std::string& table,
                             const std::vector<std::string>& columns) {
    if (k.noIndex) unsupported("FOREIGN KEY ... NO INDEX");
    if (k.onUpdate == ReferentialAction::SetNull) unsupported("ON UPDATE SET NULL");
    std::vector<std::string> referenced = k.referencedColumns;
    if (referenced.empty()) {
        const std::shared_ptr<const jet::TableDef> def = db.table(k.referencedTable);
        for (const IndexDef& ix : def->indexes)
            if (ix.isPrimaryKey())
                for (const jet::IndexColumn& ic : def->realIndexOf(ix).columns)
                    if (const jet::ColumnDef* c = def->columnByNumber(ic.columnNumber))
                        referenced.push_back(c->name);
        if (referenced.empty())
            throw Error(ErrorCode::InvalidArgument,
                        "No unique index found for the referenced field of the primary table.");
    }
    if (referenced.size() != columns.size())
        throw Error(ErrorCode::InvalidArgument,
                    "Number of referencing fields and referenced fields are not the same.");
    jet::RelationSpec relation;
    relation.name = k.name;
    relation.table = k.referencedTable;
    relation.foreignTable = table;
    for (size_t i = 0; i < columns.size(); ++i)
        relation.fields.push_back(jet::RelationField{referenced[i], columns[i]});
    if (k.onUpdate == ReferentialAction::Cascade) relation.attributes |= kRelationCascadeUpdates;
    if (k.onDelete == ReferentialAction::Cascade) relation.attributes |= kRelationCascadeDeletes;
    if (k.onDelete == ReferentialAction::SetNull) relation.attributes |= kRelationCascadeNull;
    return relation;
}

std::string uniqueName(const std::string& base, std::vector<jet::IndexSpec>& taken) {
    std::string name = base;
    for (int n = 1;; ++n) {
        bool clash = false;
        for (const jet::IndexSpec& x : taken) clash = clash || sameName(x.name, name);
        if (!clash) return name;
        name = base + std::to_string(n);
    }
}

void createTable(Database& db, const CreateTableStatement& s) {
    jet::TableSpec spec;
    spec.name = s.table;
    // Foreign keys become relationships once the table stands.
    std::vector<std::pair<const Constraint*, std::vector<std::string>>> foreignKeys;
    for (const ColumnDef& c : s.columns) {
        spec.columns.push_back(columnSpec(c));
        for (const Constraint& k : c.constraints) {
            if (k.kind == ConstraintKind::NotNull) continue;
            if (k.kind == ConstraintKind::ForeignKey) {
                foreignKeys.emplace_back(&k, std::vector<std::string>{c.name});
                continue;
            }
            jet::IndexSpec index = constraintIndex(k, {c.name}, "");
            if (index.name.empty())
                index.name = uniqueName(index.primary ? "PrimaryKey" : "Index", spec.indexes);
            spec.indexes.push_back(std::move(index));
        }
    }
    for (const Constraint& k : s.constraints) {
        if (k.kind == ConstraintKind::ForeignKey) {
            foreignKeys.emplace_back(&k, k.columns);
            continue;
        }
        jet::IndexSpec index = constraintIndex(k, k.columns, "");
        if (index.name.empty())
            index.name = uniqueName(index.primary ? "PrimaryKey" : "Index", spec.indexes);
        spec.indexes.push_back(std::move(index));
    }
    SchemaEditor(db).createTable(spec);
    for (const auto& [k, columns] : foreignKeys)
        SchemaEditor(db).createRelation(relationOf(db, *k, s.table, columns));
}

// The constraints written on a column that ALTER TABLE adds or changes: an
// index named after the column (a primary key "PrimaryKey"), or for a
// FOREIGN KEY a relationship. NOT NULL is the column's own Required.
void applyColumnConstraints(Database& db, const std::string& table, const std::string& column,
                            const std::vector<Constraint>& constraints) {
    SchemaEditor schema(db);
    for (const Constraint& k : constraints) {
        if (k.kind == ConstraintKind::NotNull) continue;
        if (k.kind == ConstraintKind::ForeignKey) {
            schema.createRelation(relationOf(db, k, table, {column}));
            continue;
        }
        schema.createIndex(
            table, constraintIndex(k, {column},
                                   k.kind == ConstraintKind::PrimaryKey ? "PrimaryKey" : column));
    }
}

// A column name the table does not have, for the column being changed to
// wait under while its values move into the new one.
std::string parkingName(const jet::TableDef& def, const std::string& column) {
    std::string name = column + "_tmpx";
    for (int n = 1; def.findColumn(name) != nullptr; ++n)
        name = column + "_tmpx" + std::to_string(n);
    return name;
}

// The column keeps its place; its values are converted as an UPDATE
// converts them, and one that does not convert refuses the whole change.
void alterColumn(Database& db, const AlterTableStatement& s) {
    const std::shared_ptr<const jet::TableDef> def = db.table(s.table);
    const std::string table = def->name;
    jet::ColumnSpec spec = columnSpec(s.column);
    if (const jet::ColumnDef* old = def->findColumn(s.column.name)) spec.name = old->name;
    SchemaEditor(db).changeColumn(
        table, s.column.name, spec, parkingName(*def, s.column.name),
        [&](std::string_view from, std::string_view to) {
            executeAction(db, "UPDATE [" + table + "] SET [" + std::string(to) + "]=[" +
                                  std::string(from) + "]");
        });
    applyColumnConstraints(db, table, spec.name, s.column.constraints);
}

void alterTable(Database& db, const AlterTableStatement& s) {
    SchemaEditor schema(db);
    switch (s.action) {
        case AlterAction::AddColumn: {
            schema.addColumn(s.table, columnSpec(s.column));
            applyColumnConstraints(db, s.table, s.column.name, s.column.constraints);
            return;
        }
        case AlterAction::DropColumn:
            schema.dropColumn(s.table, s.name);
            return;
        case AlterAction::AddConstraint:
            if (s.constraint.kind == ConstraintKind::ForeignKey) {
                schema.createRelation(relationOf(db, s.constraint, s.table, s.constraint.columns));
                return;
            }
            schema.createIndex(s.table,
                               constraintIndex(s.constraint, s.constraint.columns,
                                               s.constraint.kind == ConstraintKind::PrimaryKey
                                                   ? "PrimaryKey"
                                                   : "Index"));
            return;
        case AlterAction::DropConstraint:
            // A foreign key's constraint is a relationship of the table.
            for (const Relation& r : db.relations())
                if (sameName(r.name, s.name) && sameName(r.foreignTable, s.table)) {
                    schema.dropRelation(r.name);
                    return;
                }
            schema.dropIndex(s.table, s.name);
            return;
        case AlterAction::AlterColumn:
            alterColumn(db, s);
            return;
    }
}

void createIndex(Database& db, const CreateIndexStatement& s) {
    jet::IndexSpec index;
    index.name = s.name;
    for (const IndexColumn& c : s.columns) index.columns.emplace_back(c.name, !c.descending);
    index.unique = s.unique;
    index.primary = s.option == IndexOption::Primary;
    index.required = s.option == IndexOption::DisallowNull;
    index.ignoreNulls = s.option == IndexOption::IgnoreNull;
    SchemaEditor(db).createIndex(s.table, index);
}

}  // namespace

namespace {

void executeSchemaChange(Database& db, const Statement& statement) {
    if (const auto* s = std::get_if<CreateTableStatement>(&statement.body)) return createTable(db, *s);
    if (const auto* s = std::get_if<AlterTableStatement>(&statement.body)) return alterTable(db, *s);
    if (const auto* s = std::get_if<DropTableStatement>(&statement.body))
        return SchemaEditor(db).dropTable(s->table);
    if (const auto* s = std::get_if<CreateIndexStatement>(&statement.body)) return createIndex(db, *s);
    if (const auto* s = std::get_if<DropIndexStatement>(&statement.body))
        return SchemaEditor(db).dropIndex(s->table, s->name);
    throw Error(ErrorCode::InvalidArgument, "the statement does not change the design of the database");
}

}  // namespace

// A statement that takes several steps (a column and the index of its
// constraint, a column made anew) is one change: all of it or nothing.
void executeSchemaStatement(Database& db, const Statement& statement) {
    SchemaEditor(db).inTransaction([&] { executeSchemaChange(db, statement); });
}

}  // namespace jet::sql
