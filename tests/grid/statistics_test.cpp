// Column statistics: the results a pass over a column gives (the rounding
// of averages, Booleans, texts, distinct values), the templates that show
// them, footer definitions, and the title statistics menu of a real grid
// (filtered records, selected records, results refreshed after an edit,
// sums equal to the engine's own SUM).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "grid/xDBGrid_MS.h"
#include "grid/xDBGrid_summary.h"
#include "grid_test_support.h"
#include "jet/catalog/database.h"
#include "kit/xdlg_scripted.h"

using namespace grid_test;

namespace {

TSummaryResults summarize(TSummaryKind kind, const std::vector<jet::Value>& values,
                          bool distinct = false, const std::vector<bool>& selected = {}) {
    std::function<QString(const db::Value&)> text;
    if (distinct)
        text = [](const db::Value& v) { return QString::fromStdString(v.as<std::string>()); };
    TSummaryAccumulator sum(QStringLiteral("F"), kind, text);
    for (size_t i = 0; i < values.size(); ++i)
        sum.add(values[i], i < selected.size() && selected[i]);
    return sum.finish();
}

QString fill(const QString& pattern, const TSummaryResults& r) {
    return FillSummaryTemplate(pattern, r, 7).Text;
}

TEST(SummaryResults, NumbersBooleansTextsAndSelections) {
    const TSummaryResults numbers =
        summarize(TSummaryKind::Number, {I(1), I(2), N(), I(4)}, false, {false, true, true, true});
    EXPECT_EQ(fill("%sum %min %max %avg %CountVal %COUNTNULL %countall %recno", numbers),
              "7 1 4 2.33333 3 1 4 7");
    EXPECT_EQ(fill("%selsum %selmin %selmax %selavg %SelCountVal %SelCountNull", numbers),
              "6 2 4 3 2 1");
    // A keyword twice, in two cases; a longer word is left alone.
    EXPECT_EQ(fill("%SUM+%sum %summary", numbers), "7+7 %summary");

    const TSummaryResults truth =
        summarize(TSummaryKind::Boolean, {B(true), B(false), B(true), B(false), B(true)});
    EXPECT_EQ(fill("%sum %avg %min", truth), "3 0.600 0");

    const TSummaryResults texts = summarize(TSummaryKind::Other, {T("x"), N(), T("y")});
    EXPECT_EQ(fill("[%sum][%min][%max][%avg] %CountVal %CountNull %CountAll", texts),
              "[][][][] 2 1 3");

    const TSummaryResults dates = summarize(TSummaryKind::Date, {Day(2024, 1, 2), Day(2024, 1, 4)});
    const auto dateText = [](double days) { return QString::number(days); };
    EXPECT_EQ(FillSummaryTemplate("[%sum] %min %max", dates, 0, {}, dateText).Text,
              QStringLiteral("[] %1 %2").arg(dates.Min).arg(dates.Max));
}

TEST(SummaryResults, AveragesKeepSixSignificantDigits) {
    const struct {
        double value;
        double shown;
    } cases[] = {{1.234567, 1.23457},
                 {0.000123456789, 0.000123457},
                 {123456.7, 123457},
                 {-2.5000049, -2.5},
                 {0, 0},
                 {1e-20, 0},
                 {2.0000005, 2.0},
                 {12.5, 12.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundSummaryAverage(c.value), c.shown) << c.value;
}

TEST(SummaryResults, DistinctValuesMostFrequentFirstAtMostTwentyFive) {
    const TSummaryResults abc = summarize(
        TSummaryKind::Other, {T("a"), T("b"), T("B"), T("c"), T("b"), T("c"), T("c")}, true);
    ASSERT_EQ(abc.DistinctValues.size(), 4);
    QStringList listed;
    for (const TDistinctValues& v : abc.DistinctValues)
        listed << QStringLiteral("%1 (%2)").arg(v.Value).arg(v.Count);
    EXPECT_EQ(listed, (QStringList{"c (3)", "b (2)", "a (1)", "B (1)"}));
    EXPECT_EQ(abc.DistinctValueCount, 4);

    std::vector<jet::Value> many;
    for (int i = 0; i < 30; ++i)
        for (int k = 0; k <= i; ++k) many.push_back(jet::Value::text("v" + std::to_string(i)));
    const TSummaryResults thirty = summarize(TSummaryKind::Other, many, true);
    EXPECT_EQ(thirty.DistinctValueCount, 30);
    ASSERT_EQ(thirty.DistinctValues.size(), 25);
    EXPECT_EQ(thirty.DistinctValues.front().Value, "v29");
    EXPECT_EQ(thirty.DistinctValues.back().Value, "v5");
}

// Past the table's first size (every key moved into a larger table), with
// keys alike but for their tag, empty bodies, and bodies with NUL bytes.
TEST(DistinctCounter, CountsEveryKeyOnceAcrossGrowth) {
    TDistinctCounter counter;
    const int kKeys = 5000;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kKeys; ++i) {
            const std::string body = "k" + std::to_string(i);
            const TDistinctCounter::Added added = counter.add('T', body);
            EXPECT_EQ(added.isNew, round == 0) << body;
            EXPECT_EQ(counter.body(added.entry), body);
            if (i % 2 == 0) counter.add('X', body);
        }
    EXPECT_EQ(counter.add('T', "").isNew, true);
    EXPECT_EQ(counter.add('X', "").isNew, true);
    EXPECT_EQ(counter.add('T', std::string_view("a\0b", 3)).isNew, true);
    EXPECT_EQ(counter.add('T', std::string_view("a\0c", 3)).isNew, true);
    EXPECT_EQ(counter.add('T', std::string_view("a\0b", 3)).isNew, false);
    EXPECT_EQ(counter.size(), size_t(kKeys + kKeys / 2 + 4));
    qint64 total = 0;
    size_t tagged = 0;
    for (size_t entry = 0; entry < counter.size(); ++entry) {
        total += counter.count(entry);
        if (counter.tag(entry) == 'X') ++tagged;
    }
    EXPECT_EQ(tagged, size_t(kKeys / 2 + 1));
    EXPECT_EQ(total, 3 * kKeys + 3 * (kKeys / 2) + 5);
}

TEST(FooterDefinitions, ReadAndWrittenBack) {
    QStringList defs{"Amount=Sum: %sum;B;R;Red;12", "Name=%CountVal;i;$000000FF"};
    const std::optional<TFooterSettings> amount = FooterRow_GetSettings(defs, "AMOUNT");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->ContentMask, "Sum: %sum");
    EXPECT_EQ(amount->TextAlignment, tadRight);
    EXPECT_EQ(amount->FontStyles, fsdBold);
    EXPECT_EQ(amount->FontColor, QColor(Qt::red));
    EXPECT_EQ(amount->FontSize, 12);
    EXPECT_EQ(FooterRow_GetSettings(defs, "Name")->FontStyles, fsdItalic);
    EXPECT_FALSE(FooterRow_GetSettings(defs, "Other"));
    EXPECT_EQ(FooterRow_GetSettings(defs, "*%max;C")->TextAlignment, tadCenter);

    TFooterSettings changed = *amount;
    changed.FontStyles = fsdBold | fsdUnderline;
    changed.TextAlignment = tadCenter;
    EXPECT_EQ(FooterRow_SetSettings(defs, "Amount", changed), "Sum: %sum;B;U;C;Red;12");
    EXPECT_EQ(defs.size(), 2);
    EXPECT_EQ(FooterRow_GetSettings(defs, "Amount")->FontStyles, fsdBold | fsdUnderline);
}

class TitleStatisticsTest : public testing::Test {
protected:
    GridOnTableOf<TxDBGrid_MS> t{{{"Id", Long}, {"Amount", Double}, {"Name", Text}, {"Ok", Bool}},
                                 {{I(1), D(1), T("a"), B(true)},
                                  {I(2), D(2), T("b"), B(false)},
                                  {I(3), N(), T("b"), B(true)},
                                  {I(4), D(4), T("c"), B(true)}}};
    TxDBGrid_MS& grid = t.grid;

    QStringList menuTexts(int column) {
        QStringList texts;
        QMenu* menu = grid.TitleStatisticsMenu(column);
        if (!menu) return texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        return texts;
    }
};

TEST_F(TitleStatisticsTest, MenuShowsTheColumnOverTheShownRecords) {
    EXPECT_EQ(menuTexts(1),
              (QStringList{"Amount:", "Sum = 7", "Min = 1", "Max = 4", "Avg = 2.33333",
                           "Count of values = 3", "Count of empty = 1", "Count of all = 4"}));
    // A click copies the line's values; the title line copies the field name.
    QMenu* menu = grid.TitleStatisticsMenu(1);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "7");
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Amount");
    // Filtered: only the records shown.
    ASSERT_TRUE(grid.SetColumnTextFilter(2, "b"));
    EXPECT_EQ(menuTexts(1).at(1), "Sum = 2");
    EXPECT_EQ(menuTexts(1).at(6), "Count of empty = 1");
    grid.ResetFilter();
    // Distinct values only with their option; then as a submenu.
    EXPECT_FALSE(menuTexts(2).join(u'|').contains("Distinct"));
    grid.OptionsEx2.FixedCell.TitlePopupDistinctValues = true;
    grid.SummaryDataChanged();
    QMenu* names = grid.TitleStatisticsMenu(2);
    QMenu* distinct = names->actions().last()->menu();
    ASSERT_NE(distinct, nullptr);
    EXPECT_EQ(names->actions().last()->text(), "Distinct values = 3");
    EXPECT_EQ(distinct->actions().at(0)->text(), "b (2)");
    // A Boolean column: the count of true values and the average as 0.000.
    EXPECT_EQ(menuTexts(3).mid(1, 4),
              (QStringList{"Sum = 3", "Min = 0", "Max = 0", "Avg = 0.750"}));
}

TEST_F(TitleStatisticsTest, ResultsFollowEditsAndTheSelection) {
    EXPECT_EQ(menuTexts(1).at(1), "Sum = 7");
    // An edited value: the next menu computes again.
    postValue(t.query, 2, "Amount", "20");
    EXPECT_EQ(menuTexts(1).at(1), "Sum = 25");
    // The selected records' figures.
    grid.MultiSelect = true;
    t.query.SetRecNo(1);
    grid.SelectActive();
    t.query.SetRecNo(4);
    grid.SelectActive();
    const TSummaryResults r = grid.SummaryResults(1, false);
    EXPECT_EQ(r.SelSum, 5);
    EXPECT_EQ(r.SelCountValues, 2);
    EXPECT_EQ(grid.SummaryText(1, "%selsum of %sum").Text, "5 of 25");
}

TEST_F(TitleStatisticsTest, FooterShowsTheLastResultsAndFollowsEdits) {
    grid.FooterRow.FieldFooterDefs = {"Amount=Sum: %sum;R;B", "Name=%CountVal names"};
    EXPECT_TRUE(grid.IsFooterDefined("amount"));
    EXPECT_FALSE(grid.IsFooterDefined("Id"));
    // Nothing computed yet: the template with zeros; hidden, no geometry.
    EXPECT_EQ(grid.GetFooterText("Amount"), "Sum: 0");
    EXPECT_TRUE(grid.FooterRect().isEmpty());

    const QRect before = grid.viewport()->geometry();
    grid.FooterRow.FooterVisible = true;
    grid.FooterRow.RecalculateAfterOpen = true;
    grid.FooterRowChanged();
    const QRect footer = grid.FooterRect();
    const QRect data = grid.viewport()->geometry();
    EXPECT_EQ(footer.top(), data.bottom() + 1);
    EXPECT_EQ(data.height(), before.height() - footer.height());
    EXPECT_EQ(grid.FooterCellRect(1).left(), data.left() + grid.columnViewportPosition(1));
    EXPECT_EQ(grid.findChild<QWidget*>("FooterRow")->geometry(), footer);

    grid.RecalculateSummaryResults(true);
    EXPECT_EQ(grid.GetFooterText("Amount"), "Sum: 7");
    EXPECT_EQ(grid.GetFooterText("Name"), "4 names");
    EXPECT_EQ(grid.GetFooterText("Id"), "");
    // An edit: the footer is computed again once the event is handled.
    postValue(t.query, 1, "Amount", "11");
    QTest::qWait(0);
    EXPECT_EQ(grid.GetFooterText("Amount"), "Sum: 17");
    // A filter: only with its own switch.
    ASSERT_TRUE(grid.SetColumnTextFilter(2, "b"));
    QTest::qWait(0);
    EXPECT_EQ(grid.GetFooterText("Amount"), "Sum: 2");
    // Hidden again, the data area takes the strip back.
    grid.FooterRow.FooterVisible = false;
    grid.FooterRowChanged();
    EXPECT_EQ(grid.viewport()->geometry().height(), before.height());
}

TEST(FooterRowGeometry, TheLastRecordStaysReachable) {
    std::vector<Row> rows;
    for (int i = 1; i <= 200; ++i) rows.push_back({I(i)});
    GridOnTable t({{"Id", Long}}, rows);
    t.grid.FooterRow.FooterVisible = true;
    t.grid.FooterRow.FooterHeight = 60;
    t.grid.FooterRowChanged();
    t.grid.scrollToBottom();
    const QRect last = t.grid.visualRect(t.grid.gridModel()->index(199, 0));
    EXPECT_TRUE(t.grid.viewport()->rect().contains(last)) << last.bottom();
    t.grid.resize(600, 300);
    QTest::qWait(0);
    t.grid.scrollToBottom();
    EXPECT_TRUE(
        t.grid.viewport()->rect().contains(t.grid.visualRect(t.grid.gridModel()->index(199, 0))));
    EXPECT_EQ(t.grid.FooterRect().top(), t.grid.viewport()->geometry().bottom() + 1);
}

TEST_F(TitleStatisticsTest, SumsAgreeWithTheEngine) {
    auto db = jet::Database::open(t.path.toStdString());
    jet::Recordset rs;
    rs.open(*db,
            "SELECT Sum(Amount), Min(Amount), Max(Amount), Count(Amount), Avg(Amount) FROM Items");
    grid.RecalculateSummaryResults(true);
    const TSummaryResults r = grid.SummaryResults(1, false);
    EXPECT_DOUBLE_EQ(r.Sum, rs.value(0).as<double>());
    EXPECT_DOUBLE_EQ(r.Min, rs.value(1).as<double>());
    EXPECT_DOUBLE_EQ(r.Max, rs.value(2).as<double>());
    EXPECT_EQ(r.CountValues, rs.value(3).as<int64_t>());
    EXPECT_DOUBLE_EQ(r.Avg, RoundSummaryAverage(rs.value(4).as<double>()));
}

}  // namespace
