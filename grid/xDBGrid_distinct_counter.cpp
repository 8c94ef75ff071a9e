#include "grid/xDBGrid_distinct_counter.h"

#include <functional>

namespace {

size_t hashOf(char tag, std::string_view body) {
    return std::hash<std::string_view>{}(body) * 31 + static_cast<unsigned char>(tag);
}

}  // namespace

std::string_view TDistinctCounter::body(size_t entry) const {
    const Entry& e = entries_[entry];
    return std::string_view(bytes_).substr(e.offset + 1, e.length);
}

TDistinctCounter::Added TDistinctCounter::add(char tag, std::string_view key) {
    // At most half the slots in use keeps the probe runs short.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const size_t hash = hashOf(tag, key);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = slots_[slot];
        if (held == 0) {
            entries_.push_back({bytes_.size(), key.size(), hash, 1});
            bytes_ += tag;
            bytes_.append(key);
            slots_[slot] = static_cast<uint32_t>(entries_.size());
            return {entries_.size() - 1, true};
        }
        Entry& e = entries_[held - 1];
        if (e.hash == hash && e.length == key.size() && bytes_[e.offset] == tag &&
            std::string_view(bytes_).substr(e.offset + 1, e.length) == key) {
            ++e.count;
            return {held - 1, false};
        }
    }
}

void TDistinctCounter::grow() {
    std::vector<uint32_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        size_t slot = entries_[i].hash & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(i + 1);
    }
    slots_ = std::move(slots);
}

void TDistinctCounter::clear() {
    bytes_.clear();
    entries_.clear();
    slots_.clear();
}
