// Record selection in the multi-select grid as the user makes it: clicks in
// the indicator column (Shift for ranges), Ctrl-clicks, Shift+arrows, the
// indicator column's menu, select all with its one question, the selection
// after a filter, record scopes, and deleting the selection (one step, or
// nothing when the engine refuses a record).
#include <QAction>
#include <QMenu>

#include "grid/xDBGrid_MS.h"
#include "grid_test_support.h"
#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "kit/xdlg_scripted.h"

using namespace grid_test;

namespace {

std::vector<Row> numberedRows(int count) {
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({I(i), jet::Value::text("row" + std::to_string(i))});
    return rows;
}

class MultiSelectTest : public testing::Test {
protected:
    explicit MultiSelectTest(int rows = 20)
        : t({{"Id", Long}, {"Name", Text}}, numberedRows(rows)) {
        grid.MultiSelect = true;
    }
    GridOnTableOf<TxDBGrid_MS> t;
    TxDBGrid_MS& grid = t.grid;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService useDialogs{dialogs};

    // The Ids of the selected records in view order, joined by ",".
    QString selectedIds() {
        QStringList ids;
        for (size_t position : grid.ScopePositions(rsSelectedRecOnly))
            ids << grid.gridModel()->cellText(int(position), 0);
        return ids.join(u',');
    }
    void clickIndicator(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QHeaderView* indicator = grid.verticalHeader();
        const QPoint at(indicator->width() / 2, indicator->sectionViewportPosition(row) + 3);
        QTest::mouseClick(indicator->viewport(), Qt::LeftButton, mods, at);
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect cell = grid.visualRect(grid.gridModel()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, cell.center());
    }
    QAction* menuAction(const QString& prefix) {
        for (QAction* action : grid.MultiselectPopup()->actions())
            if (action->text().startsWith(prefix)) return action;
        return nullptr;
    }
};

TEST_F(MultiSelectTest, ClicksCtrlClicksShiftRangesAndShiftArrows) {
    clickIndicator(1);
    clickIndicator(14);
    EXPECT_EQ(selectedIds(), "2,15");
    // Shift on record 10 with the anchor on record 4: records 4 to 10 join,
    // the others stay.
    clickIndicator(3);
    clickIndicator(9, Qt::ShiftModifier);
    EXPECT_EQ(selectedIds(), "2,4,5,6,7,8,9,10,15");
    // A second click takes a record out again.
    clickIndicator(14);
    EXPECT_EQ(selectedIds(), "2,4,5,6,7,8,9,10");
    // A plain click into the data clears the selection; Ctrl adds one.
    clickCell(16, 1);
    EXPECT_EQ(selectedIds(), "");
    clickCell(17, 1, Qt::ControlModifier);
    clickCell(19, 1, Qt::ControlModifier);
    EXPECT_EQ(selectedIds(), "18,20");
    // Shift+Up from record 20 selects 19 and 20 (the current before is the anchor).
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedIds(), "18,19,20");
    EXPECT_EQ(t.query.RecNo(), 19u);
    EXPECT_TRUE(grid.IsActiveSelected());
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(MultiSelectTest, SelectionOffLeavesClicksAlone) {
    grid.MultiSelect = false;
    clickIndicator(2);
    clickCell(4, 1, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedRecCount(), 0);
    EXPECT_EQ(t.query.RecNo(), 5u);
}

TEST_F(MultiSelectTest, FilterDropsHiddenRecordsAndScopesCountWhatIsLeft) {
    EXPECT_EQ(grid.GetScopeRecCount(rsSelectedOrAllRec), 20);
    EXPECT_EQ(grid.GetScopeRecCount(rsSelectedOrActiveRec), 1);
    EXPECT_EQ(grid.GetScopeRecCount(rsSelectedRecOnly), 0);
    for (int row : {1, 2, 11}) clickIndicator(row);
    EXPECT_EQ(grid.GetScopeRecCount(rsSelectedOrAllRec), 3);
    EXPECT_EQ(grid.GetScopeRecCount(rsAllRec), 20);
    EXPECT_EQ(grid.GetScopeRecCount(rsActiveRecOnly), 1);
    // The filter hides record 12: it leaves the selection and stays out
    // when the filter goes.
    ASSERT_TRUE(grid.SetColumnTextFilter(0, "<10"));
    EXPECT_EQ(grid.GetSelectedRecCount(), 2);
    EXPECT_EQ(selectedIds(), "2,3");
    grid.ResetFilter();
    EXPECT_EQ(selectedIds(), "2,3");
    // Sorting keeps it; it follows the records.
    grid.TitleClick(0, Qt::NoModifier);
    grid.TitleClick(0, Qt::NoModifier);
    EXPECT_EQ(selectedIds(), "3,2");
    QStringList visited;
    grid.ProcScopeRecords(rsSelectedRecOnly, [&](TxDBGrid_MS& g) {
        visited << g.DataSet()->FieldByName("Name").AsString();
    });
    EXPECT_EQ(visited, (QStringList{"row3", "row2"}));
    // Closing the query ends the selection.
    t.query.Close();
    t.query.Open();
    EXPECT_EQ(grid.GetSelectedRecCount(), 0);
}

TEST_F(MultiSelectTest, MenuReversesDeselectsAndShowsTheDeleteCount) {
    clickIndicator(0);
    clickIndicator(1);
    QAction* remove = menuAction("Delete selected records");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Delete selected records (2)");
    EXPECT_TRUE(remove->isEnabled());
    menuAction("Reverse selection")->trigger();
    EXPECT_EQ(grid.GetSelectedRecCount(), 18);
    EXPECT_FALSE(grid.IsRecordSelected(0));
    EXPECT_TRUE(grid.IsRecordSelected(2));
    menuAction("Deselect all records")->trigger();
    EXPECT_EQ(grid.GetSelectedRecCount(), 0);
    EXPECT_FALSE(menuAction("Delete selected records")->isEnabled());
    // Selected records are drawn in the selection colours.
    clickIndicator(4);
    TCellFormat selected, plain;
    grid.GetCellParams(4, 1, selected, false);
    grid.GetCellParams(5, 1, plain, false);
    EXPECT_EQ(selected.Background, grid.SelectedRowsBkColor);
    EXPECT_NE(plain.Background, grid.SelectedRowsBkColor);
    TCellFormat unselected;
    grid.GetCellParamsAsNotSelected(4, 1, unselected, false);
    EXPECT_NE(unselected.Background, grid.SelectedRowsBkColor);
}

TEST_F(MultiSelectTest, CtrlDeleteWithoutSelectionDeletesTheCurrentRecordOnly) {
    grid.setCurrentIndex(grid.gridModel()->index(3, 1));
    dialogs.answerMessage(mrYes);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(dialogs.transcript().size(), 1);
    EXPECT_TRUE(dialogs.transcript().at(0).contains("Delete selected record?"));
    EXPECT_EQ(t.query.RecordCount(), 19u);
    EXPECT_EQ(grid.gridModel()->cellText(3, 0), "5");
    // Without the confirm-delete option nothing is asked; with the
    // selection off the key still deletes the current record.
    grid.ConfirmDeleteOption = false;
    grid.MultiSelect = false;
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t.query.RecordCount(), 18u);
    EXPECT_EQ(dialogs.transcript().size(), 1);
    // "No" keeps the record.
    grid.ConfirmDeleteOption = true;
    dialogs.answerMessage(mrNo);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t.query.RecordCount(), 18u);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

class LargeSelectionTest : public MultiSelectTest {
protected:
    LargeSelectionTest() : MultiSelectTest(2500) {}
};

TEST_F(LargeSelectionTest, SelectAllAsksOnceAndNoStopsAtTheCount) {
    dialogs.answerMessage(mrNo);
    grid.SelectAll();
    EXPECT_EQ(grid.GetSelectedRecCount(), 1000);
    ASSERT_EQ(dialogs.transcript().size(), 1);
    EXPECT_TRUE(
        dialogs.transcript().at(0).contains("There was already selected 1000 records, continue?"));
    // Yes goes on to the end without asking again at 2000.
    grid.DeSelectAll();
    dialogs.answerMessage(mrYes);
    grid.SelectAll();
    EXPECT_EQ(grid.GetSelectedRecCount(), 2500);
    EXPECT_EQ(dialogs.transcript().size(), 2);
    // The top-left cell selects all too; with the count at 0 nothing is asked.
    grid.DeSelectAll();
    grid.SelectingConfirmRecCount = 0;
    grid.TitleExClick();
    EXPECT_EQ(grid.GetSelectedRecCount(), 2500);
    EXPECT_EQ(dialogs.transcript().size(), 2);
}

class TenThousandTest : public MultiSelectTest {
protected:
    TenThousandTest() : MultiSelectTest(10000) {}
};

TEST_F(TenThousandTest, DeletingASelectionIsOneStep) {
    // Every tenth record from the second on: 1,000 records.
    for (size_t row = 1; row < 10000; row += 10) {
        t.query.SetRecNo(row + 1);
        grid.SelectActive();
    }
    ASSERT_EQ(grid.GetSelectedRecCount(), 1000);
    dialogs.answerMessage(mrYes);
    EXPECT_TRUE(grid.DeleteSelected());
    EXPECT_TRUE(dialogs.transcript().at(0).contains("Delete all selected records?"));
    EXPECT_EQ(grid.GetSelectedRecCount(), 0);
    EXPECT_EQ(t.query.RecordCount(), 9000u);
    t.query.Close();
    auto db = jet::Database::open(t.path.toStdString());
    const jet::CheckReport report = jet::checkDatabase(*db);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    jet::Recordset rs;
    rs.open(*db, "SELECT Count(*) FROM Items WHERE Id MOD 10 = 2");
    EXPECT_EQ(rs.value(0).as<int64_t>(), 0);
    rs.open(*db, "SELECT Count(*) FROM Items");
    EXPECT_EQ(rs.value(0).as<int64_t>(), 9000);
}

}  // namespace

#include <random>
#include <set>

#include "grid/xDBGrid_key_set.h"

namespace {

// The selection's flat set against an ordered set, through random inserts
// and erases of keys in a small range (many collisions, long probe runs,
// entries shifted back by erases) and keys shaped as real record keys.
TEST(KeySet, AgreesWithAnOrderedSetThroughRandomOperations) {
    std::mt19937_64 random(42);
    for (const quint64 spread : {quint64(64), quint64(5000), quint64(1) << 40}) {
        SCOPED_TRACE(spread);
        TxKeySet set;
        std::set<quint64> model;
        for (int step = 0; step < 60000; ++step) {
            // Row-id shaped keys: page << 8 | row, occurrence above bit 32.
            const quint64 key = (random() % spread) << 8 | (random() % 3);
            if (random() % 3 == 0) {
                EXPECT_EQ(set.Erase(key), model.erase(key) == 1);
            } else {
                EXPECT_EQ(set.Insert(key), model.insert(key).second);
            }
            if (step % 5000 == 0) {
                ASSERT_EQ(set.Size(), model.size());
                for (quint64 probe = 0; probe < 300; ++probe) {
                    const quint64 k = (probe % 100) << 8 | (probe % 3);
                    ASSERT_EQ(set.Contains(k), model.count(k) == 1) << k;
                }
            }
        }
        std::set<quint64> listed;
        set.ForEach([&](quint64 key) { listed.insert(key); });
        EXPECT_EQ(listed, model);
        set.Clear();
        EXPECT_TRUE(set.IsEmpty());
        EXPECT_FALSE(set.Contains(*model.begin()));
    }
}

}  // namespace
