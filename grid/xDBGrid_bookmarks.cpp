#include "grid/xDBGrid_bookmarks.h"

#include <algorithm>
#include <exception>

#include "db/xDBComponents_UDB_query.h"

bool TxBookmarkList::ContainsPosition(const TCustomQueryUDB& query, size_t position) const {
    if (keys_.empty()) return false;
    try {
        return Contains(query.RecordKey(position));
    } catch (const std::exception&) {
        return false;
    }
}

bool TxBookmarkList::Toggle(quint64 key) {
    if (keys_.erase(key) > 0) return false;
    keys_.insert(key);
    return true;
}

bool TxBookmarkList::Refresh(const TCustomQueryUDB& query) {
    const size_t before = keys_.size();
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (query.PositionOfRecordKey(*it))
            ++it;
        else
            it = keys_.erase(it);
    }
    return keys_.size() != before;
}

std::vector<size_t> TxBookmarkList::Positions(const TCustomQueryUDB& query) const {
    std::vector<size_t> positions;
    positions.reserve(keys_.size());
    for (quint64 key : keys_) {
        if (const std::optional<size_t> at = query.PositionOfRecordKey(key))
            positions.push_back(*at);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}
