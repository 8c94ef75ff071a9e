#include "grid/xDBGrid_bookmarks.h"

#include <algorithm>
#include <exception>

#include "db/xDBComponents_UDB_query.h"

bool TxBookmarkList::ContainsPosition(const TCustomQueryUDB& query, size_t position) const {
    if (keys_.IsEmpty()) return false;
    try {
        return Contains(query.RecordKey(position));
    } catch (const std::exception&) {
        return false;
    }
}

bool TxBookmarkList::Toggle(quint64 key) {
    if (keys_.Erase(key)) return false;
    keys_.Insert(key);
    return true;
}

bool TxBookmarkList::Refresh(const TCustomQueryUDB& query) {
    std::vector<quint64> gone;
    keys_.ForEach([&](quint64 key) {
        if (!query.PositionOfRecordKey(key)) gone.push_back(key);
    });
    for (quint64 key : gone) keys_.Erase(key);
    return !gone.empty();
}

std::vector<size_t> TxBookmarkList::Positions(const TCustomQueryUDB& query) const {
    std::vector<size_t> positions;
    positions.reserve(keys_.Size());
    keys_.ForEach([&](quint64 key) {
        if (const std::optional<size_t> at = query.PositionOfRecordKey(key))
            positions.push_back(*at);
    });
    std::sort(positions.begin(), positions.end());
    return positions;
}
