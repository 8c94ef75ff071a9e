// Counts distinct keys without an allocation per key: a key is a tag byte
// and a body of bytes; keys lie one after another in one buffer and an
// open-addressing table holds their places. Counting the distinct values of
// a million records makes a handful of allocations instead of millions.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDistinctCounter {
public:
    struct Added {
        size_t entry;  // the key's entry, numbered from 0 in the order first seen
        bool isNew;
    };
    Added add(char tag, std::string_view body);
    size_t size() const { return entries_.size(); }
    char tag(size_t entry) const { return bytes_[entries_[entry].offset]; }
    std::string_view body(size_t entry) const;
    qint64 count(size_t entry) const { return entries_[entry].count; }
    void clear();

private:
    struct Entry {
        size_t offset;  // of the tag in bytes_
        size_t length;  // of the body
        size_t hash;
        qint64 count;
    };
    void grow();
    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;  // entry + 1, 0 for an empty slot; a power of two long
};
