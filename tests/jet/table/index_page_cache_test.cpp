// Table editors keep the index pages they parse and write; a kept page is
// used only while the file holds exactly its bytes. Two editors of one
// table that take turns, and a change rolled back under an editor, must
// each find the other's entries: a stale page would drop them, which the
// checker (every index against one rebuilt from the rows) reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "jet/file/page_store.h"
#include "jet/table/index_page_cache.h"
#include "jet/table/table_editor.h"
#include "support/fixtures.h"
#include "table/table_editor_test_support.h"

namespace jet {
namespace {

std::vector<Value> row(int n) {
    return {Value(), Value::text("name " + std::to_string(n)), Value::real(n % 7),
            Value::dateTime(40000 + n), Value(), Value::text("c")};
}

std::string problems(Database& db) {
    const CheckReport report = checkDatabase(db);
    std::string out;
    for (const std::string& p : report.problems) out += p + "\n";
    return out;
}

TEST(IndexPageCache, EditorsOfOneTableTakingTurnsSeeEachOthersEntries) {
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4, JetVersion::Ace14}) {
        SCOPED_TRACE(static_cast<int>(version));
        testing_support::TempDir dir;
        const std::string path = (dir.path() / "t.mdb").string();
        testing_support::writeEmptyTableFile(path, version, testing_support::editorTableSpec());
        OpenOptions writable;
        writable.writable = true;
        auto db = Database::open(path, writable);
        TableEditor first(*db, "T"), second(*db, "T");
        std::vector<RowPointer> ids;
        // Enough rows for leaf splits and a second level in both indexes.
        for (int n = 0; n < 400; ++n) ids.push_back((n % 3 ? first : second).insert(row(n)));
        for (size_t i = 0; i < ids.size(); i += 4) ((i / 4) % 2 ? first : second).remove(ids[i]);
        // A change rolled back under the first editor: the pages it wrote
        // and kept are the file's no longer.
        {
            PageTransaction rolledBack(db->pages());
            for (int n = 400; n < 420; ++n) first.insert(row(n));
        }
        db->forgetTableDef(db->table("T")->tdefPage);
        TableEditor third(*db, "T");
        for (int n = 420; n < 440; ++n) (n % 2 ? first : third).insert(row(n));
        EXPECT_EQ(problems(*db), "");
        EXPECT_EQ(db->table("T")->rowCount, 400u - 100u + 20u);
    }
}

// The bound on memory lets the pages used longest ago go, one at a time:
// a page just found again stays, and what stays is still handed out.
TEST(IndexPageCache, ThePagesUsedLongestAgoMakeRoom) {
    auto page = [](uint8_t fill) {
        auto p = std::make_shared<IndexPage>();
        p->leaf = true;
        p->entries.push_back(IndexEntry{std::vector<uint8_t>(8, fill), 1, 0, 0});
        return p;
    };
    auto bytes = [](uint8_t fill) { return PageBytes(4096, fill); };
    IndexPageCache probe;
    probe.keep(1, bytes(1), page(1));
    const size_t onePage = probe.bytesKept();

    IndexPageCache cache(3 * onePage);
    for (uint8_t n = 1; n <= 3; ++n) cache.keep(n, bytes(n), page(n));
    EXPECT_EQ(cache.pages(), 3u);
    ASSERT_NE(cache.find(1, bytes(1)), nullptr);  // 1 is now the one used last
    cache.keep(4, bytes(4), page(4));              // 2 goes
    EXPECT_EQ(cache.pages(), 3u);
    EXPECT_EQ(cache.find(2, bytes(2)), nullptr);
    EXPECT_NE(cache.find(1, bytes(1)), nullptr);
    EXPECT_NE(cache.find(3, bytes(3)), nullptr);
    EXPECT_NE(cache.find(4, bytes(4)), nullptr);
    // Bytes that are not the kept ones find nothing.
    EXPECT_EQ(cache.find(4, bytes(5)), nullptr);
    // Keeping a page again replaces it without counting it twice.
    cache.keep(4, bytes(6), page(6));
    EXPECT_EQ(cache.bytesKept(), 3 * onePage);
    EXPECT_NE(cache.find(4, bytes(6)), nullptr);
}

}  // namespace
}  // namespace jet
