// A definition whose counts are all that changed is written by putting the
// counts where they lie; the bytes must be those encoding the whole
// definition again gives, on the tables Access wrote in every version.
#include "jet/table/table_def_rewrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jet/catalog/database.h"
#include "jet/error.h"
#include "jet/file/page_store.h"
#include "support/fixtures.h"

namespace jet {
namespace {

class CountsRewriteTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CountsRewriteTest, GivesWhatEncodingTheDefinitionGives) {
    testing_support::TempDir dir;
    const auto path = testing_support::copyFixtureTo(
        GetParam(), dir.path() / std::filesystem::path(GetParam()).filename());
    OpenOptions writable;
    writable.writable = true;
    auto db = Database::open(path.string(), writable);
    PageStore& store = db->pages();
    size_t compared = 0;
    for (const CatalogObject* object : db->tables(true)) {
        TableDef def = readTableDef(store, db->version(), object->tdefPage(), db->codePage());
        def.name = object->name;
        try {
            requireFaithfulDefinition(store, db->version(), def, db->codePage());
        } catch (const Error&) {
            continue;  // a definition the engine does not write back
        }
        def.rowCount += 1000;
        def.lastAutoNumber += 77;
        for (RealIndexDef& real : def.realIndexes) real.entryCount += 3;

        auto firstPageAfter = [&](auto&& write) {
            PageTransaction transaction(store);
            write();
            Page bytes = *store.page(def.tdefPage);
            return bytes;  // the transaction rolls back
        };
        bool written = false;
        const Page inPlace =
            firstPageAfter([&] { written = rewriteDefinitionCounts(store, db->version(), def); });
        ASSERT_TRUE(written) << object->name;
        const Page encoded =
            firstPageAfter([&] { rewriteDefinition(store, db->version(), def, db->codePage()); });
        EXPECT_EQ(inPlace, encoded) << object->name;
        const TableDef back = readTableDef(store, db->version(), object->tdefPage(), db->codePage());
        EXPECT_EQ(back.rowCount + 1000, def.rowCount) << "a rolled back change stayed";
        ++compared;
    }
    EXPECT_GT(compared, 2u);
}

INSTANTIATE_TEST_SUITE_P(AccessFiles, CountsRewriteTest,
                         ::testing::Values("V1997/testIndexCodesV1997.mdb",
                                           "V2000/indexTestV2000.mdb",
                                           "V2010/indexTestV2010.accdb"));

}  // namespace
}  // namespace jet
