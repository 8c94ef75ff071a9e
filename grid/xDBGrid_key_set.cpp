#include "grid/xDBGrid_key_set.h"

#include <stdexcept>

size_t TxKeySet::hashOf(quint64 key) {
    // A 64-bit mixer: neighbouring row ids land far apart.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return size_t(key);
}

size_t TxKeySet::slotOf(quint64 key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hashOf(key) & mask;
    while (slots_[i] != kEmpty && slots_[i] != key) i = (i + 1) & mask;
    return i;
}

bool TxKeySet::Contains(quint64 key) const {
    if (count_ == 0 || key == kEmpty) return false;
    return slots_[slotOf(key)] == key;
}

bool TxKeySet::Insert(quint64 key) {
    if (key == kEmpty) throw std::invalid_argument("This record key cannot be stored.");
    // At most half full, so probes stay short.
    if ((count_ + 1) * 2 > slots_.size()) rehash(std::max<size_t>(16, slots_.size() * 2));
    const size_t i = slotOf(key);
    if (slots_[i] == key) return false;
    slots_[i] = key;
    ++count_;
    return true;
}

bool TxKeySet::Erase(quint64 key) {
    if (count_ == 0 || key == kEmpty) return false;
    const size_t mask = slots_.size() - 1;
    size_t i = slotOf(key);
    if (slots_[i] != key) return false;
    // Entries after the hole that could have been stored in it move back,
    // so that every entry stays reachable from its home slot.
    for (size_t j = (i + 1) & mask; slots_[j] != kEmpty; j = (j + 1) & mask) {
        const size_t home = hashOf(slots_[j]) & mask;
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = kEmpty;
    --count_;
    return true;
}

void TxKeySet::Clear() {
    slots_.clear();
    count_ = 0;
}

void TxKeySet::Reserve(size_t count) {
    size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
}

void TxKeySet::rehash(size_t slots) {
    std::vector<quint64> old = std::move(slots_);
    slots_.assign(slots, kEmpty);
    for (quint64 key : old) {
        if (key != kEmpty) slots_[slotOf(key)] = key;
    }
}
