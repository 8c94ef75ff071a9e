// Index pages a table editor has parsed or written, kept with the bytes
// they stand for. A page is handed out again only while the file holds
// exactly those bytes, so a page changed in any other way (another editor
// of the table, a rolled-back transaction, a schema change) is parsed
// anew and never taken stale. Row edits meet the same root and leaf pages
// again and again; this spares parsing them each time.
//
// The pages kept are bounded by the memory they take; when a new one
// would pass the bound, those used longest ago go first. Edits in random
// key order touch every leaf of an index in turn: a bound that dropped
// everything at once would have them parse nearly every leaf they meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "jet/format/index_page.h"
#include "jet/format/page_types.h"

namespace jet {

class IndexPageCache {
public:
    explicit IndexPageCache(size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

    // The page kept for `number`, when `bytes` are the ones it was kept with.
    std::shared_ptr<const IndexPage> find(uint32_t number, std::span<const uint8_t> bytes);
    void keep(uint32_t number, PageBytes bytes, std::shared_ptr<IndexPage> page);
    // The page kept for `number` moved out to be changed, when it is `page`
    // and the caller's `page` is the only other hold on it; the cache then
    // forgets it (the changed page is kept again when it is written).
    std::optional<IndexPage> takeOver(uint32_t number, const std::shared_ptr<const IndexPage>& page);

    size_t pages() const { return pages_.size(); }
    // The memory the kept pages take, as the bound counts it.
    size_t bytesKept() const { return used_; }

    // Enough for every leaf of the indexes of a table of a few hundred
    // thousand rows.
    static constexpr size_t kDefaultBudgetBytes = size_t{64} << 20;

private:
    struct Kept {
        PageBytes bytes;
        std::shared_ptr<IndexPage> page;  // handed out as const
        size_t cost = 0;
        std::list<uint32_t>::iterator use;
    };
    void forget(std::unordered_map<uint32_t, Kept>::iterator it);

    size_t budget_;
    size_t used_ = 0;
    std::unordered_map<uint32_t, Kept> pages_;
    std::list<uint32_t> uses_;  // page numbers, the one used last first
};

}  // namespace jet
