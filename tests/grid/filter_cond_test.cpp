// The filter-condition dialog: the conditions of its three pages, the
// ready-made periods, and the way from the funnel's "Filter..." button to
// a filtered grid.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "grid/xDBGridFilterCondForm.h"
#include "grid/xDBGrid_filter_cond.h"
#include "grid/xDBGrid_funnel.h"
#include "grid_test_support.h"

using namespace grid_test;

namespace {

TEST(FilterConditionTest, ConditionsOfEachKind) {
    const QDate april(2026, 4, 1);
    const QDate june(2026, 6, 30);
    const struct {
        QString built;
        const char* expected;
    } cases[] = {
        {NumberCondition("Price", ncBetween, 10, 20), "(Price >= 10) AND (Price <= 20)"},
        {NumberCondition("Unit Price", ncSmallerOrEqual, 2.5), "([Unit Price] <= 2.5)"},
        {NumberCondition("Qty", ncNotEqual, -3), "(Qty <> -3)"},
        {TextCondition("Name", tcEqual, "O'Brien", "*", "LIKE"), "(Name = 'O''Brien')"},
        {TextCondition("Name", tcBegin, "Sm", "*", "LIKE"), "(Name LIKE 'Sm*')"},
        {TextCondition("Name", tcContain, "it", "%", "ALIKE"), "(Name ALIKE '%it%')"},
        {DateCondition("Born", dcBefore, april), "(Born < '2026-04-01')"},
        // The period's last day counts to its end.
        {DateCondition("Born", dcPeriod, april, june),
         "(Born >= '2026-04-01') AND (Born <= '2026-06-30 23:59:59')"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(FilterConditionTest, ReadyMadePeriods) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // weeks from Monday
    const QDate today(2026, 12, 11);                                  // a Friday
    const struct {
        TDatePeriod period;
        QDate first, last;
    } cases[] = {
        {NumberedPeriod(puQuarter, 2, today), {2026, 4, 1}, {2026, 6, 30}},
        {RelativePeriod(puQuarter, -1, today), {2026, 7, 1}, {2026, 9, 30}},
        {RelativePeriod(puSemester, 1, today), {2027, 1, 1}, {2027, 6, 30}},
        {RelativePeriod(puMonth, -1, QDate(2026, 1, 20)), {2025, 12, 1}, {2025, 12, 31}},
        {NumberedPeriod(puMonth, 2, QDate(2024, 5, 5)), {2024, 2, 1}, {2024, 2, 29}},
        {RelativePeriod(puWeek, 0, today), {2026, 12, 7}, {2026, 12, 13}},
        {RelativePeriod(puWeek, 1, today), {2026, 12, 14}, {2026, 12, 20}},
        {RelativePeriod(puDay, -1, today), {2026, 12, 10}, {2026, 12, 10}},
        {NumberedPeriod(puYear, 2024, today), {2024, 1, 1}, {2024, 12, 31}},
        {SinceStartOf(puQuarter, today), {2026, 10, 1}, today},
        {UntilEndOf(puSemester, QDate(2026, 2, 3)), {2026, 2, 3}, {2026, 6, 30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.period.First, c.first) << c.first.toString().toStdString();
        EXPECT_EQ(c.period.Last, c.last) << c.last.toString().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

const std::vector<ColumnDef> kColumns = {
    {"Id", Long}, {"Name", Text}, {"Amount", Double}, {"Born", Date}};

std::vector<Row> rows() {
    return {{I(1), T("Bob"), D(5), Day(2024, 1, 5)},
            {I(2), T("Anna"), D(15), Day(2024, 3, 1, 14, 30)},
            {I(3), T("Bobek"), D(25), Day(2024, 6, 9)}};
}

TEST(FilterCondFormTest, EachFieldKindGetsItsPageAndOkWaitsForTheValues) {
    GridOnTable t(kColumns, rows());
    TxDBGridFilterCondForm form;
    form.InitCond(&t.grid, 2);
    EXPECT_EQ(form.windowTitle(), "Amount");
    EXPECT_EQ(form.CurrentPage(), TxDBGridFilterCondForm::pgNumber);
    EXPECT_FALSE(form.btOk->isEnabled());
    form.cbNumOp->setCurrentIndex(ncBetween);
    form.eNum1->setText("10");
    EXPECT_FALSE(form.btOk->isEnabled());  // the second box is empty
    form.eNum2->setText("20");
    EXPECT_TRUE(form.btOk->isEnabled());
    EXPECT_EQ(form.BuildCondition(), "(Amount >= 10) AND (Amount <= 20)");

    form.InitCond(&t.grid, 1, {"Anna", "Bob"});
    EXPECT_EQ(form.CurrentPage(), TxDBGridFilterCondForm::pgText);
    EXPECT_EQ(form.cbText->count(), 2);
    EXPECT_TRUE(form.btOk->isEnabled());  // "is equal" to an empty text
    form.cbTextOp->setCurrentIndex(tcContain);
    EXPECT_FALSE(form.btOk->isEnabled());
    form.cbText->setEditText("ob");
    EXPECT_TRUE(form.btOk->isEnabled());

    form.InitCond(&t.grid, 3);
    EXPECT_EQ(form.CurrentPage(), TxDBGridFilterCondForm::pgDate);
    EXPECT_FALSE(form.btPeriod->isVisibleTo(&form));
    form.cbDateOp->setCurrentIndex(dcPeriod);
    EXPECT_TRUE(form.btPeriod->isVisibleTo(&form));
    // "Quarter", "II.": April to June of this year.
    QAction* second = nullptr;
    for (QAction* menu : form.mnPeriod->actions())
        if (menu->text() == "Quarter")
            for (QAction* item : menu->menu()->actions())
                if (item->text() == "II.") second = item;
    ASSERT_NE(second, nullptr);
    second->trigger();
    const int year = QDate::currentDate().year();
    EXPECT_EQ(form.eDate1->date(), QDate(year, 4, 1));
    EXPECT_EQ(form.eDate2->date(), QDate(year, 6, 30));
    EXPECT_EQ(form.BuildCondition(),
              QStringLiteral("(Born >= '%1-04-01') AND (Born <= '%1-06-30 23:59:59')").arg(year));
}

TEST(FilterCondFormTest, FunnelFilterButtonFiltersTheColumnWithTheCondition) {
    GridOnTable t(kColumns, rows());
    TxDBGrid& grid = t.grid;
    QTest::mouseClick(grid.gridHeader()->viewport(), Qt::LeftButton, {}, funnelPoint(grid, 3));
    TxDBGridFilterForm* funnel = grid.FilterForm();
    ASSERT_TRUE(funnel && funnel->isVisible());
    EXPECT_TRUE(funnel->btFilter->isEnabled());
    QStringList offered;
    funnel->runCondForm = [&](TxDBGridFilterCondForm& form) {
        for (int i = 0; i < form.cbText->count(); ++i) offered << form.cbText->itemText(i);
        form.cbDateOp->setCurrentIndex(dcPeriod);
        form.eDate1->setDate(QDate(2024, 1, 6));
        form.eDate2->setDate(QDate(2024, 3, 1));
        form.btOk->click();
        return form.result();
    };
    funnel->btFilter->click();
    EXPECT_FALSE(funnel->isVisible());
    EXPECT_EQ(offered.size(), 3);
    // 1 March 14:30 lies within a period ending on 1 March.
    EXPECT_EQ(columnTexts(grid, 0), "2");
    EXPECT_TRUE(grid.ColumnFiltered(3));
}

}  // namespace
