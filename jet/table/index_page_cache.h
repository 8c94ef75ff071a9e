// Index pages a table editor has parsed or written, kept with the bytes
// they stand for. A page is handed out again only while the file holds
// exactly those bytes, so a page changed in any other way (another editor
// of the table, a rolled-back transaction, a schema change) is parsed
// anew and never taken stale. Row edits meet the same root and leaf pages
// again and again; this spares parsing them each time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "jet/format/index_page.h"
#include "jet/format/page_types.h"

namespace jet {

class IndexPageCache {
public:
    // The page kept for `number`, when `bytes` are the ones it was kept with.
    std::shared_ptr<const IndexPage> find(uint32_t number, std::span<const uint8_t> bytes) const;
    void keep(uint32_t number, PageBytes bytes, std::shared_ptr<IndexPage> page);
    // The page kept for `number` moved out to be changed, when it is `page`
    // and the caller's `page` is the only other hold on it; the cache then
    // forgets it (the changed page is kept again when it is written).
    std::optional<IndexPage> takeOver(uint32_t number, const std::shared_ptr<const IndexPage>& page);

private:
    struct Kept {
        PageBytes bytes;
        std::shared_ptr<IndexPage> page;  // handed out as const
    };
    // A bound on memory: a few hundred pages cover the upper levels and the
    // leaves a run of edits works on.
    static constexpr size_t kMaxPages = 512;
    std::unordered_map<uint32_t, Kept> pages_;
};

}  // namespace jet
