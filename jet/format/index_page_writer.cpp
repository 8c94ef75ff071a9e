#include "jet/format/index_page_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "jet/error.h"
#include "jet/format/index_page_layout.h"
#include "jet/format/page_types.h"
#include "jet/util/bytes.h"

namespace jet {
namespace {

constexpr size_t kRowPointerSize = kIndexRowPointerSize;
constexpr size_t kChildPointerSize = kIndexChildPointerSize;
constexpr uint32_t kMaxDataPage = 0xffffff;

const IndexPageLayout& layoutOf(JetVersion v) {
    return indexPageLayout(isJet3(v));
}

void putU16(std::span<uint8_t> page, size_t at, size_t v) {
    page[at] = static_cast<uint8_t>(v);
    page[at + 1] = static_cast<uint8_t>(v >> 8);
}

void putU32(std::span<uint8_t> page, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) page[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t sharedLength(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

[[noreturn]] void throwInvalid(const std::string& what) {
    throw Error(ErrorCode::InvalidArgument, what);
}

void checkEntry(const IndexEntry& entry) {
    if (entry.key.empty()) throwInvalid("An index entry needs at least one key byte");
    if (entry.dataPage > kMaxDataPage) {
        throwInvalid("Data page " + std::to_string(entry.dataPage) +
                     " does not fit an index entry's row pointer");
    }
}

// The bytes the entries take uncompressed, after checking each of them (and,
// unless the caller keeps them so, that they ascend).
size_t checkedTotalSize(const IndexPage& page, EntryOrder order) {
    size_t total = 0;
    for (size_t i = 0; i < page.entries.size(); ++i) {
        const IndexEntry& entry = page.entries[i];
        checkEntry(entry);
        if (order == EntryOrder::Check && i > 0 && !indexEntryLess(page.entries[i - 1], entry)) {
            throwInvalid("The entries of an index page must ascend strictly (entry " +
                         std::to_string(i) + ")");
        }
        total += indexEntrySize(entry, page.leaf);
    }
    return total;
}

// An entry's bytes after its key: data page (3 bytes big-endian), row, and
// on intermediate pages the child page (4 bytes big-endian).
struct EntryTail {
    uint8_t bytes[kRowPointerSize + kChildPointerSize];
    size_t size;
};

EntryTail tailOf(const IndexEntry& entry, bool leaf) {
    EntryTail tail;
    uint8_t* p = tail.bytes;
    for (size_t i = 3; i-- > 0;) *p++ = static_cast<uint8_t>(entry.dataPage >> (8 * i));
    *p++ = entry.dataRow;
    if (!leaf)
        for (size_t i = 4; i-- > 0;) *p++ = static_cast<uint8_t>(entry.childPage >> (8 * i));
    tail.size = static_cast<size_t>(p - tail.bytes);
    return tail;
}

// Byte `i` of an entry as stored uncompressed.
uint8_t entryByte(const IndexEntry& entry, const EntryTail& tail, size_t i) {
    return i < entry.key.size() ? entry.key[i] : tail.bytes[i - entry.key.size()];
}

// Copies `n` bytes. Keys and row pointers are a few bytes each, and a page
// holds hundreds of them: two overlapping copies of a fixed size compile to
// plain moves, where a call to memcpy would cost more than the copy.
void copyBytes(uint8_t* out, const uint8_t* in, size_t n) {
    if (n >= 4 && n <= 8) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else if (n > 8 && n <= 16) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n > 16) {
        std::memcpy(out, in, n);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = in[i];
    }
}

// Writes the entry's stored bytes from `skip` on at `out`; returns the end.
uint8_t* putEntry(uint8_t* out, const IndexEntry& entry, bool leaf, size_t skip) {
    const EntryTail tail = tailOf(entry, leaf);
    const size_t keySize = entry.key.size();
    if (skip < keySize) {
        copyBytes(out, entry.key.data() + skip, keySize - skip);
        out += keySize - skip;
        skip = keySize;
    }
    const size_t fromTail = skip - keySize;
    copyBytes(out, tail.bytes + fromTail, tail.size - fromTail);
    return out + (tail.size - fromTail);
}

// The longest prefix every entry shares with the first and still leaves each
// later entry at least one byte of its own.
size_t usablePrefix(const IndexPage& page, size_t maxPrefix) {
    if (page.entries.size() < 2) return 0;
    const IndexEntry& first = page.entries[0];
    const EntryTail firstTail = tailOf(first, page.leaf);
    size_t prefix = std::min(indexEntrySize(first, page.leaf), maxPrefix);
    for (size_t i = 1; i < page.entries.size() && prefix > 0; ++i) {
        const IndexEntry& entry = page.entries[i];
        const EntryTail tail = tailOf(entry, page.leaf);
        prefix = std::min(prefix, indexEntrySize(entry, page.leaf) - 1);
        size_t shared = 0;
        while (shared < prefix &&
               entryByte(first, firstTail, shared) == entryByte(entry, tail, shared))
            ++shared;
        prefix = shared;
    }
    return prefix;
}

// The stored size of entries taking `total` bytes uncompressed.
size_t storedSize(const IndexPage& page, size_t total, size_t prefix) {
    const size_t count = page.entries.size();
    return total - (count > 1 ? prefix * (count - 1) : 0);
}

// Writes the entries straight into the page: this runs for every row edit,
// so nothing is built on the way but the page itself.
PageBytes encodeWithPrefix(const IndexPage& page, const IndexPageLayout& layout, size_t total,
                           size_t prefix) {
    const size_t count = page.entries.size();
    const size_t stored = storedSize(page, total, prefix);
    if (stored > layout.capacity()) {
        throwInvalid(std::to_string(count) + " index entries need " + std::to_string(stored) +
                     " bytes, more than the " + std::to_string(layout.capacity()) +
                     " an index page holds");
    }

    PageBytes out(layout.pageSize, 0);
    out[0] = page.leaf ? kPageIndexLeaf : kPageIndexNode;
    out[1] = 0x01;
    putU16(out, 2, layout.capacity() - stored);
    putU32(out, 4, page.tableDefPage);
    putU32(out, layout.prevPage, page.prevPage);
    putU32(out, layout.nextPage, page.nextPage);
    putU32(out, layout.tailPage, page.tailPage);
    if (layout.widePrefix) {
        putU16(out, layout.prefixLength, prefix);
    } else {
        out[layout.prefixLength] = static_cast<uint8_t>(prefix);
    }
    out[layout.nodeFlag] = page.leaf ? 0 : 1;

    uint8_t* const area = out.data() + layout.entriesStart();
    uint8_t* const mask = out.data() + layout.entryMask;
    uint8_t* end = area;
    for (size_t i = 0; i < count; ++i) {
        end = putEntry(end, page.entries[i], page.leaf, i > 0 ? prefix : 0);
        // A set bit marks the end of an entry, counted from the area's start.
        const size_t at = static_cast<size_t>(end - area);
        mask[at / 8] |= static_cast<uint8_t>(1u << (at % 8));
    }
    return out;
}

}  // namespace

size_t indexPageCapacityBytes(JetVersion v) {
    return layoutOf(v).capacity();
}

size_t indexEntrySize(const IndexEntry& entry, bool leaf) {
    return entry.key.size() + kRowPointerSize + (leaf ? 0 : kChildPointerSize);
}

void appendIndexEntryBytes(std::vector<uint8_t>& out, const IndexEntry& entry, bool leaf) {
    const size_t at = out.size();
    out.resize(at + indexEntrySize(entry, leaf));
    putEntry(out.data() + at, entry, leaf, 0);
}

PageBytes encodeIndexPage(const IndexPage& page, JetVersion v, EntryOrder order) {
    const IndexPageLayout& layout = layoutOf(v);
    const size_t total = checkedTotalSize(page, order);
    const size_t prefix = total <= layout.capacity() ? 0 : usablePrefix(page, layout.maxPrefix());
    return encodeWithPrefix(page, layout, total, prefix);
}

std::optional<PageBytes> encodeIndexPageIfItFits(const IndexPage& page, JetVersion v,
                                                 EntryOrder order) {
    const IndexPageLayout& layout = layoutOf(v);
    const size_t total = checkedTotalSize(page, order);
    if (total <= layout.capacity()) return encodeWithPrefix(page, layout, total, 0);
    const size_t prefix = usablePrefix(page, layout.maxPrefix());
    if (storedSize(page, total, prefix) > layout.capacity()) return std::nullopt;
    return encodeWithPrefix(page, layout, total, prefix);
}

PageBytes encodeIndexPage(const IndexPage& page, JetVersion v, size_t prefixLength) {
    const IndexPageLayout& layout = layoutOf(v);
    const size_t total = checkedTotalSize(page, EntryOrder::Check);
    if (prefixLength > usablePrefix(page, layout.maxPrefix())) {
        throwInvalid("The entries of this index page do not share a prefix of " +
                     std::to_string(prefixLength) + " bytes");
    }
    return encodeWithPrefix(page, layout, total, prefixLength);
}

namespace {

// Set bits of a word. Without a popcount instruction in the target,
// std::popcount calls out to a library routine; this is a few operations.
size_t bitsSet(uint64_t w) {
    w = w - ((w >> 1) & 0x5555555555555555ULL);
    w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
    w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<size_t>((w * 0x0101010101010101ULL) >> 56);
}

// The end-of-entry mask of an encoded page as a bit array held in words,
// so that finding an entry's bounds and moving the marks of the entries
// after it take a few word operations instead of a step per entry.
class EndMarks {
public:
    explicit EndMarks(std::span<const uint8_t> mask) : bytes_(std::min(mask.size(), 8 * kWords)) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(words_.data(), mask.data(), bytes_);
        } else {
            for (size_t i = 0; i < bytes_; ++i)
                words_[i / 8] |= static_cast<uint64_t>(mask[i]) << (8 * (i % 8));
        }
    }

    size_t count() const {
        size_t n = 0;
        for (size_t k = 0; k < (bytes_ + 7) / 8; ++k) n += bitsSet(words_[k]);
        return n;
    }
    // The highest mark (where the last entry ends), 0 when there is none.
    size_t last() const {
        for (size_t k = kWords; k-- > 0;)
            if (words_[k] != 0) return 64 * k + 63 - static_cast<size_t>(std::countl_zero(words_[k]));
        return 0;
    }
    // Where entry `k` (from 0) ends; the caller knows there are more marks.
    size_t nth(size_t k) const {
        for (size_t w = 0; w < kWords; ++w) {
            const size_t here = bitsSet(words_[w]);
            if (k >= here) {
                k -= here;
                continue;
            }
            uint64_t bits = words_[w];
            for (; k > 0; --k) bits &= bits - 1;
            return 64 * w + static_cast<size_t>(std::countr_zero(bits));
        }
        return 0;
    }
    void set(size_t at) { words_[at / 64] |= uint64_t{1} << (at % 64); }
    void clear(size_t at) { words_[at / 64] &= ~(uint64_t{1} << (at % 64)); }
    // Moves the marks at `from` and above by `by` bits; those below stay.
    void shift(size_t from, std::ptrdiff_t by) {
        Words high{}, low = words_;
        const size_t fw = from / 64, fb = from % 64;
        for (size_t k = fw; k < kWords; ++k) {
            const uint64_t keep = k == fw ? (fb == 0 ? 0 : (uint64_t{1} << fb) - 1) : 0;
            high[k] = words_[k] & ~keep;
            low[k] = words_[k] & keep;
        }
        const size_t distance = static_cast<size_t>(by < 0 ? -by : by);
        const size_t q = distance / 64, r = distance % 64;
        for (size_t k = 0; k < kWords; ++k) {
            uint64_t moved = 0;
            if (by >= 0) {
                if (k >= q) moved |= high[k - q] << r;
                if (r != 0 && k >= q + 1) moved |= high[k - q - 1] >> (64 - r);
            } else {
                if (k + q < kWords) moved |= high[k + q] >> r;
                if (r != 0 && k + q + 1 < kWords) moved |= high[k + q + 1] << (64 - r);
            }
            words_[k] = low[k] | moved;
        }
    }
    void store(std::span<uint8_t> mask) const {
        const size_t n = std::min(bytes_, mask.size());
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(mask.data(), words_.data(), n);
        } else {
            for (size_t i = 0; i < n; ++i) mask[i] = static_cast<uint8_t>(words_[i / 8] >> (8 * (i % 8)));
        }
    }

private:
    // Enough for the larger mask (453 bytes) and the bits a shift may carry.
    static constexpr size_t kWords = 64;
    using Words = std::array<uint64_t, kWords>;
    Words words_{};
    size_t bytes_;
};

// An encoded page's entry area as the splices below see it.
struct StoredEntries {
    const IndexPageLayout& layout;
    size_t prefix;
    EndMarks marks;
    size_t used;  // where the last entry ends
    std::span<uint8_t> mask(std::span<uint8_t> page) const {
        return page.subspan(layout.entryMask, layout.entryMaskSize);
    }
};

std::optional<StoredEntries> storedEntriesOf(std::span<const uint8_t> page, JetVersion v,
                                             size_t count) {
    const IndexPageLayout& layout = layoutOf(v);
    if (page.size() != layout.pageSize) return std::nullopt;
    const size_t prefix = layout.widePrefix ? readU16(page, layout.prefixLength)
                                            : readU8(page, layout.prefixLength);
    StoredEntries stored{layout, prefix, EndMarks(page.subspan(layout.entryMask, layout.entryMaskSize)), 0};
    stored.used = stored.marks.last();
    // The page must be the one the caller's entries stand for. An entry
    // holds at least one byte, so no entry ends at 0.
    if (stored.marks.count() != count || stored.used > layout.capacity()) return std::nullopt;
    if (count > 0 && stored.marks.nth(0) == 0) return std::nullopt;
    return stored;
}

void putFreeSpace(std::span<uint8_t> page, const IndexPageLayout& layout, size_t used) {
    putU16(page, 2, layout.capacity() - used);
}

}  // namespace

bool insertIndexEntryInPlace(std::span<uint8_t> page, JetVersion v, bool leaf, size_t position,
                             const IndexEntry& entry, size_t countBefore) {
    checkEntry(entry);
    std::optional<StoredEntries> stored = storedEntriesOf(page, v, countBefore);
    if (!stored || position > countBefore) return false;
    const size_t size = indexEntrySize(entry, leaf);
    const size_t prefix = stored->prefix;
    uint8_t* const area = page.data() + stored->layout.entriesStart();
    if (prefix > 0) {
        // A new first entry would be stored whole and every other entry
        // measured against it; an entry not sharing the prefix could not
        // be stored under it.
        if (position == 0 || size - 1 < prefix) return false;
        const EntryTail tail = tailOf(entry, leaf);
        for (size_t i = 0; i < prefix; ++i)
            if (entryByte(entry, tail, i) != area[i]) return false;
    }
    const size_t skip = position > 0 ? prefix : 0;
    const size_t storedSize = size - skip;
    const size_t used = stored->used;
    // A page storing its entries whole takes a prefix when they no longer
    // fit whole; that, and a page that has to split, is the encoder's.
    if (used + storedSize > stored->layout.capacity()) return false;

    const size_t start = position == 0 ? 0 : stored->marks.nth(position - 1);
    std::memmove(area + start + storedSize, area + start, used - start);
    putEntry(area + start, entry, leaf, skip);
    stored->marks.shift(start + 1, static_cast<std::ptrdiff_t>(storedSize));
    stored->marks.set(start + storedSize);
    stored->marks.store(stored->mask(page));
    putFreeSpace(page, stored->layout, used + storedSize);
    return true;
}

bool removeIndexEntryInPlace(std::span<uint8_t> page, JetVersion v, size_t position,
                             size_t countBefore) {
    std::optional<StoredEntries> stored = storedEntriesOf(page, v, countBefore);
    if (!stored || position >= countBefore) return false;
    // A page left with one entry has no prefix: that is the encoder's.
    if (stored->prefix > 0 && countBefore <= 2) return false;
    uint8_t* const area = page.data() + stored->layout.entriesStart();
    const size_t start = position == 0 ? 0 : stored->marks.nth(position - 1);
    const size_t end = stored->marks.nth(position);
    const size_t used = stored->used;
    // When the first entry goes, the next one is stored whole: the shared
    // prefix it lacks is the first entry's opening bytes, which stay.
    const size_t kept = position == 0 ? stored->prefix : 0;
    const size_t gone = end - start - kept;
    std::memmove(area + start + kept, area + end, used - end);
    std::fill(area + used - gone, area + used, uint8_t{0});
    stored->marks.clear(end);
    stored->marks.shift(end + 1, -static_cast<std::ptrdiff_t>(gone));
    stored->marks.store(stored->mask(page));
    putFreeSpace(page, stored->layout, used - gone);
    return true;
}

IndexPageSpace::IndexPageSpace(JetVersion v, bool leaf)
    : capacity_(layoutOf(v).capacity()), leaf_(leaf), maxPrefix_(layoutOf(v).maxPrefix()) {}

size_t IndexPageSpace::storedSize(size_t count, size_t total, size_t prefix) const {
    if (total <= capacity_ || count < 2) return total;
    return total - prefix * (count - 1);
}

bool IndexPageSpace::fitsWith(const IndexEntry& entry) const {
    const size_t size = indexEntrySize(entry, leaf_);
    if (count_ == 0) return size <= capacity_;
    scratch_.clear();
    appendIndexEntryBytes(scratch_, entry, leaf_);
    const size_t prefix = std::min({prefix_, sharedLength(first_, scratch_), scratch_.size() - 1});
    return storedSize(count_ + 1, total_ + size, prefix) <= capacity_;
}

void IndexPageSpace::add(const IndexEntry& entry) {
    scratch_.clear();
    appendIndexEntryBytes(scratch_, entry, leaf_);
    if (count_ == 0) {
        first_ = scratch_;
        prefix_ = std::min(first_.size(), maxPrefix_);
    } else {
        prefix_ = std::min({prefix_, sharedLength(first_, scratch_), scratch_.size() - 1});
    }
    ++count_;
    total_ += scratch_.size();
}

size_t IndexPageSpace::usedBytes() const {
    return storedSize(count_, total_, prefix_);
}

void IndexPageSpace::clear() {
    count_ = 0;
    total_ = 0;
    prefix_ = 0;
    first_.clear();
}

}  // namespace jet
