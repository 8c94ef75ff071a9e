// A set of record keys in one flat table (open addressing, linear probing,
// deletion by shifting the entries that follow back), so that selecting a
// million records is a million cheap stores instead of a million heap
// nodes. Every value but the all-ones key may be stored.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

class TxKeySet {
public:
    bool Contains(quint64 key) const;
    // True when the key was not there.
    bool Insert(quint64 key);
    // True when the key was there.
    bool Erase(quint64 key);
    size_t Size() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    void Clear();
    // Room for `count` keys without growing.
    void Reserve(size_t count);
    template <typename F>
    void ForEach(F&& visit) const {
        for (quint64 key : slots_)
            if (key != kEmpty) visit(key);
    }

private:
    static constexpr quint64 kEmpty = ~quint64(0);
    static size_t hashOf(quint64 key);
    size_t slotOf(quint64 key) const;  // where the key is or would go
    void rehash(size_t slots);

    std::vector<quint64> slots_;
    size_t count_ = 0;
};
