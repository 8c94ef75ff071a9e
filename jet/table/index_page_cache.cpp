#include "jet/table/index_page_cache.h"

#include <algorithm>

namespace jet {

std::shared_ptr<const IndexPage> IndexPageCache::find(uint32_t number,
                                                      std::span<const uint8_t> bytes) const {
    const auto found = pages_.find(number);
    if (found == pages_.end()) return nullptr;
    const PageBytes& kept = found->second.bytes;
    if (!std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end())) return nullptr;
    return found->second.page;
}

void IndexPageCache::keep(uint32_t number, PageBytes bytes, std::shared_ptr<IndexPage> page) {
    if (pages_.size() >= kMaxPages && !pages_.count(number)) pages_.clear();
    pages_[number] = Kept{std::move(bytes), std::move(page)};
}

std::optional<IndexPage> IndexPageCache::takeOver(uint32_t number,
                                                  const std::shared_ptr<const IndexPage>& page) {
    const auto found = pages_.find(number);
    if (found == pages_.end() || found->second.page != page || found->second.page.use_count() != 2)
        return std::nullopt;
    IndexPage out = std::move(*found->second.page);
    pages_.erase(found);
    return out;
}

}  // namespace jet
