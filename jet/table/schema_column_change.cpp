// A column made anew with another type or size in its own place, and the
// step that keeps the place: a column replaced by a newer one.
//
// A table's field order is the order of its column numbers, and a row
// finds a column's null-mask bit by its number while the column's bytes
// are found by its fixed offset or variable slot. So the successor keeps
// its offset and slot and only changes its number to the dropped one's:
// in every row the successor's bit is copied to the dropped column's bit.
// Rows keep their size and place, hence their ids, index entries and long
// values.
#include <algorithm>
#include <optional>
#include <span>

#include "jet/error.h"
#include "jet/file/page_store.h"
#include "jet/format/data_page.h"
#include "jet/format/row_codec.h"
#include "jet/format/usage_map.h"
#include "jet/table/schema_editor.h"
#include "jet/table/schema_editor_internal.h"
#include "jet/util/bytes.h"
#include "jet/util/names.h"
#include "jet/write/table_def_writer.h"

namespace jet {
namespace {

// In a stored row: the null-mask bit of column `to` becomes that of column
// `from`, or clear (null) when the row was written before `from` existed.
// A row written before `to` existed has no bit for it and stays as it is:
// both columns read as null there.
void moveNullMaskBit(std::span<uint8_t> row, JetVersion v, uint16_t from, uint16_t to) {
    const NullMaskPlace place = nullMaskPlace(Bytes(row), v);
    const uint16_t count = place.columnCount;
    if (to >= count) return;
    uint8_t* mask = row.data() + place.offset;
    const bool set = from < count && ((mask[from / 8] >> (from % 8)) & 1);
    const uint8_t bit = static_cast<uint8_t>(1u << (to % 8));
    mask[to / 8] = static_cast<uint8_t>(set ? (mask[to / 8] | bit) : (mask[to / 8] & ~bit));
}

// Applies moveNullMaskBit to every live row of the table `def`: rows on
// their own slot first, then the rows overflow pointers lead to.
void moveNullMaskBitInRows(PageStore& store, JetVersion v, const TableDef& def, uint16_t from,
                           uint16_t to) {
    std::vector<RowPointer> moved;
    for (uint32_t pageNo : readUsageMap(store, v, def.usageMapPointer)) {
        if (pageNo == 0 || pageNo >= store.pageCount()) continue;
        {
            // Usage maps may name pages since given to other tables.
            Bytes p(*store.page(pageNo));
            if (p[0] != kPageData || dataPageOwner(p) != def.tdefPage) continue;
        }
        std::shared_ptr<Page> page = store.writablePage(pageNo);
        const uint16_t count = dataPageRowCount(Bytes(*page), v);
        for (uint16_t r = 0; r < count; ++r) {
            const RowSlot slot = dataPageRow(Bytes(*page), v, r);
            if (slot.deleted) continue;
            if (slot.overflow) {
                moved.push_back(RowPointer::fromPacked(
                    readU32(Bytes(*page), slot.start, "an overflow pointer")));
                continue;
            }
            moveNullMaskBit(std::span<uint8_t>(page->data() + slot.start, slot.end - slot.start),
                            v, from, to);
        }
    }
    for (const RowPointer& at : moved) {
        if (at.page == 0 || at.page >= store.pageCount())
            throwCorrupt("an overflow row points past the end of the file");
        std::shared_ptr<Page> page = store.writablePage(at.page);
        if ((*page)[0] != kPageData)
            throwCorrupt("an overflow row points at a page that holds no data");
        const RowSlot slot = dataPageRow(Bytes(*page), v, at.row);
        if (slot.overflow && !slot.deleted)
            throwCorrupt("an overflow row points at another overflow row");
        moveNullMaskBit(std::span<uint8_t>(page->data() + slot.start, slot.end - slot.start), v,
                        from, to);
    }
}

// The indexes of `def` over column `column` (a relationship's excepted:
// a column of a relationship is not changed), as specs to make them again.
std::vector<IndexSpec> indexesOver(const TableDef& def, std::string_view column) {
    std::vector<IndexSpec> out;
    for (const IndexDef& ix : def.indexes) {
        if (ix.isForeignKey() || (!ix.name.empty() && ix.name.front() == '.')) continue;
        const RealIndexDef& real = def.realIndexOf(ix);
        IndexSpec spec;
        spec.name = ix.name;
        bool uses = false;
        for (const IndexColumn& ic : real.columns) {
            const ColumnDef* c = def.columnByNumber(ic.columnNumber);
            if (!c) continue;
            uses = uses || sameName(c->name, column);
            spec.columns.emplace_back(c->name, ic.ascending);
        }
        if (!uses) continue;
        spec.primary = ix.isPrimaryKey();
        spec.unique = (real.flags & kIndexUnique) != 0;
        spec.required = (real.flags & kIndexRequired) != 0;
        spec.ignoreNulls = (real.flags & kIndexIgnoreNulls) != 0;
        out.push_back(std::move(spec));
    }
    return out;
}

}  // namespace

void SchemaEditor::changeColumn(std::string_view table, std::string_view column,
                                const ColumnSpec& spec, std::string_view parkedName,
                                const CopyValues& copyValues) {
    const std::shared_ptr<const TableDef> def = db_.table(table);
    const ColumnDef& old = def->columns[schema::columnIndexOrThrow(*def, column)];
    if (const std::optional<Relation> r = schema::relationUsing(db_, *def, old))
        throw Error(ErrorCode::Constraint,
                    "The field '" + old.name + "' is part of the relationship '" + r->name +
                        "'. Delete the relationship before you change the field.");
    const std::string tableName = def->name;
    const std::string oldName = old.name;
    std::vector<IndexSpec> indexes = indexesOver(*def, oldName);

    inTransaction([&] {
        for (const IndexSpec& ix : indexes) dropIndex(tableName, ix.name);
        renameColumn(tableName, oldName, parkedName);
        addColumn(tableName, spec);
        copyValues(parkedName, spec.name);
        replaceColumn(tableName, parkedName, spec.name);
        for (IndexSpec& ix : indexes) {
            for (auto& c : ix.columns)
                if (sameName(c.first, oldName)) c.first = spec.name;
            createIndex(tableName, ix);
        }
    });
}

void SchemaEditor::replaceColumn(std::string_view table, std::string_view dropped,
                                 std::string_view successor) {
    const JetVersion v = db_.version();
    TableDef def = schema::storedDefinition(db_, table);
    const size_t goneAt = schema::columnIndexOrThrow(def, dropped);
    const size_t nextAt = schema::columnIndexOrThrow(def, successor);
    const ColumnDef gone = def.columns[goneAt];
    const uint16_t newNumber = gone.number;
    const uint16_t oldNumber = def.columns[nextAt].number;
    if (goneAt == nextAt || oldNumber < newNumber)
        throw Error(ErrorCode::InvalidArgument,
                    "field '" + std::string(successor) + "' of table '" + def.name +
                        "' cannot take the place of field '" + gone.name +
                        "': it must be a field added after it");
    schema::refuseDroppingUsedColumn(db_, def, gone);

    // The successor takes the dropped column's number and its entry in the
    // stored definition order; the dropped column's long-value maps (its
    // old rows' values stay until the file is compacted) take the
    // successor's former number, so every page keeps an owner.
    def.columns[nextAt].number = newNumber;
    def.columns.erase(def.columns.begin() + static_cast<std::ptrdiff_t>(goneAt));
    std::stable_sort(def.columns.begin(), def.columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return a.number < b.number; });
    std::erase(def.definitionOrder, oldNumber);  // the dropped one's entry is the successor's now
    for (RealIndexDef& real : def.realIndexes)
        for (IndexColumn& ic : real.columns)
            if (ic.columnNumber == oldNumber) ic.columnNumber = newNumber;
    for (LongValueMaps& lv : def.longValueMaps) {
        if (lv.columnNumber == newNumber)
            lv.columnNumber = oldNumber;
        else if (lv.columnNumber == oldNumber)
            lv.columnNumber = newNumber;
    }

    const std::optional<PropertyBlob> properties =
        schema::propertiesWithoutColumn(db_, def.tdefPage, gone.name);
    (void)encodeTableDef(def, v, db_.codePage());

    inTransaction([&] {
        PageAllocator allocator(db_);
        moveNullMaskBitInRows(db_.pages(), v, def, oldNumber, newNumber);
        schema::replaceDefinition(db_, allocator, def);
        if (properties) schema::storeTableProperties(db_, def.tdefPage, *properties);
    });
}

}  // namespace jet
