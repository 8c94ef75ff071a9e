// Field role lists: password masks, link cells, colour pick lists, memo
// fields shown as pictures, and the lists kept with the grid's settings.
#include <QComboBox>
#include <QTemporaryDir>
#include <QUrl>

#include "grid/xDBGrid_settings.h"
#include "grid_test_support.h"
#include "settings/settings_file.h"

using namespace grid_test;

namespace {

TEST(FieldRoles, PasswordsShowTheirMaskAndNotesCanBePictures) {
    GridOnTable t({{"Id", Long}, {"Secret", Text}, {"Pin", Text}, {"Notes", Memo}},
                  {{I(1), T("hunter2"), T("1234"), T("x")}, {I(2), N(), T(""), N()}});
    TxDBGridModel& model = *t.grid.gridModel();
    model.FieldsAsPassword = {"Secret=####", "pin"};
    const auto shown = [&](int row, int column) {
        return model.index(row, column).data(Qt::DisplayRole).toString();
    };
    EXPECT_EQ(shown(0, 1), "####");
    EXPECT_EQ(shown(0, 2), "***");
    EXPECT_EQ(shown(1, 1), "");  // nothing to hide
    EXPECT_EQ(shown(0, 0), "1");
    EXPECT_EQ(model.cellKind(3), TxDBGridModel::ckMemo);
    model.FieldsAsGraphics = {"Notes"};
    EXPECT_EQ(model.cellKind(3), TxDBGridModel::ckPicture);
}

TEST(FieldRoles, AClickOnALinkCellFollowsIt) {
    GridOnTable t({{"Id", Long}, {"Site", Text}, {"Mail", Text}, {"Code", Text}},
                  {{I(1), T("example.org"), T("ann@example.org"), T("A-7")},
                   {I(2), T("http://already.example"), N(), T("B-8")}});
    TxDBGrid& grid = t.grid;
    grid.FieldsAsLink = {"Site=http://", "Mail=mailto:", "Code=app:"};
    EXPECT_EQ(grid.Fields_GetLinkType("site"), TxDBGrid::ltHTTP);
    EXPECT_EQ(grid.Fields_GetLinkType("Mail"), TxDBGrid::ltMailTo);
    EXPECT_EQ(grid.Fields_GetLinkType("Code"), TxDBGrid::ltUserDefined);
    EXPECT_EQ(grid.Fields_GetLinkType("Id"), TxDBGrid::ltNone);
    QStringList opened;
    QList<int> userLinks;
    grid.openLink = [&](const QUrl& address) { opened << address.toString(); };
    grid.OnLinkClick = [&](int column) { userLinks << column; };
    const auto click = [&](int row, int column) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.gridModel()->index(row, column)).center());
    };
    click(0, 1);
    click(1, 1);
    click(0, 2);
    click(1, 2);  // empty: nothing to follow
    click(0, 3);
    click(0, 0);  // not a link
    EXPECT_EQ(opened, QStringList({"http://example.org", "http://already.example",
                                   "mailto:ann@example.org"}));
    EXPECT_EQ(userLinks, QList<int>({3}));
}

TEST(FieldRoles, AColourColumnPicksANamedColour) {
    GridOnTable t({{"Id", Long}, {"Colour", Text}}, {{I(1), T("red")}});
    TxDBGrid& grid = t.grid;
    grid.FieldsAsColor = {"Colour"};
    const QStringList names = grid.ColumnPickList(1);
    EXPECT_TRUE(names.contains("red"));
    EXPECT_TRUE(names.contains("navy"));
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid.indexWidget(grid.currentIndex()));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "red");
    EXPECT_FALSE(combo->itemIcon(combo->currentIndex()).isNull());
}

TEST(FieldRoles, TheListsAreKeptWithTheGridsSettings) {
    QTemporaryDir dir;
    SettingsFile file(dir.filePath("t.ini"));
    TGridStoreOptions options;
    options.StoreDesignSetting = true;
    {
        GridOnTable t({{"Id", Long}}, {{I(1)}});
        t.grid.FieldsAsColor = {"A"};
        t.grid.FieldsAsLink = {"B=http://"};
        t.grid.gridModel()->FieldsAsPassword = {"C=*"};
        t.grid.gridModel()->FieldsAsGraphics = {"D"};
        SaveGridSettings(t.grid, file, "Grid", options);
    }
    EXPECT_TRUE(file.sectionExists("GridFieldsFieldsAsLink"));
    GridOnTable t({{"Id", Long}}, {{I(1)}});
    ReadGridSettings(t.grid, file, "Grid", options);
    EXPECT_EQ(t.grid.FieldsAsColor, QStringList({"A"}));
    EXPECT_EQ(t.grid.FieldsAsLink, QStringList({"B=http://"}));
    EXPECT_EQ(t.grid.gridModel()->FieldsAsPassword, QStringList({"C=*"}));
    EXPECT_EQ(t.grid.gridModel()->FieldsAsGraphics, QStringList({"D"}));
}

}  // namespace
