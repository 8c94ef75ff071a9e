// The data-definition statements of Access SQL run against an open file
// through jet::SchemaEditor (jet/table/schema_editor.h): CREATE TABLE,
// ALTER TABLE ADD COLUMN / ALTER COLUMN / DROP COLUMN / ADD CONSTRAINT /
// DROP CONSTRAINT, DROP TABLE, CREATE [UNIQUE] INDEX ... [WITH PRIMARY |
// DISALLOW NULL | IGNORE NULL], DROP INDEX. Each statement is one
// transaction; refusals are jet::Error in Access's words and leave the file
// as it was. ALTER COLUMN keeps the column's place, converts its values as
// UPDATE does (a value that does not convert refuses the statement) and
// makes the indexes over it again; it is refused for a column of a
// relationship. A FOREIGN KEY constraint (on a column, of the table, or
// added) is an enforced relationship with the index pair Access writes;
// REFERENCES without columns takes the referenced table's primary key, ON
// UPDATE CASCADE and ON DELETE CASCADE / SET NULL its options; DROP
// CONSTRAINT of its name drops it. CHECK, NO INDEX and ON UPDATE SET NULL
// are refused (Unsupported).
#pragma once

#include "jet/catalog/database.h"
#include "jet/sql/parser/ast.h"

namespace jet::sql {

// Throws jet::Error (InvalidArgument) for a statement that is not DDL.
void executeSchemaStatement(Database& db, const Statement& statement);

}  // namespace jet::sql
