// A row added to or replaced on a data page where it lies gives the same
// page as taking the page apart, changing the row and putting it together
// again; on the data pages Access wrote, in every version, for rows that fit
// and rows that do not.
#include "jet/format/data_page_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/format/data_page.h"
#include "jet/format/page_types.h"
#include "support/fixtures.h"

namespace jet {
namespace {

class RowInPlaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RowInPlaceTest, AddingARowGivesThePageRebuildingItGives) {
    auto db = Database::open(testing_support::fixture(GetParam()));
    const JetVersion v = db->version();
    size_t pagesSeen = 0, added = 0, refused = 0;
    for (uint32_t n = 1; n < db->pages().pageCount(); ++n) {
        const PageRef stored = db->pages().page(n);
        if ((*stored)[0] != kPageData) continue;
        ++pagesSeen;
        // A small row, one as large as the page can hold, and one a byte too
        // large for it; flags are kept as given.
        const DataPageRows rows = DataPageRows::parse(Bytes(*stored), v);
        const size_t room = rows.freeSpace() >= 2 ? rows.freeSpace() - 2 : 0;
        for (size_t size : {size_t{7}, room, room + 1}) {
            if (size == 0) continue;
            std::vector<uint8_t> row(size);
            for (size_t i = 0; i < size; ++i) row[i] = static_cast<uint8_t>(i * 31 + n);
            const uint16_t flags = size == 7 ? kRowDeletedFlag : 0;

            DataPageRows expected = rows;
            const bool fits = expected.fitsNewRow(size);
            EXPECT_EQ(fitsNewRowInPlace(Bytes(*stored), v, size), fits) << "page " << n;

            Page page = *stored;
            const std::optional<uint8_t> at = addRowInPlace(page, v, row, flags);
            ASSERT_EQ(at.has_value(), fits) << "page " << n << ", " << size << " bytes";
            if (!fits) {
                EXPECT_EQ(page, *stored) << "a refused row changed page " << n;
                ++refused;
                continue;
            }
            EXPECT_EQ(*at, expected.add(row, flags));
            EXPECT_EQ(page, expected.encode()) << "page " << n << ", " << size << " bytes";
            ++added;
        }
    }
    EXPECT_GT(pagesSeen, 0u);
    EXPECT_GT(added, 0u);
    EXPECT_GT(refused, 0u);
}

TEST_P(RowInPlaceTest, ReplacingARowGivesThePageRebuildingItGives) {
    auto db = Database::open(testing_support::fixture(GetParam()));
    const JetVersion v = db->version();
    size_t replaced = 0, refused = 0;
    for (uint32_t n = 1; n < db->pages().pageCount(); ++n) {
        const PageRef stored = db->pages().page(n);
        if ((*stored)[0] != kPageData) continue;
        const DataPageRows rows = DataPageRows::parse(Bytes(*stored), v);
        // The first, a middle and the last row: emptied and flagged deleted
        // (as a delete does), shorter, longer, and longer than the page holds.
        const size_t count = rows.rows().size();
        for (size_t r : {size_t{0}, count / 2, count - 1}) {
            if (r >= count) continue;
            const size_t old = rows.rows()[r].bytes.size();
            const size_t sizes[] = {0, old > 0 ? old - 1 : 0, old + 5, old + rows.freeSpace() + 1};
            for (size_t size : sizes) {
                std::vector<uint8_t> bytes(size, static_cast<uint8_t>(n + r));
                const std::optional<uint16_t> flags =
                    size == 0 ? std::optional<uint16_t>(kRowDeletedFlag) : std::nullopt;
                DataPageRows expected = rows;
                const bool fits = expected.fitsReplacement(static_cast<uint16_t>(r), size);
                Page page = *stored;
                ASSERT_EQ(replaceRowInPlace(page, v, static_cast<uint16_t>(r), bytes, flags), fits)
                    << "page " << n << ", row " << r << ", " << size << " bytes";
                if (!fits) {
                    EXPECT_EQ(page, *stored) << "a refused row changed page " << n;
                    ++refused;
                    continue;
                }
                StoredRow& row = expected.rows()[r];
                row.bytes = bytes;
                if (flags) row.flags = *flags;
                EXPECT_EQ(page, expected.encode()) << "page " << n << ", row " << r << ", " << size;
                ++replaced;
            }
        }
    }
    EXPECT_GT(replaced, 0u);
    EXPECT_GT(refused, 0u);
}

INSTANTIATE_TEST_SUITE_P(AccessFiles, RowInPlaceTest,
                         ::testing::Values("V1997/testIndexCodesV1997.mdb",
                                           "V2000/overflowTestV2000.mdb",
                                           "V2010/indexTestV2010.accdb"));

TEST(AddRowInPlace, RefusesAPageWhoseRowsLeaveIt) {
    DataPageRows rows = DataPageRows::empty(JetVersion::Jet4, 42, 4096);
    rows.add(std::vector<uint8_t>(10, 1));
    Page page = rows.encode();
    // The one row's offset points past the page's end.
    page[rowTableOffset(JetVersion::Jet4)] = 0xff;
    page[rowTableOffset(JetVersion::Jet4) + 1] = 0x1f;
    const std::vector<uint8_t> row(5, 2);
    EXPECT_THROW(addRowInPlace(page, JetVersion::Jet4, row, 0), Error);
    EXPECT_THROW(fitsNewRowInPlace(Bytes(page), JetVersion::Jet4, 5), Error);
    EXPECT_THROW(replaceRowInPlace(page, JetVersion::Jet4, 0, row), Error);
}

}  // namespace
}  // namespace jet
