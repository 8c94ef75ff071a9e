// "Table properties": the look and the aids of a grid, each change acting on
// the grid at once: lines, coloured even rows, the active row's colour and
// gradient, the font colour of filtered records, the title gradient, the
// look styles, the background, the fonts, cell conditions,
// the filter aids in the titles, column widths, frozen columns, memo
// previews, and the
// fields dialog ("Edit columns...").
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TxDBGrid;
class TxHTMLLabel;

class TxDBGridPropsForm : public QDialog {
    Q_OBJECT
public:
    explicit TxDBGridPropsForm(TxDBGrid* grid, QWidget* parent = nullptr);

    QSpinBox* eTitleLines = nullptr;
    QSpinBox* eRowLines = nullptr;  // shown only while cells show memo or picture content
    QCheckBox* chLines = nullptr;
    QCheckBox* chDotted = nullptr;
    QComboBox* cbLineColor = nullptr;
    QCheckBox* chColoredRows = nullptr;
    QComboBox* cbOddRowColor = nullptr;
    QCheckBox* chActiveRow = nullptr;
    QComboBox* cbActiveRowColor = nullptr;
    QCheckBox* chActiveRowGradient = nullptr;
    QCheckBox* chFilteredFont = nullptr;
    QComboBox* cbFilteredColor = nullptr;
    QComboBox* cbBackground = nullptr;
    QCheckBox* chTitleGradient = nullptr;
    QComboBox* cbGradientFrom = nullptr;
    QComboBox* cbGradientTo = nullptr;
    QComboBox* cbStyle = nullptr;
    QPushButton* btTitleFont = nullptr;
    QPushButton* btTextFont = nullptr;
    QCheckBox* chConditions = nullptr;
    TxHTMLLabel* lblConditions = nullptr;
    QCheckBox* chFunnel = nullptr;
    QCheckBox* chTextBar = nullptr;
    QCheckBox* chFilterPanel = nullptr;
    QCheckBox* chAutoWidth = nullptr;
    QCheckBox* chSameWidth = nullptr;
    QPushButton* btDataWidth = nullptr;
    QPushButton* btDefaultWidth = nullptr;
    QPushButton* btColumns = nullptr;
    // "Freeze columns:": how many leading columns stay in place, and their colour.
    QSpinBox* eFixedCols = nullptr;
    QComboBox* cbFixedColColor = nullptr;
    QCheckBox* chMemoPreview = nullptr;
    // A footer row with the sums of the number columns, kept up to date.
    QCheckBox* chFooterSums = nullptr;
    QPushButton* btDefault = nullptr;
    QPushButton* btClose = nullptr;

private:
    // Shows the grid's state in the controls (changes made meanwhile are
    // not applied).
    void readGrid();
    void apply();
    TxDBGrid* grid_;
    bool reading_ = false;
};

void ShowGridPropertiesDialog(TxDBGrid* grid);
// Shows or hides a footer row with the sums of the grid's number columns.
void ShowFooterSums(TxDBGrid* grid, bool show);
