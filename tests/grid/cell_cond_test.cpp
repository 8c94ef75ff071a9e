// Cell conditions: chained rules, whole rows, empty values, text
// comparisons, rules that fail, statistics as comparison values that follow
// the data, and the rules in the settings file.
#include <QTemporaryDir>

#include "grid/xDBGrid_cell_cond.h"
#include "grid_test_support.h"
#include "settings/settings_file.h"

using namespace grid_test;

namespace {

TCellCondValue number(double n) {
    TCellCondValue v;
    v.ValueKind = TCellCondValue::vkNumber;
    v.IsNull = false;
    v.Number = n;
    v.Text = QString::number(n);
    return v;
}

TCellCondValue text(const QString& t) {
    TCellCondValue v;
    v.IsNull = t.isNull();
    v.Text = t;
    return v;
}

TCellParamsCond rule(const QString& field, TCellParamsCondOperators op, const QString& value,
                     TCellParamsCondActions action = cpaSet, const QColor& background = {}) {
    TCellParamsCond r;
    r.FieldName = field;
    r.CondOperator = op;
    r.Value = value;
    r.Action = action;
    r.BkColor = background;
    return r;
}

// The background the rules give the cell of `cell` in a record.
QColor backgroundOf(TCellParamsCondList& list, const QString& cell,
                    const QHash<QString, TCellCondValue>& record, int row = 0) {
    TCellFormat format;
    list.GetFieldCond(cell, format, row, false, true,
                      [&](const QString& name) -> std::optional<TCellCondValue> {
                          if (!record.contains(name)) return std::nullopt;
                          return record.value(name);
                      });
    return format.Background;
}

TEST(CellConditionTest, ChainsWholeRowsEmptyValuesAndTexts) {
    const QColor red(Qt::red);
    TCellParamsCondList chain;
    chain.Items = {rule("Price", cpoGreater, "100", cpaAND),
                   rule("Stock", cpoLess, "5", cpaSet, red)};
    const QHash<QString, TCellCondValue> both{{"Price", number(150)}, {"Stock", number(2)}};
    const QHash<QString, TCellCondValue> priceOnly{{"Price", number(150)}, {"Stock", number(9)}};
    const QHash<QString, TCellCondValue> stockOnly{{"Price", number(50)}, {"Stock", number(2)}};
    EXPECT_EQ(backgroundOf(chain, "Stock", both), red);
    EXPECT_FALSE(backgroundOf(chain, "Stock", priceOnly).isValid());
    EXPECT_FALSE(backgroundOf(chain, "Stock", stockOnly).isValid());
    // Not the whole row: the tested field's cell only.
    EXPECT_FALSE(backgroundOf(chain, "Price", both).isValid());
    chain.Items[1].WholeRow = true;
    EXPECT_EQ(backgroundOf(chain, "Price", both), red);
    chain.Items[0].Action = cpaOR;
    EXPECT_EQ(backgroundOf(chain, "Stock", priceOnly), red);
    EXPECT_EQ(backgroundOf(chain, "Stock", stockOnly), red);
    EXPECT_FALSE(
        backgroundOf(chain, "Stock", {{"Price", number(50)}, {"Stock", number(9)}}).isValid());

    const struct {
        TCellParamsCondOperators op;
        QString value;
        QString cell;  // null: the field is null
        bool matches;
    } cases[] = {
        {cpoEqual, "", QString(), true},
        {cpoEqual, "", "x", false},
        {cpoNotEqual, "", "x", true},
        {cpoNotEqual, "", QString(), false},
        {cpoLess, "M", "b", false},
        {cpoLess, "M", "B", true},
        {cpoEqual, "smith", "Smith", true},
        {cpoStart, "SM", "Smith", true},
        {cpoNotContain, "mit", "Smith", false},
        {cpoContain, "x", QString(), false},
        {cpoAllways, "", "anything", true},
    };
    for (const auto& c : cases) {
        TCellParamsCondList list;
        list.Items = {rule("Name", c.op, c.value, cpaSet, red)};
        EXPECT_EQ(backgroundOf(list, "Name", {{"Name", text(c.cell)}}).isValid(), c.matches)
            << c.op << " '" << c.value.toStdString() << "' on '" << c.cell.toStdString() << "'";
    }
}

TEST(CellConditionTest, AFailingRuleIsDeactivatedWithOneMessage) {
    TCellParamsCondList list;
    QStringList messages;
    list.OnError = [&](const QString& message) { messages << message; };
    list.Items = {rule("Gone", cpoEqual, "1", cpaSet, Qt::red),
                  rule("Name", cpoEqual, "=Missing", cpaSet, Qt::blue),
                  rule("Name", cpoEqual, "a", cpaSet, Qt::green)};
    const QHash<QString, TCellCondValue> record{{"Name", text("a")}};
    EXPECT_EQ(backgroundOf(list, "Name", record), QColor(Qt::green));
    EXPECT_EQ(backgroundOf(list, "Name", record, 1), QColor(Qt::green));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(
        messages[0].startsWith("Invalid condition for field Gone. Condition will be deactivated."));
    EXPECT_TRUE(list.Items[0].Deactive);
    EXPECT_TRUE(list.Items[1].Deactive);
    EXPECT_FALSE(list.Items[1].ErrorDesc.isEmpty());
}

TEST(CellConditionTest, RulesGoToTheSettingsFileAndComeBack) {
    QTemporaryDir dir;
    SettingsFile file(dir.filePath("settings.ini"));
    TCellParamsCondList list;
    TCellParamsCond first = rule("Amount", cpoGreaterOrEq, "=SUM(Amount)", cpaAND);
    TCellParamsCond second = rule("Name", cpoNotContain, "x", cpaSet, QColor(10, 20, 30));
    second.FontColor = QColor(200, 0, 0);
    second.Bold = second.WholeRow = second.StopIfTrue = true;
    second.ImageDef.UseDataImage = true;
    second.ImageDef.ShowText = "+";
    list.Items = {first, second};
    list.StoreToSettings(file, "DataForm.grData");
    TCellParamsCondList back;
    ASSERT_TRUE(back.LoadFromSettings(file, "DataForm.grData"));
    ASSERT_EQ(back.Items.size(), 2);
    EXPECT_EQ(back.Items[0].Value, "=SUM(Amount)");
    EXPECT_EQ(back.Items[0].Action, cpaAND);
    EXPECT_FALSE(back.Items[0].BkColor.isValid());
    EXPECT_EQ(back.Items[1].CondOperator, cpoNotContain);
    EXPECT_EQ(back.Items[1].BkColor, QColor(10, 20, 30));
    EXPECT_EQ(back.Items[1].FontColor, QColor(200, 0, 0));
    EXPECT_TRUE(back.Items[1].Bold && back.Items[1].WholeRow && back.Items[1].StopIfTrue);
    EXPECT_EQ(back.Items[1].ImageDef.ShowText, "+");
    EXPECT_FALSE(TCellParamsCondList().LoadFromSettings(file, "Other"));
}

// Rows above the column total are coloured; editing a value changes the
// total and so the colouring at the next paint.
TEST(CellConditionGridTest, AboveTheColumnTotalFollowsAnEditedValue) {
    GridOnTable t({{"Id", Long}, {"Amount", Double}},
                  {{I(1), D(10)}, {I(2), D(-5)}, {I(3), D(-3)}, {I(4), D(1)}});
    TxDBGrid& grid = t.grid;
    grid.OptionsEx2.CellCondition.Active = true;
    grid.CellParamsConds.Items = {rule("Amount", cpoGreater, "=SUM(Amount)", cpaSet, Qt::yellow)};
    grid.CellParamsConds.Items[0].WholeRow = true;
    const auto coloured = [&] {
        QStringList rows;
        for (int row = 0; row < grid.gridModel()->rowCount(); ++row) {
            TCellFormat format;
            grid.GetCellParams(row, 0, format, false);
            if (format.Background == QColor(Qt::yellow)) rows << grid.gridModel()->cellText(row, 0);
        }
        return rows.join(',');
    };
    EXPECT_EQ(coloured(), "1");  // the total is 3
    t.query.SetRecNo(2);
    t.query.Edit();
    t.query.FieldByName("Amount").SetAsString("-20");
    t.query.Post();
    EXPECT_EQ(coloured(), "1,3,4");  // the total is -12
    // On screen too, also on the coloured even rows (the model's row colour
    // must not paint over the condition's).
    grid.OptionsEx2.Appearance.DrawColoredRow = true;
    grid.setCurrentIndex({});
    const QImage shot = grid.viewport()->grab().toImage();
    for (int row : {2, 3}) {
        const QRect cell = grid.visualRect(grid.gridModel()->index(row, 1));
        EXPECT_EQ(shot.pixelColor(cell.center() + QPoint(-cell.width() / 2 + 3, 0)), QColor(Qt::yellow)) << row;
    }
    grid.OptionsEx2.CellCondition.Active = false;
    EXPECT_EQ(coloured(), "");
}

}  // namespace

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "grid/xDBGridCellParamsForm.h"
#include "kit/xStringGridEd.h"

namespace {

using Form = TxDBGridCellParamsForm;

TEST(CellConditionDialogTest, RowsBecomeRulesOfTheGrid) {
    GridOnTable t({{"Id", Long}, {"Amount", Double}, {"Name", Text}}, {{I(1), D(10), T("a")}});
    TxDBGrid& grid = t.grid;
    grid.CellParamsConds.Items = {rule("Amount", cpoGreater, "5", cpaAND)};
    Form form(&grid);
    TxStringGridEd* g = form.sgCond;
    EXPECT_EQ(form.RuleRowCount(), 1);
    EXPECT_EQ(g->Cells(Form::ccField, 1), "Amount");
    EXPECT_EQ(g->Cells(Form::ccAction, 1), "AND");
    // A field chosen on the new row brings "=" and ">>>".
    g->SetStringCells(Form::ccField, 2, "Name");
    EXPECT_EQ(g->Cells(Form::ccSign, 2), "=");
    EXPECT_EQ(g->Cells(Form::ccAction, 2), ">>>");
    g->SetStringCells(Form::ccValue, 2, "a");
    g->SetStringCells(Form::ccBkColor, 2, "Red");
    g->SetStringCells(Form::ccWholeRow, 2, "1");
    g->SetStringCells(Form::ccShowText, 2, "+");
    // Passing the result on clears the row's formatting.
    g->SetStringCells(Form::ccAction, 1, "OR");
    g->SetStringCells(Form::ccFontColor, 1, "Blue");
    g->SetStringCells(Form::ccAction, 1, "AND");
    EXPECT_EQ(g->Cells(Form::ccFontColor, 1), "");
    form.UseRules();
    EXPECT_TRUE(grid.OptionsEx2.CellCondition.Active);
    ASSERT_EQ(grid.CellParamsConds.Items.size(), 2);
    const TCellParamsCond& second = grid.CellParamsConds.Items[1];
    EXPECT_EQ(second.FieldName, "Name");
    EXPECT_EQ(second.BkColor, QColor(Qt::red));
    EXPECT_TRUE(second.WholeRow);
    EXPECT_TRUE(second.ImageDef.UseDataImage);
    EXPECT_EQ(second.ImageDef.ImageAlignment, "A");
    EXPECT_FALSE(grid.CellParamsConds.Items[0].FontColor.isValid());
    // Both hold for the one record: every cell red.
    TCellFormat format;
    grid.GetCellParams(0, 0, format, false);
    EXPECT_EQ(format.Background, QColor(Qt::red));
    EXPECT_EQ(form.RuleRowCount(), 2);
    form.btAll->click();
    EXPECT_EQ(form.RuleRowCount(), 0);
}

TEST(CellConditionDialogTest, ValueDialogOffersExistingValuesTodayOrAnotherField) {
    GridOnTable t(
        {{"Id", Long}, {"Amount", Double}, {"Born", Date}},
        {{I(1), D(10), Day(2024, 1, 2)}, {I(2), D(2.5), N()}, {I(3), D(10), Day(2023, 5, 6)}});
    TxDBGrid& grid = t.grid;
    TxDBGridCellParamsValuesForm sum(&grid, 1, ">", "=sum(Amount)");
    EXPECT_TRUE(sum.rbField->isChecked());
    EXPECT_EQ(sum.cbSummary->currentText(), "SUM");
    EXPECT_EQ(sum.Value(), "=SUM(Amount)");
    EXPECT_FALSE(sum.rbDate->isEnabled());
    EXPECT_EQ(sum.cbFix->count(), 2);  // 2.5 and 10, as numbers
    EXPECT_EQ(sum.cbFix->itemText(0), "2.5");
    sum.cbFix->setEditText("7");
    EXPECT_TRUE(sum.rbFix->isChecked());
    EXPECT_EQ(sum.Value(), "7");

    TxDBGridCellParamsValuesForm today(&grid, 2, "<", "=$Date");
    EXPECT_TRUE(today.rbDate->isChecked() && today.chActualDate->isChecked());
    EXPECT_EQ(today.Value(), "=$Date");
    today.rbField->setChecked(true);
    EXPECT_FALSE(today.Accept());  // no field chosen
    today.cbField->setCurrentIndex(today.cbField->findText("Amount"));
    EXPECT_EQ(today.Value(), "=Amount");
    EXPECT_TRUE(today.Accept());
}

}  // namespace

#include "grid/xDBGrid_data_images.h"

namespace {

TEST(DataImagesTest, TheValueTextThenTheFirstComparisonThenAnyValue) {
    QStringList ini =
        DataImages_SetSettings({}, "Amount", {"Cfg_Align=L", "0=4", "<~10=2", ">100=0", "*=1"});
    ini = DataImages_SetSettings(ini, "State", {"open=5", "closed=shut", "*=#"});
    EXPECT_EQ(DataImages_GetSettings(ini, "amount").size(), 5);
    const struct {
        const char* field;
        TCellCondValue value;
        int index;
        const char* text;
    } cases[] = {
        {"Amount", number(0), 4, ""},   {"Amount", number(7), 2, ""},
        {"Amount", number(500), 0, ""}, {"Amount", number(50), 1, ""},
        {"State", text("open"), 5, ""}, {"State", text("closed"), -1, "shut"},
        {"State", text("3"), 3, ""},
    };
    for (const auto& c : cases) {
        const std::optional<TDataImageChoice> choice = FindDataImage(ini, c.field, c.value);
        ASSERT_TRUE(choice) << c.field << " " << c.value.Text.toStdString();
        EXPECT_EQ(choice->ImageIndex, c.index) << c.value.Text.toStdString();
        EXPECT_EQ(choice->Text, c.text);
    }
    EXPECT_EQ(FindDataImage(ini, "Amount", number(7))->Alignment, "L");
    EXPECT_FALSE(FindDataImage(ini, "Other", number(1)));
    // Replacing a section keeps the others; an empty one goes.
    ini = DataImages_SetSettings(ini, "Amount", {});
    EXPECT_TRUE(DataImages_GetSettings(ini, "Amount").isEmpty());
    EXPECT_EQ(DataImages_GetSettings(ini, "State").size(), 3);
}

}  // namespace
