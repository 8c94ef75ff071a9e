// The find dialog: the comparison kinds, stepping through the hits with
// "Find", "Find next" and "Previous", the columns it offers, what it keeps
// for the next dialog of the run, and searching a view too long to read
// record by record.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "grid/xDBFindForm.h"
#include "grid/xDBGrid_find.h"
#include "grid_test_support.h"
#include "kit/xHTMLLabel.h"
#include "kit/xdlg_scripted.h"

using namespace grid_test;

namespace {

TEST(FindTextTest, ComparisonKinds) {
    struct Case {
        const char* cell;
        const char* value;
        TFindCompare compare;
        bool caseSensitive;
        bool matches;
    };
    const Case cases[] = {
        {"Smith", "mit", fcAnyPartOfField, false, true},
        {"Smith", "MIT", fcAnyPartOfField, false, true},
        {"Smith", "MIT", fcAnyPartOfField, true, false},
        {"12.5", "12", fcWholeField, false, false},
        {"12", "12", fcWholeField, false, true},
        {"smith", "SMITH", fcWholeField, false, true},
        {"Smith", "Sm", fcBeginningOfField, false, true},
        {"Smith", "mi", fcBeginningOfField, false, false},
        {"Smith", "", fcAnyPartOfField, false, false},
    };
    for (const Case& c : cases) {
        TFindOptions options;
        options.Value = c.value;
        options.Compare = c.compare;
        options.CaseSensitive = c.caseSensitive;
        EXPECT_EQ(FindTextMatches(c.cell, options), c.matches)
            << c.cell << " / " << c.value << " / " << c.compare;
    }
}

const std::vector<ColumnDef> kColumns = {
    {"Id", Long}, {"Name", Text}, {"City", Text}, {"Note", Memo}};

std::vector<Row> people() {
    return {{I(1), T("Smith"), T("York"), T("first")},
            {I(2), T("Brown"), T("Smithfield"), T("second")},
            {I(3), T("Jones"), T("Leeds"), T("a long note about Smithers")},
            {I(4), T("Green"), T("Bath"), T("fourth")}};
}

class FindDialogTest : public testing::Test {
protected:
    GridOnTable t{kColumns, people()};
    TxDBGrid& grid = t.grid;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};
    QString currentId() { return t.query.FieldByName("Id").AsString(); }
    static QStringList listTexts(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
};

TEST_F(FindDialogTest, StepsThroughTheHitsAndStopsAfterTheLast) {
    TxDBFindForm form(&grid, false);
    form.eText->setEditText("smith");
    form.rbAnyPart->setChecked(true);
    form.btFind->click();
    EXPECT_EQ(currentId(), "1");
    EXPECT_EQ(form.lblResult->caption(), "<B>Found. Name:</B>");
    EXPECT_EQ(form.mInfo->toPlainText(), "Smith");
    form.btFindNext->click();
    EXPECT_EQ(currentId(), "2");
    EXPECT_EQ(form.lblResult->caption(), "<B>Found. City:</B>");
    EXPECT_EQ(grid.currentIndex().column(), 2);
    form.btFindNext->click();
    // Found in the memo: its whole text, the value highlighted.
    EXPECT_EQ(currentId(), "3");
    EXPECT_EQ(form.mInfo->toPlainText(), "a long note about Smithers");
    ASSERT_EQ(form.mInfo->extraSelections().size(), 1);
    EXPECT_EQ(form.mInfo->extraSelections()[0].cursor.selectedText(), "Smith");
    form.btFindNext->click();
    EXPECT_EQ(form.lblResult->caption(), "<B>Not found</B>");
    EXPECT_EQ(currentId(), "4");  // the walk ended on the last record
    EXPECT_FALSE(form.btFindNext->isEnabled());
    EXPECT_TRUE(form.btPrevious->isEnabled());
    form.btPrevious->click();
    EXPECT_EQ(currentId(), "3");
    // The value went into the history once.
    int entries = 0;
    for (int i = 0; i < form.eText->count(); ++i) entries += form.eText->itemText(i) == "smith";
    EXPECT_EQ(entries, 1);
}

TEST_F(FindDialogTest, WholeFieldCaseAndTheWarning) {
    TxDBFindForm form(&grid, false);
    form.eText->setEditText("SMITH");
    form.rbWholeField->setChecked(true);
    form.cbCaseSensitive->setChecked(true);
    form.cbShowWarning->setChecked(true);
    dialogs.answerMessage(mrOk);
    form.btFind->click();
    EXPECT_EQ(form.lblResult->caption(), "<B>Not found</B>");
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.transcript().join("").contains("Not found"));
    form.cbCaseSensitive->setChecked(false);
    form.btFind->click();
    EXPECT_EQ(currentId(), "1");
    // The whole text equals the value: nothing to highlight.
    EXPECT_TRUE(form.mInfo->extraSelections().isEmpty());
}

TEST_F(FindDialogTest, OffersVisibleColumnsOnlyAndSearchesTheSelectedOnes) {
    grid.gridHeader()->setSectionHidden(2, true);  // City
    TxDBFindForm form(&grid, false);
    EXPECT_EQ(listTexts(form.lbLabels), (QStringList{"Id", "Name", "Note"}));
    form.lbLabels->item(1)->setSelected(false);  // search the note only
    form.eText->setEditText("smith");
    form.rbAnyPart->setChecked(true);
    form.btFind->click();
    EXPECT_EQ(currentId(), "3");
    EXPECT_EQ(form.lblResult->caption(), "<B>Found. Note:</B>");
    // The sort link orders by caption and keeps the selection.
    form.lbLabels->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    form.MoveColumn(-2);
    EXPECT_EQ(listTexts(form.lbLabels), (QStringList{"Note", "Id", "Name"}));
    EXPECT_FALSE(form.lbLabels->item(2)->isSelected());
    form.SortColumns();
    EXPECT_EQ(listTexts(form.lbLabels), (QStringList{"Id", "Name", "Note"}));
    EXPECT_FALSE(form.lbLabels->item(1)->isSelected());
    EXPECT_TRUE(form.lbLabels->item(2)->isSelected());
}

TEST_F(FindDialogTest, TheNextDialogOfTheRunStartsWithTheLastValueAndComparison) {
    {
        TxDBFindForm form(&grid, false);
        form.eText->setEditText("Jones");
        form.rbBeginning->setChecked(true);
    }
    TxDBFindForm again(&grid, false);
    EXPECT_EQ(again.eText->currentText(), "Jones");
    EXPECT_TRUE(again.rbBeginning->isChecked());
    EXPECT_TRUE(again.btFindNext->isEnabled());
    again.rbAnyPart->setChecked(true);  // leave the run's defaults to the next test
    again.eText->setEditText(QString());
}

// Far more records than are read one by one near the start: the rest is
// searched column by column, and the nearest record and the first column
// in the list's order still win.
TEST(FindInGridTest, FindsTheHitFarFromTheStartInBothDirections) {
    std::vector<Row> rows;
    for (int i = 0; i < 6000; ++i) rows.push_back({I(i), T("name"), T("city")});
    rows[5999] = {I(5999), T("needle"), T("needle too")};
    rows[5000] = {I(5000), T("name"), T("a needle")};
    rows[10] = {I(10), T("needle first"), T("city")};
    rows[4000] = {I(4000), T("Émile Zola"), T("Ärger")};
    GridOnTable t({{"Id", Long}, {"Name", Text}, {"City", Text}}, rows);
    TFindOptions options;
    options.Value = "needle";
    auto hit = FindInGrid(t.grid, {1, 2}, options, 11, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 5000);
    EXPECT_EQ(hit->Column, 2);
    hit = FindInGrid(t.grid, {2, 1}, options, 5001, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 5999);
    EXPECT_EQ(hit->Column, 2);
    EXPECT_EQ(hit->Text, "needle too");
    hit = FindInGrid(t.grid, {1, 2}, options, 4999, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 10);
    EXPECT_EQ(hit->Text, "needle first");
    EXPECT_FALSE(FindInGrid(t.grid, {1}, options, 9, true));
    // Letter case is ignored in texts with other letters, and in values.
    options.Value = "zola";
    hit = FindInGrid(t.grid, {1, 2}, options, 0, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 4000);
    options.Value = "äRGER";
    options.Compare = fcWholeField;
    hit = FindInGrid(t.grid, {1, 2}, options, 5999, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Column, 2);
    options.CaseSensitive = true;
    EXPECT_FALSE(FindInGrid(t.grid, {1, 2}, options, 5999, true));
    options.Value = "5000";  // a number column, its values known by value
    options.CaseSensitive = false;
    hit = FindInGrid(t.grid, {0}, options, 0, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 5000);
}

// Number columns are not read for a text no number shows; one a number
// may show (an exponent included, in either case) is looked for in them.
TEST(FindInGridTest, NumberColumnsAreSearchedForTextsANumberCanShow) {
    std::vector<Row> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back({I(i), D(0.5), T("name")});
    rows[2900] = {I(2900), D(1e+30), T("name 1e+30")};
    GridOnTable t({{"Id", Long}, {"Amount", Double}, {"Name", Text}}, rows);
    TFindOptions options;
    options.Value = "1E+30";  // the Double's text, and the name's
    auto hit = FindInGrid(t.grid, {1, 2}, options, 0, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 2900);
    EXPECT_EQ(hit->Column, 1);
    options.Value = "e+3";
    hit = FindInGrid(t.grid, {0, 1}, options, 0, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 2900);
    options.Value = "name 1";  // no number shows a blank: only the names
    hit = FindInGrid(t.grid, {0, 1, 2}, options, 0, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Position, 2900);
    EXPECT_EQ(hit->Column, 2);
    options.Value = "x2900";
    EXPECT_FALSE(FindInGrid(t.grid, {0, 1}, options, 0, false));
}

}  // namespace
