#include "jet/table/index_page_cache.h"

#include <algorithm>

namespace jet {
namespace {

// What a kept page takes: its bytes, its entries and their keys.
size_t costOf(const PageBytes& bytes, const IndexPage& page) {
    size_t cost = bytes.capacity() + sizeof(IndexPage) + page.entries.capacity() * sizeof(IndexEntry);
    for (const IndexEntry& e : page.entries) cost += e.key.capacity();
    return cost;
}

}  // namespace

std::shared_ptr<const IndexPage> IndexPageCache::find(uint32_t number,
                                                      std::span<const uint8_t> bytes) {
    const auto found = pages_.find(number);
    if (found == pages_.end()) return nullptr;
    const PageBytes& kept = found->second.bytes;
    if (!std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end())) return nullptr;
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.page;
}

void IndexPageCache::keep(uint32_t number, PageBytes bytes, std::shared_ptr<IndexPage> page) {
    if (const auto old = pages_.find(number); old != pages_.end()) forget(old);
    const size_t cost = costOf(bytes, *page);
    // The pages used longest ago make room; a page larger than the whole
    // bound is not kept.
    while (!uses_.empty() && used_ + cost > budget_) forget(pages_.find(uses_.back()));
    if (cost > budget_) return;
    uses_.push_front(number);
    pages_.emplace(number, Kept{std::move(bytes), std::move(page), cost, uses_.begin()});
    used_ += cost;
}

std::optional<IndexPage> IndexPageCache::takeOver(uint32_t number,
                                                  const std::shared_ptr<const IndexPage>& page) {
    const auto found = pages_.find(number);
    if (found == pages_.end() || found->second.page != page || found->second.page.use_count() != 2)
        return std::nullopt;
    IndexPage out = std::move(*found->second.page);
    forget(found);
    return out;
}

void IndexPageCache::forget(std::unordered_map<uint32_t, Kept>::iterator it) {
    used_ -= it->second.cost;
    uses_.erase(it->second.use);
    pages_.erase(it);
}

}  // namespace jet
