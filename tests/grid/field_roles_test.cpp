// Field role lists: password masks, link cells, colour pick lists, memo
// fields shown as pictures, and the lists kept with the grid's settings.
#include <QComboBox>
#include <QTemporaryDir>
#include <QUrl>

#include "grid/xDBGrid_bars.h"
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
        t.grid.FieldsAsDataBar = {"E=0;10;dbtPercent;Red;Custom..."};
        t.grid.FieldsAsHTMLText = {"F"};
        SaveGridSettings(t.grid, file, "Grid", options);
    }
    EXPECT_TRUE(file.sectionExists("GridFieldsFieldsAsLink"));
    GridOnTable t({{"Id", Long}}, {{I(1)}});
    ReadGridSettings(t.grid, file, "Grid", options);
    EXPECT_EQ(t.grid.FieldsAsColor, QStringList({"A"}));
    EXPECT_EQ(t.grid.FieldsAsLink, QStringList({"B=http://"}));
    EXPECT_EQ(t.grid.gridModel()->FieldsAsPassword, QStringList({"C=*"}));
    EXPECT_EQ(t.grid.gridModel()->FieldsAsGraphics, QStringList({"D"}));
    EXPECT_EQ(t.grid.FieldsAsDataBar, QStringList({"E=0;10;dbtPercent;Red;Custom..."}));
    EXPECT_EQ(t.grid.FieldsAsHTMLText, QStringList({"F"}));
}

TEST(FieldRoles, BarSettingsAreReadAndWrittenAsTheirEntries) {
    // Missing and unreadable parts keep their defaults.
    const TDataBarSettings defaults;
    const struct {
        const char* text;
        double min, max;
        TDataBarText kind;
        QColor bar, border;
    } dataBars[] = {
        {"", 0, 0, dbtValue, defaults.BarColor, QColor()},
        {"-5;2.5;dbtpercent;Red;Blue", -5, 2.5, dbtPercent, Qt::red, Qt::blue},
        {"x;100;nonsense;Custom...;Green", 0, 100, dbtValue, QColor(), QColor(0, 128, 0)},
        {"1;2;dbtNothing", 1, 2, dbtNothing, defaults.BarColor, QColor()},
    };
    for (const auto& c : dataBars) {
        const TDataBarSettings s = DataBarSettingsFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(s.MinValue, c.min) << c.text;
        EXPECT_EQ(s.MaxValue, c.max) << c.text;
        EXPECT_EQ(s.TextKind, c.kind) << c.text;
        EXPECT_EQ(s.BarColor, c.bar) << c.text;
        EXPECT_EQ(s.BorderColor, c.border) << c.text;
        EXPECT_EQ(DataBarSettingsFromText(DataBarSettingsText(s)), s) << c.text;
    }
    const TStatusBarSettings pie = StatusBarSettingsFromText("50;SBTPIE;Navy");
    EXPECT_EQ(pie.Steps, 20);  // at most 20
    EXPECT_EQ(pie.Kind, sbtPie);
    EXPECT_EQ(pie.OnColor, QColor(0, 0, 128));
    EXPECT_EQ(StatusBarSettingsFromText(StatusBarSettingsText(pie)), pie);
    EXPECT_EQ(StatusBarSettingsFromText("0").Steps, 1);

    GridOnTable t({{"Id", Long}}, {{I(1)}});
    t.grid.FieldsAsDataBar = {"Other=1;2", "ID"};
    TDataBarSettings s;
    s.MaxValue = 9;
    t.grid.Fields_SetDataBarSettings("Id", s);
    EXPECT_EQ(t.grid.FieldsAsDataBar.size(), 2);  // the entry of any letter case is replaced
    EXPECT_EQ(t.grid.Fields_GetDataBarSettings("id"), s);
    EXPECT_FALSE(t.grid.Fields_GetStatusBarSettings("Id"));
    EXPECT_EQ(StatusBarLitSteps(3.6, 5), 4);
    EXPECT_EQ(StatusBarLitSteps(-1, 5), 0);
    EXPECT_EQ(StatusBarLitSteps(99, 5), 5);
    EXPECT_EQ(DataBarText(dbtPercent, "7", DataBarFraction(7, 0, 20)), QStringLiteral("35 %"));
}

// How many pixels of a cell's middle line have the colour `colour`; with
// `fading` (a data bar fades towards white on the right), any pixel of the
// colour's hue counts: its strongest channel stands out from the others.
int colouredRun(const QImage& shot, const QRect& cell, const QColor& colour, bool fading = false) {
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int run = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor pixel = shot.pixelColor(x, cell.center().y());
        const auto strongest = [](const QColor& c) {
            return c.blue() >= c.red() && c.blue() >= c.green() ? 2 : c.green() >= c.red() ? 1 : 0;
        };
        const int channels[] = {pixel.red(), pixel.green(), pixel.blue()};
        const int main = strongest(colour);
        const bool hue = strongest(pixel) == main &&
                         channels[main] - std::max(channels[(main + 1) % 3], channels[(main + 2) % 3]) > 20;
        if (fading ? hue : distance(pixel, colour) < 60) ++run;
    }
    return run;
}

TEST(FieldRoles, BarCellsAreDrawnAsLongAsTheirValues) {
    GridOnTable t({{"Id", Long}, {"Done", Double}, {"Stars", Long}, {"Note", Text}},
                  {{I(1), D(25), I(1), T("<B>bold</B>")},
                   {I(2), D(100), I(5), T("<FONT COLOR=#FF0000>red</FONT>")},
                   {I(3), N(), I(3), T("plain")}});
    TxDBGrid& grid = t.grid;
    for (int c = 0; c < 4; ++c) grid.setColumnWidth(c, 120);
    TDataBarSettings bar;
    bar.MaxValue = 100;
    bar.BarColor = QColor(0, 0, 255);
    bar.TextKind = dbtNothing;
    grid.Fields_SetDataBarSettings("Done", bar);
    TStatusBarSettings stars;
    stars.OnColor = QColor(255, 0, 0);
    stars.OffColor = QColor(0, 255, 0);
    grid.Fields_SetStatusBarSettings("Stars", stars);
    grid.FieldsAsHTMLText = {"Note"};
    grid.setCurrentIndex({});
    const QImage shot = grid.viewport()->grab().toImage();
    const auto cell = [&](int row, int column) { return grid.visualRect(grid.gridModel()->index(row, column)); };

    // A quarter of the width for 25, all of it for 100, none for null.
    const int quarter = colouredRun(shot, cell(0, 1), bar.BarColor, true);
    const int whole = colouredRun(shot, cell(1, 1), bar.BarColor, true);
    EXPECT_GT(whole, 100);
    EXPECT_NEAR(quarter, whole / 4.0, 6);
    EXPECT_EQ(colouredRun(shot, cell(2, 1), bar.BarColor, true), 0);
    // With the column's own range (1 to 5) the first star count has no bar.
    bar.MaxValue = 0;
    grid.Fields_SetDataBarSettings("Stars", bar);
    grid.FieldsAsStatusBar.clear();
    const QImage ranged = grid.viewport()->grab().toImage();
    EXPECT_EQ(colouredRun(ranged, cell(0, 2), bar.BarColor, true), 0);
    EXPECT_GT(colouredRun(ranged, cell(1, 2), bar.BarColor, true), 100);
    EXPECT_NEAR(colouredRun(ranged, cell(2, 2), bar.BarColor, true), colouredRun(ranged, cell(1, 2), bar.BarColor, true) / 2.0, 6);

    // One of five steps lit, then all five, then three.
    const double lit[] = {1, 5, 3};
    for (int row = 0; row < 3; ++row) {
        const int on = colouredRun(shot, cell(row, 2), stars.OnColor);
        const int off = colouredRun(shot, cell(row, 2), stars.OffColor);
        EXPECT_NEAR(double(on) / (on + off), lit[row] / 5, 0.05) << row;
    }

    // Markup: the red run is red, the plain cell shows no red.
    EXPECT_GT(colouredRun(shot, cell(1, 3).adjusted(0, -3, 0, 3), QColor(255, 0, 0)), 0);
    EXPECT_EQ(colouredRun(shot, cell(2, 3), QColor(255, 0, 0)), 0);
}

}  // namespace
