#include "jet/format/data_page_rows.h"

#include <cstring>
#include <string>

#include "jet/error.h"
#include "jet/format/data_page.h"
#include "jet/format/data_page_builder.h"

namespace jet {

bool StoredRow::deleted() const {
    return (flags & kRowDeletedFlag) != 0;
}

namespace {

// The flags a row's slot carries beside its offset.
constexpr uint16_t kRowFlagBits = kRowDeletedFlag | kRowOverflowFlag;

// Where the free area of a data page lies: from the end of the row table to
// the start of the last row.
struct FreeArea {
    uint16_t rowCount;
    size_t from, to;
    bool fits(size_t size) const {
        return rowCount < DataPageBuilder::kMaxRowsPerPage && size + 2 <= to - from;
    }
};

// Walks the slots of a data page, each checked to lie between the row table
// and the row before it, calling `each(row, slot, start, end)`; returns the
// free area they leave.
template <typename F>
FreeArea walkRows(Bytes page, JetVersion v, F&& each) {
    if (readU8(page, 0, "the page type") != kPageData) throwCorrupt("the page holds no rows");
    const uint16_t count = dataPageRowCount(page, v);
    const size_t table = rowTableOffset(v);
    const size_t headerEnd = table + 2u * count;
    size_t end = page.size();
    for (uint16_t row = 0; row < count; ++row) {
        const uint16_t slot = readU16(page, table + 2u * row, "a row offset");
        const size_t start = slot & kRowOffsetMask;
        if (start < headerEnd || start > end)
            throwCorrupt("row " + std::to_string(row) + " of a data page has impossible bounds");
        each(row, slot, start, end);
        end = start;
    }
    return FreeArea{count, headerEnd, end};
}

FreeArea freeAreaOf(Bytes page, JetVersion v) {
    return walkRows(page, v, [](uint16_t, uint16_t, size_t, size_t) {});
}

}  // namespace

DataPageRows DataPageRows::parse(Bytes page, JetVersion v) {
    DataPageRows out;
    out.version_ = v;
    out.pageSize_ = page.size();
    if (readU8(page, 0, "the page type") != kPageData) throwCorrupt("the page holds no rows");
    out.owner_ = dataPageOwner(page);
    if (!isJet3(v)) {
        Bytes after = subBytes(page, 8, 4, "the data page header");
        std::copy(after.begin(), after.end(), out.afterOwner_.begin());
    }
    walkRows(page, v, [&](uint16_t, uint16_t slot, size_t start, size_t end) {
        StoredRow r;
        r.flags = slot & kRowFlagBits;
        Bytes b = page.subspan(start, end - start);
        r.bytes.assign(b.begin(), b.end());
        out.rows_.push_back(std::move(r));
    });
    return out;
}

DataPageRows DataPageRows::empty(JetVersion v, uint32_t owner, size_t pageSize) {
    DataPageRows out;
    out.version_ = v;
    out.pageSize_ = pageSize;
    out.owner_ = owner;
    return out;
}

size_t DataPageRows::freeSpace() const {
    size_t used = rowTableOffset(version_) + 2u * rows_.size();
    for (const StoredRow& r : rows_) used += r.bytes.size();
    return used < pageSize_ ? pageSize_ - used : 0;
}

bool DataPageRows::fitsNewRow(size_t size) const {
    return rows_.size() < DataPageBuilder::kMaxRowsPerPage && size + 2 <= freeSpace();
}

bool DataPageRows::fitsReplacement(uint16_t row, size_t size) const {
    const size_t old = rows_.at(row).bytes.size();
    return size <= old || size - old <= freeSpace();
}

uint8_t DataPageRows::add(std::vector<uint8_t> bytes, uint16_t flags) {
    if (!fitsNewRow(bytes.size()))
        throw Error(ErrorCode::InvalidArgument, "the row does not fit the data page");
    rows_.push_back(StoredRow{flags, std::move(bytes)});
    return static_cast<uint8_t>(rows_.size() - 1);
}

PageBytes DataPageRows::encode() const {
    size_t used = rowTableOffset(version_) + 2u * rows_.size();
    for (const StoredRow& r : rows_) used += r.bytes.size();
    if (used > pageSize_) throw Error(ErrorCode::InvalidArgument, "the rows overflow the page");
    PageBytes page(pageSize_, 0);
    page[0] = kPageData;
    page[1] = 0x01;
    writeU16(page, 2, static_cast<uint16_t>(pageSize_ - used));
    writeU32(page, 4, owner_);
    if (!isJet3(version_)) std::copy(afterOwner_.begin(), afterOwner_.end(), page.begin() + 8);
    writeU16(page, rowCountOffset(version_), static_cast<uint16_t>(rows_.size()));
    size_t end = pageSize_;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const StoredRow& r = rows_[i];
        const size_t start = end - r.bytes.size();
        std::copy(r.bytes.begin(), r.bytes.end(), page.begin() + static_cast<std::ptrdiff_t>(start));
        writeU16(page, rowTableOffset(version_) + 2u * i, static_cast<uint16_t>(start | r.flags));
        end = start;
    }
    return page;
}

bool fitsNewRowInPlace(Bytes page, JetVersion v, size_t size) {
    return freeAreaOf(page, v).fits(size);
}

std::optional<uint8_t> addRowInPlace(std::span<uint8_t> page, JetVersion v,
                                     std::span<const uint8_t> row, uint16_t flags) {
    const FreeArea area = freeAreaOf(Bytes(page), v);
    if (!area.fits(row.size())) return std::nullopt;
    const size_t start = area.to - row.size();
    const size_t newHeaderEnd = area.from + 2;
    std::copy(row.begin(), row.end(), page.begin() + static_cast<std::ptrdiff_t>(start));
    std::fill(page.begin() + static_cast<std::ptrdiff_t>(newHeaderEnd),
              page.begin() + static_cast<std::ptrdiff_t>(start), uint8_t{0});
    writeU16(page, area.from, static_cast<uint16_t>(start | flags));
    writeU16(page, rowCountOffset(v), static_cast<uint16_t>(area.rowCount + 1));
    writeU16(page, 2, static_cast<uint16_t>(start - newHeaderEnd));
    page[1] = 0x01;
    return static_cast<uint8_t>(area.rowCount);
}

bool replaceRowInPlace(std::span<uint8_t> page, JetVersion v, uint16_t row,
                       std::span<const uint8_t> bytes, std::optional<uint16_t> flags) {
    const FreeArea area = freeAreaOf(Bytes(page), v);
    if (row >= area.rowCount)
        throwCorrupt("a data page has no row " + std::to_string(row));
    // The walk above checked every slot; the row lies between its own
    // offset and the one of the row before it.
    const size_t table = rowTableOffset(v);
    auto slotAt = [&](uint16_t r) { return table + 2u * r; };
    const uint16_t slot = readU16(Bytes(page), slotAt(row));
    const size_t start = slot & kRowOffsetMask;
    const size_t end = row == 0 ? page.size() : readU16(Bytes(page), slotAt(row - 1)) & kRowOffsetMask;
    const size_t old = end - start;
    if (bytes.size() > old && bytes.size() - old > area.to - area.from) return false;

    // The rows after this one lie below it, down to the free area: they
    // move by the change in length, and their slots with them.
    const std::ptrdiff_t grow = static_cast<std::ptrdiff_t>(bytes.size()) - static_cast<std::ptrdiff_t>(old);
    const size_t low = static_cast<size_t>(static_cast<std::ptrdiff_t>(area.to) - grow);
    std::memmove(page.data() + low, page.data() + area.to, start - area.to);
    const size_t newStart = end - bytes.size();
    std::copy(bytes.begin(), bytes.end(), page.begin() + static_cast<std::ptrdiff_t>(newStart));
    const uint16_t kept = flags ? *flags : static_cast<uint16_t>(slot & kRowFlagBits);
    writeU16(page, slotAt(row), static_cast<uint16_t>(newStart | kept));
    for (uint16_t r = static_cast<uint16_t>(row + 1); r < area.rowCount; ++r) {
        const uint16_t other = readU16(Bytes(page), slotAt(r));
        const size_t moved = static_cast<size_t>(static_cast<std::ptrdiff_t>(other & kRowOffsetMask) - grow);
        writeU16(page, slotAt(r), static_cast<uint16_t>(moved | (other & kRowFlagBits)));
    }
    std::fill(page.begin() + static_cast<std::ptrdiff_t>(area.from),
              page.begin() + static_cast<std::ptrdiff_t>(low), uint8_t{0});
    writeU16(page, 2, static_cast<uint16_t>(low - area.from));
    page[1] = 0x01;
    return true;
}

}  // namespace jet
