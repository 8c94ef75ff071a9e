// TxBookmarkList: the records a multi-select grid has selected. Each record
// is kept by its record key (TCustomQueryUDB::RecordKey), a number that
// lasts as the record's bookmark does, so a selection of a million records
// is a flat hash set of numbers: testing a record is constant time,
// selecting all records is one pass.
//
// What callers rely on:
// - Keys whose record is gone or filtered out stay until Refresh drops
//   them; counts then tell what is still shown.
// - Positions are 0-based view positions of the grid's query.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

#include "grid/xDBGrid_key_set.h"

class TCustomQueryUDB;

class TxBookmarkList {
public:
    bool Contains(quint64 key) const { return keys_.Contains(key); }
    // Whether the record at `position` of `query` is selected; false on any
    // error (a closed query, a position outside the view).
    bool ContainsPosition(const TCustomQueryUDB& query, size_t position) const;
    void Insert(quint64 key) { keys_.Insert(key); }
    void Remove(quint64 key) { keys_.Erase(key); }
    // Inserts the key when it is missing, else removes it; true when the
    // record is selected afterwards.
    bool Toggle(quint64 key);
    void Clear() { keys_.Clear(); }
    size_t Count() const { return keys_.Size(); }
    bool IsEmpty() const { return keys_.IsEmpty(); }
    void Reserve(size_t count) { keys_.Reserve(count); }

    // Drops the keys whose records `query` no longer shows (deleted or
    // filtered out); true when something was dropped.
    bool Refresh(const TCustomQueryUDB& query);
    // The positions of the selected records that `query` shows, in view
    // order.
    std::vector<size_t> Positions(const TCustomQueryUDB& query) const;

private:
    TxKeySet keys_;
};
