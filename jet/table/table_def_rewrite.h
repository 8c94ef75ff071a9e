// The definition of a table changed in place: counts, the next auto-number
// and index roots are written back over the definition's own page chain. The
// definition is encoded again whole (jet/write/table_def_writer.h), so it is
// first checked that encoding the stored definition gives back the stored
// bytes: a definition the encoder would not reproduce is refused rather
// than rewritten with something else.
#pragma once

#include <cstdint>
#include <vector>

#include "jet/file/jet_version.h"
#include "jet/format/table_def.h"

namespace jet {

class PageStore;

// Throws jet::Error (Unsupported) naming the table when encoding `stored`
// (as readTableDef gives it) does not reproduce the chain's bytes.
void requireFaithfulDefinition(PageStore& store, JetVersion v, const TableDef& stored,
                               uint16_t codePage);
// Writes `def` over its chain. Its stream must be as long as the stored
// one (only numbers change). Throws jet::Error (InvalidArgument) otherwise.
void rewriteDefinition(PageStore& store, JetVersion v, const TableDef& def, uint16_t codePage);
// The same for a definition whose row count, last auto-number and index
// entry counts are all that changed: those words are written where they
// lie instead of the definition being encoded again. Returns false, having
// written nothing, when they do not all lie on the first page.
bool rewriteDefinitionCounts(PageStore& store, JetVersion v, const TableDef& def);

}  // namespace jet
