#include "grid/xDBGridPropsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "db/xdbtool_dataset.h"
#include "grid/xDBFieldsForm.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGridCellParamsForm.h"
#include "grid/xDBGrid_colour_combo.h"
#include "grid/xDBGrid_header.h"
#include "grid/xDBGrid_look_styles.h"
#include "grid/xDBGrid_model.h"
#include "kit/xHTMLLabel.h"
#include "kit/xdlg.h"
#include "kit/xdlg_service.h"

namespace {

// The line colour box shows this colour for "no colour of its own".
const QColor kNoLineColour(240, 240, 240);

}  // namespace

TxDBGridPropsForm::TxDBGridPropsForm(TxDBGrid* grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
    setWindowTitle(QStringLiteral("Table properties"));
    setObjectName(QStringLiteral("xDBGridPropsForm"));

    auto* look = new QGroupBox(QStringLiteral(" Table look: "), this);
    eTitleLines = new QSpinBox(look);
    eTitleLines->setRange(1, 5);
    eRowLines = new QSpinBox(look);
    eRowLines->setRange(1, 10);
    auto* lbRowLines = new QLabel(QStringLiteral("Data row height:"), look);
    chLines = new QCheckBox(QStringLiteral("Show horizontal lines"), look);
    chDotted = new QCheckBox(QStringLiteral("Dotted line"), look);
    cbLineColor = NewColourCombo(look, false);
    chColoredRows = new QCheckBox(QStringLiteral("Colored even rows"), look);
    cbOddRowColor = NewColourCombo(look, false);
    chActiveRow = new QCheckBox(QStringLiteral("Colored active row"), look);
    cbActiveRowColor = NewColourCombo(look, false);
    chActiveRowGradient = new QCheckBox(QStringLiteral("Color gradient"), look);
    chFilteredFont = new QCheckBox(QStringLiteral("Filtered record font"), look);
    cbFilteredColor = NewColourCombo(look, false);
    cbBackground = NewColourCombo(look, true);
    chTitleGradient = new QCheckBox(QStringLiteral("Use gradient for title"), look);
    cbGradientFrom = NewColourCombo(look, false);
    cbGradientTo = NewColourCombo(look, false);
    cbStyle = new QComboBox(look);
    cbStyle->addItems(GridLookStyleNames());
    btTitleFont = new QPushButton(QStringLiteral("Title row font"), look);
    btTextFont = new QPushButton(QStringLiteral("Text font"), look);
    btTextFont->setToolTip(QStringLiteral("Font size and color"));
    chMemoPreview = new QCheckBox(QStringLiteral("Show memo preview"), look);
    auto* lookLayout = new QGridLayout(look);
    auto* gradient = new QHBoxLayout;
    gradient->addWidget(cbGradientFrom);
    gradient->addWidget(new QLabel(QStringLiteral("-"), look));
    gradient->addWidget(cbGradientTo);
    auto* heights = new QHBoxLayout;
    heights->addWidget(new QLabel(QStringLiteral("Title row height:"), look));
    heights->addWidget(eTitleLines);
    heights->addSpacing(12);
    heights->addWidget(lbRowLines);
    heights->addWidget(eRowLines);
    heights->addStretch(1);
    lookLayout->addLayout(heights, 10, 0, 1, 2);
    const bool contentInCells = grid_->OptionsEx2.Editors.Memo == obtContent ||
                                grid_->OptionsEx2.Editors.Graphic == obtContent;
    lbRowLines->setVisible(contentInCells);
    eRowLines->setVisible(contentInCells);
    lookLayout->addWidget(chLines, 0, 0);
    auto* lineLook = new QHBoxLayout;
    lineLook->addWidget(chDotted);
    lineLook->addWidget(cbLineColor, 1);
    lookLayout->addLayout(lineLook, 0, 1);
    lookLayout->addWidget(chColoredRows, 1, 0);
    lookLayout->addWidget(cbOddRowColor, 1, 1);
    lookLayout->addWidget(chActiveRow, 2, 0);
    lookLayout->addWidget(cbActiveRowColor, 2, 1);
    lookLayout->addWidget(chActiveRowGradient, 3, 1);
    lookLayout->addWidget(chFilteredFont, 4, 0);
    lookLayout->addWidget(cbFilteredColor, 4, 1);
    lookLayout->addWidget(chTitleGradient, 5, 0);
    lookLayout->addLayout(gradient, 5, 1);
    lookLayout->addWidget(new QLabel(QStringLiteral("Set colors from style:"), look), 6, 0);
    lookLayout->addWidget(cbStyle, 6, 1);
    lookLayout->addWidget(new QLabel(QStringLiteral("Background color:"), look), 7, 0);
    lookLayout->addWidget(cbBackground, 7, 1);
    lookLayout->addWidget(btTitleFont, 8, 0);
    lookLayout->addWidget(btTextFont, 8, 1);
    lookLayout->addWidget(chMemoPreview, 9, 0, 1, 2);

    auto* aids = new QGroupBox(QStringLiteral(" Data: "), this);
    chConditions = new QCheckBox(QStringLiteral("Highlight records according data"), aids);
    lblConditions = new TxHTMLLabel(QStringLiteral("<A NAME=Cond>Set conditions...</A>"), aids);
    chFunnel = new QCheckBox(QStringLiteral("Show filter buttons in title row"), aids);
    chTextBar = new QCheckBox(QStringLiteral("Show text filter in the header"), aids);
    chFilterPanel = new QCheckBox(QStringLiteral("Show footer with filter conditions"), aids);
    chFooterSums = new QCheckBox(QStringLiteral("Show footer with column sums"), aids);
    auto* aidsLayout = new QGridLayout(aids);
    aidsLayout->addWidget(chConditions, 0, 0);
    aidsLayout->addWidget(lblConditions, 0, 1, Qt::AlignRight);
    aidsLayout->addWidget(chFunnel, 1, 0, 1, 2);
    aidsLayout->addWidget(chTextBar, 2, 0, 1, 2);
    aidsLayout->addWidget(chFilterPanel, 3, 0, 1, 2);
    aidsLayout->addWidget(chFooterSums, 4, 0, 1, 2);

    auto* columns = new QGroupBox(QStringLiteral(" Table columns: "), this);
    chAutoWidth = new QCheckBox(QStringLiteral("Automatic columns width"), columns);
    chSameWidth = new QCheckBox(QStringLiteral("Same width"), columns);
    btDataWidth = new QPushButton(QStringLiteral("Width according data length"), columns);
    btDefaultWidth = new QPushButton(QStringLiteral("Set default width"), columns);
    btColumns = new QPushButton(QStringLiteral("Edit columns..."), columns);
    eFixedCols = new QSpinBox(columns);
    eFixedCols->setRange(0, 50);
    cbFixedColColor = NewColourCombo(columns, true);
    auto* frozen = new QHBoxLayout;
    frozen->addWidget(new QLabel(QStringLiteral("Freeze columns:"), columns));
    frozen->addWidget(new QLabel(QStringLiteral("Count:"), columns));
    frozen->addWidget(eFixedCols);
    frozen->addWidget(new QLabel(QStringLiteral("Color:"), columns));
    frozen->addWidget(cbFixedColColor, 1);
    auto* columnsLayout = new QGridLayout(columns);
    columnsLayout->addWidget(chAutoWidth, 0, 0);
    columnsLayout->addWidget(chSameWidth, 0, 1);
    columnsLayout->addWidget(btDataWidth, 1, 0);
    columnsLayout->addWidget(btDefaultWidth, 1, 1);
    columnsLayout->addWidget(btColumns, 2, 0);
    columnsLayout->addLayout(frozen, 3, 0, 1, 2);

    btDefault = new QPushButton(QStringLiteral("Set default properties"), this);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setToolTip(QStringLiteral("Close form"));

    auto* right = new QVBoxLayout;
    right->addWidget(aids);
    right->addWidget(columns);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(look);
    body->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDefault);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    readGrid();
    const auto changed = [this] { apply(); };
    connect(chFooterSums, &QCheckBox::toggled, this, changed);
    for (QCheckBox* box : {chLines, chDotted, chColoredRows, chActiveRow, chActiveRowGradient,
                           chFilteredFont, chTitleGradient, chMemoPreview, chConditions, chFunnel,
                           chTextBar, chFilterPanel})
        connect(box, &QCheckBox::toggled, this, changed);
    for (QComboBox* combo : {cbLineColor, cbOddRowColor, cbActiveRowColor, cbFilteredColor, cbBackground,
                             cbGradientFrom, cbGradientTo, cbFixedColColor})
        connect(combo, &QComboBox::activated, this, changed);
    connect(eTitleLines, &QSpinBox::valueChanged, this, [this](int lines) {
        if (!reading_) grid_->SetTitleLines(lines);
    });
    connect(eRowLines, &QSpinBox::valueChanged, this, [this](int lines) {
        if (!reading_) grid_->SetRowLines(lines);
    });
    connect(eFixedCols, &QSpinBox::valueChanged, this, changed);
    // A style sets the colours at once, and the gradient drawing style.
    connect(cbStyle, &QComboBox::activated, this, [this](int index) {
        if (reading_) return;
        grid_->SetGridLookStyle(TGridLookStyles(index));
        grid_->TitleGradient = true;
        readGrid();
        grid_->gridHeader()->viewport()->update();
    });
    // The two width modes exclude each other.
    connect(chAutoWidth, &QCheckBox::toggled, this, [this](bool on) {
        if (reading_) return;
        if (on) chSameWidth->setChecked(false);
        grid_->SetColumnWidth(on ? cwAutoWidth : (chSameWidth->isChecked() ? cwSameWidth : cwNone));
    });
    connect(chSameWidth, &QCheckBox::toggled, this, [this](bool on) {
        if (reading_) return;
        if (on) chAutoWidth->setChecked(false);
        grid_->SetColumnWidth(on ? cwSameWidth : (chAutoWidth->isChecked() ? cwAutoWidth : cwNone));
    });
    connect(btDataWidth, &QPushButton::clicked, this,
            [this] { grid_->SetColumnWidth(cwDataLabelWidth); });
    connect(btDefaultWidth, &QPushButton::clicked, this,
            [this] { grid_->SetColumnWidth(cwDefaultWidth); });
    connect(btColumns, &QPushButton::clicked, this, [this] { ShowFieldsDialog(grid_); });
    connect(lblConditions, &TxHTMLLabel::anchorClicked, this, [this](const QString&) {
        ShowCellConditionsDialog(grid_);
        readGrid();
    });
    const auto chooseFont = [this](bool title) {
        QWidget* target = title ? static_cast<QWidget*>(grid_->horizontalHeader()) : grid_;
        kit::FontRequest request;
        request.font = target->font();
        if (const std::optional<QFont> font = kit::dialogService().chooseFont(request)) {
            target->setFont(*font);
            if (!title) grid_->RefreshRowHeight();
        }
    };
    connect(btTitleFont, &QPushButton::clicked, this, [chooseFont] { chooseFont(true); });
    connect(btTextFont, &QPushButton::clicked, this, [chooseFont] { chooseFont(false); });
    connect(btDefault, &QPushButton::clicked, this, [this] {
        if (MsgQuestion(QStringLiteral("Reset to default properties?")) != mrYes) return;
        grid_->RestoreDefaultColumns();
        grid_->NoSettingsStorage = true;  // its defaults come back next time
        accept();
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TxDBGridPropsForm::readGrid() {
    reading_ = true;
    TxDBGridModel* model = grid_->gridModel();
    const TOptionsEx2& options = grid_->OptionsEx2;
    eTitleLines->setValue(grid_->TitleLines());
    eRowLines->setValue(grid_->RowLines());
    chLines->setChecked(grid_->showGrid());
    chDotted->setChecked(grid_->gridStyle() == Qt::DotLine);
    SetComboColour(cbLineColor, grid_->DataRowLineColor().isValid() ? grid_->DataRowLineColor() : kNoLineColour);
    chActiveRowGradient->setChecked(options.Appearance.ActiveRowGradient);
    chTitleGradient->setChecked(grid_->TitleGradient);
    SetComboColour(cbGradientFrom, grid_->TitleGradientStart);
    SetComboColour(cbGradientTo, grid_->TitleGradientEnd);
    cbStyle->setCurrentIndex(int(grid_->GridLookStyle()));
    chColoredRows->setChecked(options.Appearance.DrawColoredRow);
    SetComboColour(cbOddRowColor, model->ColorOddRow);
    chActiveRow->setChecked(grid_->ColorActiveRow.isValid());
    SetComboColour(cbActiveRowColor, grid_->ColorActiveRow);
    chFilteredFont->setChecked(model->FontColorFiltered.isValid());
    SetComboColour(cbFilteredColor, model->FontColorFiltered);
    const QColor background = grid_->viewport()->palette().color(QPalette::Base);
    SetComboColour(cbBackground, background == QApplication::palette().color(QPalette::Base)
                                     ? QColor()
                                     : background);
    chMemoPreview->setChecked(options.Editors.Memo == obtContent);
    chConditions->setChecked(options.CellCondition.Active);
    chFunnel->setChecked(options.Filters.FunnelBtn);
    chTextBar->setChecked(options.Filters.TextBar);
    chFilterPanel->setChecked(options.Filters.FilterPanel);
    chFooterSums->setChecked(grid_->FooterRow.FooterVisible);
    chAutoWidth->setChecked(grid_->ColumnWidth() == cwAutoWidth);
    chSameWidth->setChecked(grid_->ColumnWidth() == cwSameWidth);
    eFixedCols->setValue(options.FixedCell.FixedCols);
    SetComboColour(cbFixedColColor, options.FixedCell.FixedColColor);
    for (auto [box, combo] :
         {std::pair{chColoredRows, cbOddRowColor}, std::pair{chActiveRow, cbActiveRowColor},
          std::pair{chFilteredFont, cbFilteredColor}})
        combo->setEnabled(box->isChecked());
    chActiveRowGradient->setEnabled(chActiveRow->isChecked());
    for (QComboBox* combo : {cbGradientFrom, cbGradientTo}) combo->setEnabled(chTitleGradient->isChecked());
    reading_ = false;
}

void TxDBGridPropsForm::apply() {
    if (reading_) return;
    TxDBGridModel* model = grid_->gridModel();
    TOptionsEx2& options = grid_->OptionsEx2;
    grid_->setShowGrid(chLines->isChecked());
    grid_->setGridStyle(chDotted->isChecked() ? Qt::DotLine : Qt::SolidLine);
    // Solid lines in the "none" colour are the style's own lines.
    const QColor lineColour = ComboColour(cbLineColor);
    grid_->SetDataRowLineColor(!chDotted->isChecked() && lineColour == kNoLineColour ? QColor() : lineColour);
    options.Appearance.ActiveRowGradient = chActiveRowGradient->isChecked();
    grid_->TitleGradient = chTitleGradient->isChecked();
    if (ComboColour(cbGradientFrom).isValid()) grid_->TitleGradientStart = ComboColour(cbGradientFrom);
    if (ComboColour(cbGradientTo).isValid()) grid_->TitleGradientEnd = ComboColour(cbGradientTo);
    options.Appearance.DrawColoredRow = chColoredRows->isChecked();
    model->ColorOddRow = ComboColour(cbOddRowColor);
    // Checked without a colour of its own: the tooltip colour; unchecked:
    // no colour.
    grid_->ColorActiveRow = chActiveRow->isChecked() ? ComboColour(cbActiveRowColor) : QColor();
    if (chActiveRow->isChecked() && !grid_->ColorActiveRow.isValid())
        grid_->ColorActiveRow = QApplication::palette().color(QPalette::ToolTipBase);
    model->FontColorFiltered =
        chFilteredFont->isChecked() ? ComboColour(cbFilteredColor) : QColor();
    if (chFilteredFont->isChecked() && !model->FontColorFiltered.isValid())
        model->FontColorFiltered = QColor(0, 0, 128);
    grid_->FontColorFiltered = model->FontColorFiltered;
    QPalette palette = grid_->viewport()->palette();
    const QColor background = ComboColour(cbBackground);
    palette.setColor(QPalette::Base, background.isValid()
                                         ? background
                                         : QApplication::palette().color(QPalette::Base));
    grid_->viewport()->setPalette(palette);
    options.Editors.Memo = chMemoPreview->isChecked() ? obtContent : obtGlyph;
    options.CellCondition.Active = chConditions->isChecked();
    options.Filters.FunnelBtn = chFunnel->isChecked();
    options.Filters.TextBar = chTextBar->isChecked();
    if (chFilterPanel->isChecked() != options.Filters.FilterPanel) {
        options.Filters.FilterPanel = chFilterPanel->isChecked();
        grid_->FilterPanelChanged();
    }
    if (chFooterSums->isChecked() != grid_->FooterRow.FooterVisible)
        ShowFooterSums(grid_, chFooterSums->isChecked());
    options.FixedCell.FixedCols = eFixedCols->value();
    options.FixedCell.FixedColColor = ComboColour(cbFixedColColor);
    grid_->FixedColsChanged();
    // The title row's height follows the filter bar.
    QMetaObject::invokeMethod(grid_, "updateGeometries");
    grid_->gridHeader()->viewport()->update();
    grid_->RefreshCellParamsCond();
    readGrid();  // enables the colour boxes that belong to checked boxes
    grid_->viewport()->update();
}

void ShowGridPropertiesDialog(TxDBGrid* grid) {
    if (!grid) return;
    TxDBGridPropsForm form(grid, grid->window());
    form.exec();
}

void ShowFooterSums(TxDBGrid* grid, bool show) {
    TFooterRow& footer = grid->FooterRow;
    footer.FooterVisible = show;
    if (show) {
        // The number columns show their sums, right-aligned; the sums follow
        // edits, filters and the selection.
        footer.FieldFooterDefs.clear();
        for (int column = 0; column < grid->gridModel()->columnCount(); ++column) {
            const std::optional<TQueryField> field = grid->ColumnField(column);
            if (field && IsNumericField(field))
                footer.FieldFooterDefs << field->FieldName() + QStringLiteral("=%sum;R");
        }
        footer.FixedColText = QStringLiteral("\u03A3");
        footer.RecalculateAfterOpen = footer.RecalculateAfterFilter =
            footer.RecalculateAfterMultiSelect = true;
        grid->RecalculateSummaryResults(false);
    }
    grid->FooterRowChanged();
}
