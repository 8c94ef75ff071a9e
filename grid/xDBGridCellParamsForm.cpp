#include "grid/xDBGridCellParamsForm.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "db/query_value.h"
#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_model.h"
#include "kit/colour_names.h"
#include "kit/xHTMLLabel.h"
#include "kit/xStringGridEd.h"

namespace {

const QStringList kStatistics = {QStringLiteral("SUM"),      QStringLiteral("MIN"),
                                 QStringLiteral("MAX"),      QStringLiteral("AVG"),
                                 QStringLiteral("COUNTVAL"), QStringLiteral("COUNTNULL"),
                                 QStringLiteral("COUNTALL")};

QString colourCell(const QColor& colour) {
    return colour.isValid() ? kit::colourToText(colour) : QString();
}

QColor colourOf(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    return kit::colourFromText(text).value_or(QColor());
}

QString checkCell(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The distinct values of a column over all records, ordered as the field
// orders them: dates as dates, numbers as numbers, texts alphabetically.
QStringList distinctValues(TxDBGrid& grid, int column) {
    const std::optional<TQueryField> field = grid.ColumnField(column);
    if (!field) return {};
    QHash<QString, QVariant> seen;
    grid.ScanColumnValues(
        column,
        [&](int, const db::Value& value) {
            if (value.isNull()) return true;
            const QString text = CellDisplayText(*field, value, false);
            if (!seen.contains(text)) seen.insert(text, db::valueToVariant(value));
            return true;
        },
        true);
    QList<std::pair<QString, QVariant>> items;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) items.push_back({it.key(), it.value()});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool ordered = IsNumericField(field) || IsDateField(field);
    std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        if (ordered) return QVariant::compare(a.second, b.second) == QPartialOrdering::Less;
        return collator.compare(a.first, b.first) < 0;
    });
    QStringList texts;
    for (const auto& item : items) texts << item.first;
    return texts;
}

}  // namespace

// ---- The rules dialog -------------------------------------------------------------

TxDBGridCellParamsForm::TxDBGridCellParamsForm(TxDBGrid* grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
    setWindowTitle(QStringLiteral("Conditions for colored records"));
    setObjectName(QStringLiteral("xDBGridCellParamsForm"));
    resize(900, 360);

    if (grid) {
        for (int column = 0; column < grid->gridModel()->columnCount(); ++column) {
            const std::optional<TQueryField> field = grid->ColumnField(column);
            if (!field) continue;
            captions_ << grid->GetTitleText(column);
            fieldNames_ << field->FieldName();
        }
    }

    auto* title = new QLabel(QStringLiteral("List of conditions:"), this);
    auto* legend = new TxHTMLLabel(this);
    legend->setCaptionStrings(
        {QStringLiteral("Icon: <B>#</B> ... use field value as icon index "),
         QStringLiteral("Shown text: <B>+</B> ... show original field value")});
    legend->setFontColor(Qt::gray);
    legend->setAlignment(Qt::AlignRight);

    sgCond = new TxStringGridEd(this);
    sgCond->setObjectName(QStringLiteral("sgCond"));
    sgCond->setColCount(ccCount);
    sgCond->setFixedCols(1);
    sgCond->setFixedRows(1);
    sgCond->setAutoAddNewRow(true);
    for (TOptionEx o : {dgAlwaysShowSelection, dgEditArrowKeyMoveCell, dgShowTitleBold})
        sgCond->setOptionEx(o, true);
    const QStringList titles = {QString(),
                                QStringLiteral("Field"),
                                QStringLiteral("Sign"),
                                QStringLiteral("Value"),
                                QStringLiteral("Action"),
                                QStringLiteral("Font color"),
                                QStringLiteral("Background color"),
                                QStringLiteral("Bold"),
                                QStringLiteral("Whole row"),
                                QStringLiteral("Icon"),
                                QStringLiteral("Shown text (+)"),
                                QStringLiteral("Stop if true"),
                                QStringLiteral("Skip")};
    const int widths[] = {14, 120, 80, 110, 56, 90, 110, 40, 66, 44, 96, 74, 40};
    for (int c = 0; c < ccCount; ++c) {
        sgCond->GetColumn(c).TitleCaption = titles[c];
        sgCond->GetColumn(c).Width = widths[c];
    }
    QStringList signs;
    for (int op = 0; op <= int(cpoAllways); ++op)
        signs << CellCondOperatorText(TCellParamsCondOperators(op));
    sgCond->GetColumn(ccField).ButtonStyle = sgbDropDownList;
    sgCond->GetColumn(ccField).PickList = captions_;
    sgCond->GetColumn(ccSign).ButtonStyle = sgbDropDownList;
    sgCond->GetColumn(ccSign).PickList = signs;
    sgCond->GetColumn(ccValue).ButtonStyle = sgbEllipsis;
    sgCond->GetColumn(ccAction).ButtonStyle = sgbDropDownList;
    sgCond->GetColumn(ccAction).PickList = {CellCondActionText(cpaSet), CellCondActionText(cpaAND),
                                            CellCondActionText(cpaOR)};
    for (int c : {ccFontColor, ccBkColor}) {
        sgCond->GetColumn(c).ButtonStyle = sgbDropDownColor;
        sgCond->GetColumn(c).DropDownListCanDelete = true;
    }
    sgCond->GetColumn(ccIcon).ButtonStyle = sgbDropDownList;
    sgCond->GetColumn(ccIcon).PickList = {QStringLiteral("#")};
    sgCond->GetColumn(ccIcon).DropDownListCanDelete = true;
    for (int c : {ccBold, ccWholeRow, ccStopIfTrue, ccSkip})
        sgCond->GetColumn(c).ButtonStyle = sgbCheckbox;
    sgCond->UpdateColumns();
    sgCond->setRowCount(2);
    // The formatting of a rule that only passes its result on is greyed.
    const auto passesOn = [this](int row) {
        const QString action = sgCond->Cells(ccAction, row);
        return !action.isEmpty() && action != CellCondActionText(cpaSet);
    };
    sgCond->setOnCanEdit([passesOn](TxStringGridEd*, int col, int row, bool& canEdit) {
        if (col >= ccFontColor && col <= ccStopIfTrue && passesOn(row)) canEdit = false;
    });
    sgCond->setOnGetCellParams(
        [passesOn](TxStringGridEd*, int col, int row, kit::CellParams& params) {
            if (row > 0 && col >= ccFontColor && col <= ccStopIfTrue && passesOn(row))
                params.background = QColor(224, 224, 224);
        });
    sgCond->setOnFinishCellEditing(
        [this](TxStringGridEd*, int col, int row) { finishCell(col, row); });
    sgCond->setOnEllipsisClicked([this](TxStringGridEd*, int col, int row) {
        if (col == ccValue) EditValue(row);
    });

    btUp = new QToolButton(this);
    btUp->setArrowType(Qt::UpArrow);
    btUp->setToolTip(QStringLiteral("Move selected row up"));
    btDown = new QToolButton(this);
    btDown->setArrowType(Qt::DownArrow);
    btDown->setToolTip(QStringLiteral("Move selected row down"));
    btClear = new QPushButton(QStringLiteral("Clear"), this);
    btClear->setToolTip(QStringLiteral("Delete selected row"));
    btAll = new QPushButton(QStringLiteral("All"), this);
    btAll->setToolTip(QStringLiteral("Delete all rows"));
    btUse = new QPushButton(QStringLiteral("Use"), this);
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btUp, &QToolButton::clicked, this, [this] { moveRow(-1); });
    connect(btDown, &QToolButton::clicked, this, [this] { moveRow(1); });
    connect(btClear, &QPushButton::clicked, this, [this] {
        const int row = sgCond->Row();
        if (row >= 1 && row <= RuleRowCount()) sgCond->DeleteRowEx(row, 1);
    });
    connect(btAll, &QPushButton::clicked, this, [this] {
        if (RuleRowCount() > 0) sgCond->DeleteRowEx(1, RuleRowCount());
    });
    connect(btUse, &QPushButton::clicked, this, &TxDBGridCellParamsForm::UseRules);
    connect(btOk, &QPushButton::clicked, this, [this] {
        UseRules();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(title, 0, Qt::AlignBottom);
    top->addStretch(1);
    top->addWidget(legend);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Move of condition:"), this));
    buttons->addWidget(btUp);
    buttons->addWidget(btDown);
    buttons->addSpacing(16);
    buttons->addWidget(new QLabel(QStringLiteral("Delete of condition:"), this));
    buttons->addWidget(btClear);
    buttons->addWidget(btAll);
    buttons->addStretch(1);
    buttons->addWidget(btUse);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgCond, 1);
    layout->addLayout(buttons);
    LoadRules();
}

QString TxDBGridCellParamsForm::fieldNameOf(const QString& caption) const {
    const qsizetype i = captions_.indexOf(caption);
    return i < 0 ? QString() : fieldNames_[i];
}

QString TxDBGridCellParamsForm::captionOf(const QString& fieldName) const {
    for (qsizetype i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(fieldName, Qt::CaseInsensitive) == 0) return captions_[i];
    return fieldName;
}

int TxDBGridCellParamsForm::RuleRowCount() const {
    int rows = sgCond->RowCount() - 1;
    // The trailing empty row stands for a new rule.
    while (rows > 0 && sgCond->IsRowEmpty(rows)) --rows;
    return rows;
}

void TxDBGridCellParamsForm::LoadRules() {
    sgCond->BeginUpdate();
    sgCond->ClearEntireTable(false);
    const QList<TCellParamsCond> rules =
        grid_ ? grid_->CellParamsConds.Items : QList<TCellParamsCond>();
    sgCond->setRowCount(int(rules.size()) + 2);
    for (int i = 0; i < rules.size(); ++i) {
        const TCellParamsCond& r = rules[i];
        const int row = i + 1;
        sgCond->setCells(ccField, row, captionOf(r.FieldName));
        sgCond->setCells(ccSign, row, CellCondOperatorText(r.CondOperator));
        sgCond->setCells(ccValue, row, r.Value);
        sgCond->setCells(ccAction, row, CellCondActionText(r.Action));
        sgCond->setCells(ccFontColor, row, colourCell(r.FontColor));
        sgCond->setCells(ccBkColor, row, colourCell(r.BkColor));
        sgCond->setCells(ccBold, row, checkCell(r.Bold));
        sgCond->setCells(ccWholeRow, row, checkCell(r.WholeRow));
        sgCond->setCells(ccIcon, row,
                         !r.ImageDef.UseDataImage      ? QString()
                         : r.ImageDef.ImageIndex == -3 ? QStringLiteral("#")
                         : r.ImageDef.ImageIndex >= 0  ? QString::number(r.ImageDef.ImageIndex)
                                                       : QString());
        sgCond->setCells(ccShowText, row, r.ImageDef.ShowText);
        sgCond->setCells(ccStopIfTrue, row, checkCell(r.StopIfTrue));
        sgCond->setCells(ccSkip, row, checkCell(r.Deactive));
    }
    sgCond->EndUpdate();
    sgCond->ResetChangeLog();
}

QList<TCellParamsCond> TxDBGridCellParamsForm::RowsAsRules() const {
    QList<TCellParamsCond> rules;
    for (int row = 1; row <= RuleRowCount(); ++row) {
        TCellParamsCond r;
        r.FieldName = fieldNameOf(sgCond->Cells(ccField, row));
        r.CondOperator = CellCondOperatorOf(sgCond->Cells(ccSign, row));
        r.Value = sgCond->Cells(ccValue, row);
        r.Action = CellCondActionOf(sgCond->Cells(ccAction, row));
        r.FontColor = colourOf(sgCond->Cells(ccFontColor, row));
        r.BkColor = colourOf(sgCond->Cells(ccBkColor, row));
        r.Bold = sgCond->Cells(ccBold, row) == u"1";
        r.WholeRow = sgCond->Cells(ccWholeRow, row) == u"1";
        const QString icon = sgCond->Cells(ccIcon, row).trimmed();
        r.ImageDef.ShowText = sgCond->Cells(ccShowText, row);
        r.ImageDef.UseDataImage = !icon.isEmpty() || !r.ImageDef.ShowText.isEmpty();
        bool number = false;
        const int index = icon.toInt(&number);
        r.ImageDef.ImageIndex = icon == u"#" ? -3 : number ? index : -1;
        r.ImageDef.ImageAlignment = r.ImageDef.ShowText.isEmpty() ? QString() : QStringLiteral("A");
        r.StopIfTrue = sgCond->Cells(ccStopIfTrue, row) == u"1";
        r.Deactive = sgCond->Cells(ccSkip, row) == u"1";
        rules << r;
    }
    return rules;
}

void TxDBGridCellParamsForm::UseRules() {
    sgCond->FinishEditing();
    if (!grid_) return;
    grid_->CellParamsConds.Items = RowsAsRules();
    grid_->OptionsEx2.CellCondition.Active = true;
    grid_->RefreshCellParamsCond();
    LoadRules();
}

void TxDBGridCellParamsForm::finishCell(int col, int row) {
    if (row < 1) return;
    if (col == ccField && !sgCond->Cells(ccField, row).isEmpty()) {
        if (sgCond->Cells(ccSign, row).isEmpty())
            sgCond->setCells(ccSign, row, CellCondOperatorText(cpoEqual));
        if (sgCond->Cells(ccAction, row).isEmpty())
            sgCond->setCells(ccAction, row, CellCondActionText(cpaSet));
    }
    if (col == ccAction && sgCond->Cells(ccAction, row) != CellCondActionText(cpaSet)) {
        // A rule that passes its result on formats nothing itself.
        for (int c : {ccFontColor, ccBkColor}) sgCond->setCells(c, row, QString());
        for (int c : {ccBold, ccWholeRow, ccStopIfTrue}) sgCond->setCells(c, row, checkCell(false));
    }
}

void TxDBGridCellParamsForm::moveRow(int delta) {
    const int row = sgCond->Row();
    const int target = row + delta;
    if (row < 1 || row > RuleRowCount() || target < 1 || target > RuleRowCount()) return;
    sgCond->MoveRowEx(row, target);
    sgCond->SelectFirstCell(sgCond->Col(), target);
}

bool TxDBGridCellParamsForm::EditValue(int row) {
    if (!grid_ || row < 1) return false;
    const QString fieldName = fieldNameOf(sgCond->Cells(ccField, row));
    const int column = grid_->ColumnByFieldName(fieldName);
    if (fieldName.isEmpty() || column < 0) return false;
    TxDBGridCellParamsValuesForm form(grid_, column, sgCond->Cells(ccSign, row),
                                      sgCond->Cells(ccValue, row), this);
    const int result = runValueForm ? runValueForm(form) : form.exec();
    if (result != QDialog::Accepted) return false;
    sgCond->setCells(ccValue, row, form.Value());
    return true;
}

// ---- The value dialog -------------------------------------------------------------

TxDBGridCellParamsValuesForm::TxDBGridCellParamsValuesForm(TxDBGrid* grid, int column,
                                                           const QString& sign,
                                                           const QString& value, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Value to compare"));
    const std::optional<TQueryField> field = grid->ColumnField(column);
    lblCond = new TxHTMLLabel(QStringLiteral("Entered condition: <B>%1 %2</B>")
                                  .arg(htmlEscape(grid->GetTitleText(column)), htmlEscape(sign)),
                              this);
    auto* group = new QGroupBox(QStringLiteral("Compared value:"), this);
    rbFix = new QRadioButton(QStringLiteral("Fix value (list contains existing values)"), group);
    cbFix = new QComboBox(group);
    cbFix->setEditable(true);
    cbFix->setInsertPolicy(QComboBox::NoInsert);
    if (field && field->DataType() == db::DataType::Boolean)
        cbFix->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    else
        cbFix->addItems(distinctValues(*grid, column));
    rbDate = new QRadioButton(QStringLiteral("Date (only for date field)"), group);
    eDate = new QDateEdit(QDate::currentDate(), group);
    eDate->setCalendarPopup(true);
    eDate->setDisplayFormat(GridDateFormat());
    chActualDate = new QCheckBox(QStringLiteral("Always compare with actual date"), group);
    const bool date = IsDateField(field);
    for (QWidget* w : std::initializer_list<QWidget*>{rbDate, eDate, chActualDate})
        w->setEnabled(date);
    rbField = new QRadioButton(QStringLiteral("Value of other field"), group);
    cbField = new QComboBox(group);
    for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
        if (const std::optional<TQueryField> other = grid->ColumnField(c))
            cbField->addItem(other->FieldName());
    cbField->setCurrentIndex(-1);
    auto* summaryLabel = new QLabel(QStringLiteral("Use summary result:"), group);
    cbSummary = new QComboBox(group);
    cbSummary->addItem(QString());
    cbSummary->addItems(kStatistics);

    auto* grid_layout = new QGridLayout(group);
    grid_layout->addWidget(rbFix, 0, 0, 1, 2);
    grid_layout->addWidget(cbFix, 1, 0, 1, 2);
    grid_layout->addWidget(rbDate, 2, 0, 1, 2);
    grid_layout->addWidget(eDate, 3, 0);
    grid_layout->addWidget(chActualDate, 3, 1);
    grid_layout->addWidget(rbField, 4, 0, 1, 2);
    grid_layout->addWidget(cbField, 5, 0);
    auto* summary = new QHBoxLayout;
    summary->addWidget(summaryLabel);
    summary->addWidget(cbSummary);
    grid_layout->addLayout(summary, 5, 1);

    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btOk, &QPushButton::clicked, this, &TxDBGridCellParamsValuesForm::Accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCond);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Changing an editor picks its choice.
    connect(cbFix, &QComboBox::editTextChanged, rbFix, [this] { rbFix->setChecked(true); });
    connect(eDate, &QDateEdit::dateChanged, rbDate, [this] { rbDate->setChecked(true); });
    connect(chActualDate, &QCheckBox::toggled, rbDate, [this] { rbDate->setChecked(true); });
    connect(cbField, &QComboBox::currentIndexChanged, rbField,
            [this] { rbField->setChecked(true); });
    connect(cbSummary, &QComboBox::currentIndexChanged, rbField,
            [this] { rbField->setChecked(true); });

    // The present value picks the choice.
    static const QRegularExpression statistic(
        QStringLiteral("^=\\s*(\\w+)\\s*\\(\\s*(.+?)\\s*\\)$"));
    const QRegularExpressionMatch m = statistic.match(value);
    if (value.compare(u"=$Date", Qt::CaseInsensitive) == 0) {
        chActualDate->setChecked(true);
        rbDate->setChecked(true);
    } else if (m.hasMatch() && kStatistics.contains(m.captured(1).toUpper())) {
        cbField->setCurrentIndex(cbField->findText(m.captured(2), Qt::MatchFixedString));
        cbSummary->setCurrentIndex(cbSummary->findText(m.captured(1).toUpper()));
        rbField->setChecked(true);
    } else if (value.startsWith(u'=')) {
        cbField->setCurrentIndex(cbField->findText(value.mid(1).trimmed(), Qt::MatchFixedString));
        rbField->setChecked(true);
    } else {
        cbFix->setEditText(value);
        rbFix->setChecked(true);
    }
}

QString TxDBGridCellParamsValuesForm::Value() const {
    if (rbDate->isChecked())
        return chActualDate->isChecked() ? QStringLiteral("=$Date")
                                         : eDate->date().toString(GridDateFormat());
    if (rbField->isChecked()) {
        const QString function = cbSummary->currentText();
        if (function.isEmpty()) return u'=' + cbField->currentText();
        return QStringLiteral("=%1(%2)").arg(function, cbField->currentText());
    }
    return cbFix->currentText();
}

bool TxDBGridCellParamsValuesForm::Accept() {
    if (rbField->isChecked() && cbField->currentText().isEmpty()) return false;
    accept();
    return true;
}

bool ShowCellConditionsDialog(TxDBGrid* grid) {
    if (!grid) return false;
    TxDBGridCellParamsForm form(grid, grid->window());
    return form.exec() == QDialog::Accepted;
}
