// "Fields selection and properties" and "Table properties" on a real grid:
// hiding, showing and moving columns, a column's title, alignment and
// colour with the "Use changes?" question, "All", the default properties;
// the look switches of the properties dialog; and the grid's state written
// to a settings file and read back into a new grid.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <memory>

#include "grid/xDBFieldsForm.h"
#include "grid/xDBGridPropsForm.h"
#include "grid/xDBGrid_colour_combo.h"
#include "grid/xDBGrid_settings.h"
#include "grid_test_support.h"
#include "kit/xdlg_scripted.h"
#include "settings/settings_file.h"

using namespace grid_test;

namespace {

const std::vector<ColumnDef> kColumns = {
    {"Id", Long}, {"Name", Text}, {"Amount", Double}, {"City", Text}};

std::vector<Row> rows() {
    return {{I(1), T("Anna"), D(1.5), T("Brno")}, {I(2), T("Bob"), D(2.5), T("Praha")}};
}

// The titles of the shown columns in on-screen order.
QString shownTitles(TxDBGrid& grid) {
    QStringList titles;
    QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column)) titles << grid.GetTitleText(column);
    }
    return titles.join(u',');
}

// A new grid on the same rows that read what `grid` wrote to the settings
// file at `path`.
std::unique_ptr<GridOnTable> rereadSettings(const TxDBGrid& grid, const QString& path) {
    SettingsFile file(path);
    SaveGridSettings(grid, file, "DataForm.grData", TGridStoreOptions{});
    EXPECT_TRUE(file.save());
    SettingsFile again(path);
    again.load();
    auto other = std::make_unique<GridOnTable>(kColumns, rows());
    ReadGridSettings(other->grid, again, "DataForm.grData", TGridStoreOptions{});
    return other;
}

class FieldsDialogTest : public testing::Test {
protected:
    GridOnTable t{kColumns, rows()};
    TxDBGrid& grid = t.grid;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService useDialogs{dialogs};
};

TEST_F(FieldsDialogTest, HidesMovesAndRetitlesColumns) {
    TxDBFieldsForm form(&grid);
    ASSERT_EQ(form.lbFields->count(), 4);
    form.lbFields->item(1)->setCheckState(Qt::Unchecked);  // as a click on the box
    EXPECT_EQ(shownTitles(grid), "Id,Amount,City");
    form.SelectEntry(3);
    form.MoveEntry(-1);
    form.MoveEntry(-1);
    EXPECT_EQ(shownTitles(grid), "Id,City,Amount");
    EXPECT_EQ(form.lbFields->item(1)->text(), "City");

    // Title, alignment and colour wait for "Use".
    form.eCaption->setText("Town");
    emit form.eCaption->textEdited("Town");
    form.rbRight->click();
    EXPECT_TRUE(form.HasChanges());
    EXPECT_EQ(grid.GetTitleText(3), "City");
    form.btUse->click();
    EXPECT_EQ(grid.GetTitleText(3), "Town");
    EXPECT_EQ(grid.gridModel()->data(grid.gridModel()->index(0, 3), Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
    EXPECT_FALSE(form.HasChanges());

    // Leaving an entry with changes asks; Cancel stays, No drops them.
    form.eCaption->setText("Sum");
    emit form.eCaption->textEdited("Sum");
    dialogs.answerMessage(mrCancel);
    EXPECT_FALSE(form.SelectEntry(0));
    EXPECT_EQ(form.lbFields->currentRow(), 1);
    dialogs.answerMessage(mrNo);
    EXPECT_TRUE(form.SelectEntry(0));
    EXPECT_EQ(grid.GetTitleText(3), "Town");
    ASSERT_EQ(dialogs.transcript().size(), 2);
    EXPECT_TRUE(dialogs.transcript().at(0).contains("Use changes?"));

    // "All" shows every column the first time, hides them the next.
    form.ToggleAll();
    EXPECT_EQ(shownTitles(grid), "Id,Town,Name,Amount");
    form.ToggleAll();
    EXPECT_EQ(shownTitles(grid), "");
    form.ToggleAll();

    // The default properties: every column in the query's order, own titles.
    dialogs.answerMessage(mrYes);
    form.btDefault->click();
    EXPECT_EQ(shownTitles(grid), "Id,Name,Amount,City");
    EXPECT_TRUE(grid.NoSettingsStorage);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// "Size:", "Format:" and "Font" of an entry: the format shows numbers in
// the grid (text columns have none), the size is the column's export width
// unless it is the field's own, the font is the cells'.
TEST_F(FieldsDialogTest, SizeFormatAndFontOfAColumn) {
    TxDBFieldsForm form(&grid);
    ASSERT_TRUE(form.SelectEntry(form.EntryOfColumn(1)));
    EXPECT_FALSE(form.cbFormat->isEnabled());
    EXPECT_EQ(form.eSize->value(), 50);  // the text field's characters
    ASSERT_TRUE(form.SelectEntry(form.EntryOfColumn(2)));
    EXPECT_TRUE(form.cbFormat->isEnabled());
    EXPECT_EQ(form.eSize->value(), 24);  // what a double takes
    form.cbFormat->setEditText("#,##0.00");
    form.eSize->setValue(12);
    QFont big = grid.font();
    big.setPointSize(17);
    dialogs.answerFont(big);
    form.btFont->click();
    EXPECT_EQ(form.lblExample->font().pointSize(), 17);
    form.UseChanges();
    const QModelIndex amount = grid.gridModel()->index(0, 2);
    EXPECT_EQ(grid.gridModel()->data(amount, Qt::DisplayRole).toString(), "1.50");
    EXPECT_EQ(grid.gridModel()->data(amount, Qt::FontRole).value<QFont>().pointSize(), 17);
    EXPECT_EQ(grid.gridModel()->cellText(0, 2), "1.5");  // copies and exports take the value
    EXPECT_EQ(grid.gridModel()->columnLook(2).DisplayWidth, 12);
    // Back to the field's own width: none of the column's.
    form.eSize->setValue(24);
    form.UseChanges();
    EXPECT_EQ(grid.gridModel()->columnLook(2).DisplayWidth, 0);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(FieldsDialogTest, PropertiesActAtOnce) {
    TxDBGridPropsForm form(&grid);
    form.chColoredRows->setChecked(true);
    EXPECT_TRUE(grid.OptionsEx2.Appearance.DrawColoredRow);
    EXPECT_TRUE(
        grid.gridModel()->data(grid.gridModel()->index(1, 0), Qt::BackgroundRole).isValid());
    // The active row: unchecked none; checked again without a colour of its
    // own, the tooltip colour.
    form.chActiveRow->setChecked(false);
    EXPECT_FALSE(grid.ColorActiveRow.isValid());
    form.chActiveRow->setChecked(true);
    EXPECT_TRUE(grid.ColorActiveRow.isValid());
    form.chTextBar->setChecked(false);
    EXPECT_FALSE(grid.OptionsEx2.Filters.TextBar);
    form.chSameWidth->setChecked(true);
    EXPECT_EQ(grid.ColumnWidth(), cwSameWidth);
    form.chAutoWidth->setChecked(true);
    EXPECT_EQ(grid.ColumnWidth(), cwAutoWidth);
    EXPECT_FALSE(form.chSameWidth->isChecked());
    // The footer with the sums of the number columns, following edits.
    form.chFooterSums->setChecked(true);
    EXPECT_TRUE(grid.FooterRow.FooterVisible);
    EXPECT_EQ(grid.GetFooterText("Amount"), "4");
    EXPECT_EQ(grid.GetFooterText("Name"), "");
    postValue(t.query, 1, "Amount", "10");
    QTest::qWait(0);
    EXPECT_EQ(grid.GetFooterText("Amount"), "12.5");
    form.chFooterSums->setChecked(false);
    EXPECT_TRUE(grid.FooterRect().isEmpty());
    // "Width according data length" applies once and leaves no mode.
    form.btDataWidth->click();
    EXPECT_EQ(grid.ColumnWidth(), cwNone);
}

// "Set colors from style:" lists the fourteen styles and sets the title
// gradient, the cells' colours and the alternate rows at once, keeping the
// current record; the title drawing, lines and row heights follow their
// controls; all of it comes back in a new grid.
TEST_F(FieldsDialogTest, LookStylesAndHeightsActAtOnceAndAreKept) {
    grid.setCurrentIndex(grid.gridModel()->index(1, 1));
    TxDBGridPropsForm form(&grid);
    ASSERT_EQ(form.cbStyle->count(), 14);
    EXPECT_EQ(form.cbStyle->itemText(2), "Blue Nave");
    EXPECT_EQ(form.cbStyle->itemText(13), "Khaki");
    form.cbStyle->setCurrentIndex(grsBlueNavy);
    emit form.cbStyle->activated(grsBlueNavy);
    EXPECT_EQ(grid.GridLookStyle(), grsBlueNavy);
    EXPECT_EQ(grid.TitleGradientStart, QColor(160, 203, 229));
    EXPECT_EQ(grid.TitleGradientEnd, QColor(71, 141, 190));
    EXPECT_EQ(grid.viewport()->palette().color(QPalette::Base), QColor(237, 243, 247));
    EXPECT_EQ(grid.ColorActiveRow, QColor(190, 213, 228));
    EXPECT_TRUE(grid.OptionsEx2.Appearance.DrawColoredRow);
    EXPECT_EQ(grid.gridModel()->data(grid.gridModel()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(229, 238, 244));
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_TRUE(form.chColoredRows->isChecked());  // the dialog shows what the style set
    // A style without alternate colours turns them off; its "none" title
    // text is the window text colour.
    emit form.cbStyle->activated(grsSilverLight);
    EXPECT_FALSE(grid.OptionsEx2.Appearance.DrawColoredRow);
    EXPECT_EQ(grid.TitleFontColor, QApplication::palette().color(QPalette::WindowText));
    // The title drawn in the platform's look, the active row as a gradient.
    form.chTitleGradient->setChecked(false);
    EXPECT_FALSE(grid.TitleGradient);
    EXPECT_FALSE(form.cbGradientFrom->isEnabled());
    form.chActiveRowGradient->setChecked(true);
    EXPECT_TRUE(grid.OptionsEx2.Appearance.ActiveRowGradient);
    form.chDotted->setChecked(true);
    EXPECT_EQ(grid.gridStyle(), Qt::DotLine);
    // The line colour box: its "none" colour is a colour for dotted lines
    // and the style's own lines for solid ones; a colour is drawn in the
    // lines, and the style's background stays.
    EXPECT_EQ(ComboColour(form.cbLineColor), QColor(240, 240, 240));
    EXPECT_EQ(grid.DataRowLineColor(), QColor(240, 240, 240));
    form.chDotted->setChecked(false);
    EXPECT_FALSE(grid.DataRowLineColor().isValid());
    SetComboColour(form.cbLineColor, QColor(255, 0, 0));
    emit form.cbLineColor->activated(form.cbLineColor->currentIndex());
    EXPECT_EQ(grid.DataRowLineColor(), QColor(255, 0, 0));
    const QRect cell = grid.visualRect(grid.gridModel()->index(0, 1));
    const QImage shot = grid.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(cell.right() + 1, cell.center().y()), QColor(255, 0, 0));
    EXPECT_EQ(grid.viewport()->palette().color(QPalette::Base), QColor(240, 243, 248));
    form.chDotted->setChecked(true);
    // Two title lines make the title row taller; the data row height is
    // offered only while cells show memo or picture content.
    const int oneLine = grid.horizontalHeader()->height();
    form.eTitleLines->setValue(2);
    EXPECT_EQ(grid.TitleLines(), 2);
    EXPECT_GT(grid.horizontalHeader()->height(), oneLine);
    EXPECT_FALSE(form.eRowLines->isVisibleTo(&form));
    grid.SetRowLines(3);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 3 * grid.fontMetrics().height() + 4);
    grid.SetRowLines(0);  // ignored
    EXPECT_EQ(grid.RowLines(), 3);

    const std::unique_ptr<GridOnTable> reread = rereadSettings(grid, t.dir.filePath("look.ini"));
    GridOnTable& other = *reread;
    EXPECT_EQ(other.grid.GridLookStyle(), grsSilverLight);
    EXPECT_EQ(other.grid.TitleGradientStart, QColor(243, 244, 250));
    EXPECT_FALSE(other.grid.TitleGradient);
    EXPECT_TRUE(other.grid.OptionsEx2.Appearance.ActiveRowGradient);
    EXPECT_EQ(other.grid.viewport()->palette().color(QPalette::Base), QColor(240, 243, 248));
    EXPECT_EQ(other.grid.TitleLines(), 2);
    EXPECT_EQ(other.grid.RowLines(), 3);
    EXPECT_EQ(other.grid.gridStyle(), Qt::DotLine);
    EXPECT_EQ(other.grid.DataRowLineColor(), QColor(255, 0, 0));
}

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

TEST_F(FieldsDialogTest, FrozenColumnsStayInPlaceWhileTheOthersScroll) {
    for (int column = 0; column < 4; ++column) grid.horizontalHeader()->resizeSection(column, 300);
    TxDBGridPropsForm form(&grid);
    form.eFixedCols->setValue(1);
    SetComboColour(form.cbFixedColColor, QColor(255, 255, 0));
    emit form.cbFixedColColor->activated(form.cbFixedColColor->currentIndex());
    EXPECT_EQ(grid.OptionsEx2.FixedCell.FixedCols, 1);
    EXPECT_EQ(grid.OptionsEx2.FixedCell.FixedColColor, QColor(255, 255, 0));
    ASSERT_EQ(grid.FrozenColumns(), QList<int>{0});

    // Scrolled past the whole of "Id" and "Name": "Id" stays at the left,
    // "City" shows beside it, "Name" is under it.
    grid.horizontalScrollBar()->setValue(400);
    QApplication::processEvents();
    // (The second row: the first is current and highlighted.)
    const int y = grid.visualRect(grid.gridModel()->index(1, 0)).center().y();
    EXPECT_EQ(grid.visualRect(grid.gridModel()->index(1, 0)).left(), 0);
    EXPECT_EQ(grid.indexAt(QPoint(10, y)).column(), 0);
    EXPECT_EQ(grid.indexAt(QPoint(310, y)).column(), 2);
    const QImage shot = grid.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(290, y), QColor(255, 255, 0));  // a frozen cell's own colour
    EXPECT_NE(shot.pixelColor(310, y), QColor(255, 255, 0));

    // A click on the frozen title sorts by its column, not by the one under it.
    TxDBGridHeader* header = grid.gridHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->titleBandHeight() / 2));
    EXPECT_GT(grid.PosInSortField("Id"), 0);
    EXPECT_EQ(grid.PosInSortField("Name"), 0);
    // Its border is dragged where it is shown.
    sendMouse(header->viewport(), QEvent::MouseButtonPress, QPoint(299, 5), Qt::LeftButton);
    sendMouse(header->viewport(), QEvent::MouseMove, QPoint(339, 5), Qt::LeftButton);
    sendMouse(header->viewport(), QEvent::MouseButtonRelease, QPoint(339, 5), Qt::NoButton);
    EXPECT_EQ(header->sectionSize(0), 340);
    EXPECT_EQ(header->sectionSize(1), 300);

    // Going to a cell under the strip brings it out; going to a frozen
    // cell leaves the columns where they are.
    QApplication::processEvents();  // the scroll range follows the wider column
    QScrollBar* bar = grid.horizontalScrollBar();
    bar->setValue(bar->maximum());
    grid.scrollTo(grid.gridModel()->index(0, 0));
    EXPECT_EQ(bar->value(), bar->maximum());
    grid.scrollTo(grid.gridModel()->index(0, 1));
    EXPECT_EQ(grid.ColumnViewportLeft(1), grid.FrozenWidth());

    // Frozen columns never fill the view.
    form.eFixedCols->setValue(4);
    EXPECT_EQ(grid.FrozenColumns(), (QList<int>{0, 1}));

    const std::unique_ptr<GridOnTable> reread = rereadSettings(grid, t.dir.filePath("frozen.ini"));
    GridOnTable& other = *reread;
    EXPECT_EQ(other.grid.OptionsEx2.FixedCell.FixedCols, 4);
    EXPECT_EQ(other.grid.OptionsEx2.FixedCell.FixedColColor, QColor(255, 255, 0));
}

TEST_F(FieldsDialogTest, StateComesBackInANewGrid) {
    grid.SetColumnShown(1, false);
    grid.horizontalHeader()->moveSection(3, 0);
    QFont courier(QStringLiteral("Courier"), 13);
    courier.setItalic(true);
    grid.gridModel()->setColumnLook(2, {.Caption = "Sum",
                                        .Alignment = Qt::AlignCenter,
                                        .Color = QColor(Qt::yellow),
                                        .Format = "0.000",
                                        .DisplayWidth = 9,
                                        .Font = courier});
    grid.horizontalHeader()->resizeSection(2, 123);
    grid.OptionsEx2.Appearance.DrawColoredRow = true;
    grid.ColorActiveRow = QColor();
    grid.TitlePopupItems = {"Total %sum"};
    ASSERT_TRUE(grid.ChangeSortEx("Amount", "D"));
    SettingsFile file(t.dir.filePath("grid.ini"));
    TGridStoreOptions options;
    options.StoreColumnsProp = true;
    options.StoreDesignSetting = true;
    SaveGridSettings(grid, file, "DataForm.grData", options);
    ASSERT_TRUE(file.save());

    SettingsFile again(t.dir.filePath("grid.ini"));
    again.load();
    GridOnTable other(kColumns, rows());
    ReadGridSettings(other.grid, again, "DataForm.grData", options);
    EXPECT_EQ(shownTitles(other.grid), "City,Id,Sum");
    EXPECT_EQ(other.grid.horizontalHeader()->sectionSize(2), 123);
    EXPECT_EQ(other.grid.gridModel()->columnLook(2).Color, QColor(Qt::yellow));
    EXPECT_EQ(other.grid.gridModel()->columnLook(2).Alignment, Qt::AlignHCenter);
    EXPECT_EQ(other.grid.gridModel()->columnLook(2).Format, "0.000");
    EXPECT_EQ(other.grid.gridModel()->columnLook(2).DisplayWidth, 9);
    const std::optional<QFont> font = other.grid.gridModel()->columnLook(2).Font;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), "Courier");
    EXPECT_EQ(font->pixelSize(), 17);  // 13 points are kept as their 17 pixels
    EXPECT_TRUE(font->italic());
    EXPECT_TRUE(other.grid.OptionsEx2.Appearance.DrawColoredRow);
    EXPECT_FALSE(other.grid.ColorActiveRow.isValid());
    EXPECT_EQ(other.grid.TitlePopupItems, QStringList{"Total %sum"});
    EXPECT_EQ(other.grid.SortFieldName(), "Amount");
    EXPECT_EQ(other.grid.gridModel()->cellText(0, 1), "Bob");

    // A table that lost a column: the others still get their order; a
    // stored sort on the lost column is dropped.
    GridOnTable fewer({{"Id", Long}, {"Name", Text}, {"City", Text}},
                      {{I(1), T("Anna"), T("Brno")}, {I(2), T("Bob"), T("Praha")}});
    ReadGridSettings(fewer.grid, again, "DataForm.grData", options);
    EXPECT_EQ(shownTitles(fewer.grid), "City,Id");
    EXPECT_EQ(fewer.grid.SortFieldName(), "");
}

}  // namespace
