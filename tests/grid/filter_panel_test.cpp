// The filter panel under a real grid: switched on from the properties
// dialog it lies under the rows (and under the footer row); an expression
// typed and entered filters the records and goes to the top of the
// history; a faulty one is reported and leaves the filter as it was; an
// entry of the history applies again; the button clears the filter and
// brings it back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "grid/xDBGridPropsForm.h"
#include "grid/xDBGrid_filter_panel.h"
#include "grid_test_support.h"
#include "kit/xdlg_scripted.h"

using namespace grid_test;

namespace {

const std::vector<ColumnDef> kColumns = {{"Id", Long}, {"Name", Text}, {"Amount", Double}};

std::vector<Row> rows() {
    return {{I(1), T("Anna"), D(1.5)}, {I(2), T("Bob"), D(2.5)}, {I(3), T("Cyril"), D(7)},
            {I(4), T("Dana"), D(9)}};
}

// As typed: the box has the focus and hands the keys to its editor.
void enter(TxDBGridFilterPanel& panel, const QString& text) {
    panel.Combo()->lineEdit()->setText(text);
    QTest::keyClick(panel.Combo(), Qt::Key_Return);
}

TEST(FilterPanel, AppliesWholeExpressionsWithAHistory) {
    GridOnTable t{kColumns, rows()};
    TxDBGrid& grid = t.grid;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};
    TxDBGridFilterPanel& panel = *grid.FilterPanel();
    EXPECT_TRUE(grid.FilterPanelRect().isEmpty());
    {
        TxDBGridPropsForm form(&grid);
        form.chFilterPanel->setChecked(true);
    }
    ASSERT_TRUE(grid.OptionsEx2.Filters.FilterPanel);
    const QRect strip = grid.FilterPanelRect();
    EXPECT_FALSE(strip.isEmpty());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(strip.top(), grid.viewport()->geometry().bottom() + 1);

    enter(panel, "Amount > 2");
    EXPECT_EQ(t.query.RecordCount(), 3u);
    EXPECT_EQ(columnTexts(grid, 1), "Bob,Cyril,Dana");
    EXPECT_EQ(grid.FilterPanelItems, QStringList{"Amount > 2"});
    EXPECT_EQ(panel.FilterButton()->toolTip(), "Clear current filter");
    enter(panel, "Name LIKE 'D*'");
    EXPECT_EQ(t.query.RecordCount(), 1u);
    EXPECT_EQ(grid.FilterPanelItems, (QStringList{"Name LIKE 'D*'", "Amount > 2"}));

    // A faulty expression: reported, the filter in force stays.
    {
        RecordedReports reports;
        enter(panel, "Amount >");
        EXPECT_EQ(reports.headers, QStringList{"Error in expression."});
    }
    EXPECT_EQ(t.query.RecordCount(), 1u);
    EXPECT_EQ(grid.FilterPanelItems.size(), 2);

    // The history's second entry applies again and moves to the top.
    panel.Combo()->setCurrentIndex(1);
    emit panel.Combo()->activated(1);
    EXPECT_EQ(t.query.RecordCount(), 3u);
    EXPECT_EQ(grid.FilterPanelItems.first(), "Amount > 2");

    // The button clears the filter, and brings it back.
    panel.FilterButton()->click();
    EXPECT_EQ(t.query.RecordCount(), 4u);
    EXPECT_EQ(panel.Combo()->currentText(), "");
    panel.FilterButton()->click();
    EXPECT_EQ(t.query.RecordCount(), 3u);

    // With the footer row shown the panel lies under it.
    ShowFooterSums(&grid, true);
    EXPECT_EQ(grid.FilterPanelRect().top(), grid.FooterRect().bottom() + 1);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

}  // namespace
