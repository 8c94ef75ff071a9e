// "Set filter": conditions added at the caret and joined by AND or OR,
// groups in parentheses, the filter file round trip, "Test" and "Ok".
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "grid/xDBFilterForm.h"
#include "grid_test_support.h"
#include "kit/xdlg_scripted.h"

using namespace grid_test;

namespace {

TEST(FilterExpressionTest, ConditionsGoInAtTheCaret) {
    const struct {
        QString expression;
        int caret;
        const char* logical;
        const char* expected;
        int caretAfter;
    } cases[] = {
        {"", 0, "AND", "(B = 1)", 7},
        {"  ", 2, "AND", "  (B = 1)", 9},
        {"(A = 1)", 7, "OR", "(A = 1) OR (B = 1)", 18},
        {"(A = 1) AND (C = 1)", 7, "OR", "(A = 1) OR (B = 1) AND (C = 1)", 18},
    };
    for (const auto& c : cases) {
        int caret = c.caret;
        EXPECT_EQ(InsertFilterCondition(c.expression, caret, "(B = 1)", c.logical), c.expected);
        EXPECT_EQ(caret, c.caretAfter);
    }
}

const std::vector<ColumnDef> kColumns = {
    {"Id", Long}, {"Name", Text}, {"Amount", Double}, {"Ok", Bool}};

std::vector<Row> rows() {
    return {{I(1), T("abcd"), D(3), B(true)},
            {I(2), T("xabc"), D(7), B(false)},
            {I(3), T("zzz"), D(9), B(true)},
            {I(4), T("yyy"), D(1), B(false)},
            {I(5), T("ABC"), D(8), B(true)}};
}

class FilterDialogTest : public testing::Test {
protected:
    GridOnTable t{kColumns, rows()};
    TxDBGrid& grid = t.grid;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};

    void add(TxDBFilterForm& form, const QString& field, int sign, const QString& value,
             bool useOr) {
        form.SelectField(field);
        form.SelectSign(sign);
        form.cbText->setEditText(value);
        form.eNumber->setText(value);
        (useOr ? form.rbOr : form.rbAnd)->setChecked(true);
        ASSERT_TRUE(form.AddCondition()) << field.toStdString();
    }
};

TEST_F(FilterDialogTest, TwoGroupsJoinedByOrGoToAFilterFileAndComeBack) {
    const QString path = t.dir.filePath("two groups.flt");
    {
        TxDBFilterForm form(&grid, false);
        add(form, "Name", 0, "abc", false);  // contain
        add(form, "Amount", 2, "5", false);  // is greater
        form.mFilter->selectAll();
        form.GroupConditions();
        add(form, "Ok", 0, "", true);        // is equal: Yes
        add(form, "Amount", 4, "2", false);  // is smaller
        // The second group: select what follows " OR ".
        QTextCursor cursor = form.mFilter->textCursor();
        const int start = int(form.mFilter->toPlainText().indexOf(" OR ")) + 4;
        cursor.setPosition(start);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        form.mFilter->setTextCursor(cursor);
        form.GroupConditions();
        EXPECT_EQ(form.mFilter->toPlainText(),
                  "((Name LIKE '*abc*') AND (Amount > 5)) OR ((Ok = true) AND (Amount < 2))");
        dialogs.answerFile(path);
        form.SaveConditions();
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              "((Name LIKE '*abc*') AND (Amount > 5)) OR ((Ok = true) AND (Amount < 2))");

    TxDBFilterForm form(&grid, false);
    form.mFilter->clear();
    dialogs.answerFile(path);
    form.LoadConditions();
    ASSERT_TRUE(form.Apply());
    // xabc (7) and ABC (8) in the first group; none is true with less than 2.
    EXPECT_EQ(columnTexts(grid, 0), "2,5");
    form.btCancel->click();
    ASSERT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(FilterDialogTest, TestCountsAndPutsThePreviousFilterBackAndAFaultyExpressionKeepsIt) {
    TxDBFilterForm form(&grid, false);
    form.SelectField("Amount");
    form.SelectSign(6);  // is between 2 and ...
    form.eNumber->setText("2");
    EXPECT_FALSE(form.AddCondition());  // ... no second value yet
    form.findChild<QLineEdit*>("eNumberTo")->setText("8");
    ASSERT_TRUE(form.AddCondition());
    EXPECT_EQ(form.mFilter->toPlainText(), "(Amount >= 2) AND (Amount <= 8)");
    dialogs.answerMessage(mrOk);
    form.Test();
    EXPECT_TRUE(dialogs.transcript().last().contains("Selected 3 records."));
    EXPECT_FALSE(t.query.Filtered());
    EXPECT_EQ(columnTexts(grid, 0), "1,2,3,4,5");

    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(columnTexts(grid, 0), "1,2,5");
    TxDBFilterForm again(&grid, false);
    EXPECT_EQ(again.mFilter->toPlainText(), "(Amount >= 2) AND (Amount <= 8)");
    again.mFilter->setPlainText("(Amount >>> 2");
    RecordedReports reports;
    EXPECT_FALSE(again.Apply());
    EXPECT_EQ(reports.headers, QStringList{"Error in expression."});
    EXPECT_EQ(columnTexts(grid, 0), "1,2,5");
    EXPECT_FALSE(again.result() == QDialog::Accepted);
}

TEST_F(FilterDialogTest, CaseSensitiveFilterTellsLetterCasesApart) {
    TxDBFilterForm form(&grid, false);
    add(form, "Name", 1, "abc", false);  // start with
    EXPECT_EQ(form.mFilter->toPlainText(), "(Name LIKE 'abc*')");
    form.chCaseSensitive->setChecked(true);
    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(columnTexts(grid, 0), "1");
    EXPECT_TRUE(t.query.FilterCaseSensitive());
    // Switching the rule off applies the filter again, letter case ignored.
    t.query.SetFilterCaseSensitive(false);
    EXPECT_EQ(columnTexts(grid, 0), "1,5");
    TxDBFilterForm again(&grid, false);
    EXPECT_FALSE(again.chCaseSensitive->isChecked());
}

}  // namespace
