#include "grid/xDBFieldsForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_colour_combo.h"
#include "grid/xDBGrid_header.h"
#include "grid/xDBGrid_move_buttons.h"
#include "kit/xHTMLLabel.h"
#include "kit/xdlg.h"
#include "kit/xdlg_service.h"

TxDBFieldsForm::TxDBFieldsForm(TxDBGrid* grid, QWidget* parent) : QDialog(parent), grid_(grid) {
    setWindowTitle(QStringLiteral("Fields selection and properties"));
    setObjectName(QStringLiteral("xDBFieldsForm"));

    auto* listLabel = new QLabel(QStringLiteral("List of fields:"), this);
    lbFields = new QListWidget(this);
    lbFields->setObjectName(QStringLiteral("lbFields"));
    lbFields->setToolTip(QStringLiteral("Fields visibility and properties"));
    listLabel->setBuddy(lbFields);
    lblAll = new TxHTMLLabel(QStringLiteral("<A NAME=All>All</A>"), this);
    lblAll->setToolTip(QStringLiteral("Select or unselect all fields."));
    connect(lblAll, &TxHTMLLabel::anchorClicked, this, [this](const QString&) { ToggleAll(); });
    const TFieldMoveButtons arrows = NewFieldMoveButtons(this, [this](int delta) { MoveEntry(delta); });
    btUp = arrows.up;
    btDown = arrows.down;

    gbField = new QGroupBox(this);
    eCaption = new QLineEdit(gbField);
    eCaption->setObjectName(QStringLiteral("eCaption"));
    auto* alignment = new QGroupBox(QStringLiteral(" Alignment: "), gbField);
    rbLeft = new QRadioButton(QStringLiteral("Left"), alignment);
    rbRight = new QRadioButton(QStringLiteral("Right"), alignment);
    rbCenter = new QRadioButton(QStringLiteral("Center"), alignment);
    auto* alignments = new QButtonGroup(this);
    auto* alignmentLayout = new QHBoxLayout(alignment);
    for (QRadioButton* rb : {rbLeft, rbRight, rbCenter}) {
        alignments->addButton(rb);
        alignmentLayout->addWidget(rb);
    }
    cbColor = NewColourCombo(gbField, true);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColor->setToolTip(QStringLiteral("Background color"));
    eSize = new QSpinBox(gbField);
    eSize->setObjectName(QStringLiteral("eSize"));
    eSize->setRange(1, 10000);
    eSize->setToolTip(QStringLiteral("Column width for export"));
    cbFormat = new QComboBox(gbField);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    cbFormat->setEditable(true);
    cbFormat->addItems({QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("#,##0"),
                        QStringLiteral("#,##0.00"), QStringLiteral("d.m.yyyy"),
                        QStringLiteral("dd.mm.yyyy"), QStringLiteral("d.mmm yy"),
                        QStringLiteral("d.mmmm yy"), QStringLiteral("h:nn"), QStringLiteral("h:nn:ss"),
                        QStringLiteral("h:nn AM/PM")});
    btFont = new QPushButton(QStringLiteral("Font"), gbField);
    btFont->setToolTip(QStringLiteral("Font size and color"));
    connect(btFont, &QPushButton::clicked, this, [this] {
        kit::FontRequest request;
        request.font = font_.value_or(grid_->font());
        if (const std::optional<QFont> chosen = kit::dialogService().chooseFont(request)) {
            font_ = *chosen;
            editChanged();
        }
    });
    lblExample = new QLabel(QStringLiteral("Example text"), gbField);
    lblExample->setAutoFillBackground(true);
    lblExample->setFrameShape(QFrame::Box);
    lblExample->setMinimumHeight(28);
    btUse = new QPushButton(QStringLiteral("Use"), gbField);
    btUse->setToolTip(QStringLiteral("Set field according selected values"));
    connect(btUse, &QPushButton::clicked, this, &TxDBFieldsForm::UseChanges);
    connect(eCaption, &QLineEdit::textEdited, this, &TxDBFieldsForm::editChanged);
    connect(alignments, &QButtonGroup::buttonClicked, this, &TxDBFieldsForm::editChanged);
    connect(cbColor, &QComboBox::activated, this, &TxDBFieldsForm::editChanged);
    connect(eSize, &QSpinBox::valueChanged, this, &TxDBFieldsForm::editChanged);
    connect(cbFormat, &QComboBox::currentTextChanged, this, &TxDBFieldsForm::editChanged);

    auto* fieldLayout = new QGridLayout(gbField);
    fieldLayout->addWidget(new QLabel(QStringLiteral("Caption:"), gbField), 0, 0);
    fieldLayout->addWidget(eCaption, 0, 1);
    fieldLayout->addWidget(alignment, 1, 0, 1, 2);
    fieldLayout->addWidget(new QLabel(QStringLiteral("Size:"), gbField), 2, 0);
    fieldLayout->addWidget(eSize, 2, 1);
    fieldLayout->addWidget(new QLabel(QStringLiteral("Format:"), gbField), 3, 0);
    fieldLayout->addWidget(cbFormat, 3, 1);
    fieldLayout->addWidget(new QLabel(QStringLiteral("Column color:"), gbField), 4, 0);
    fieldLayout->addWidget(cbColor, 4, 1);
    fieldLayout->addWidget(btFont, 5, 1, Qt::AlignLeft);
    fieldLayout->addWidget(lblExample, 6, 0, 1, 2);
    fieldLayout->addWidget(btUse, 7, 1, Qt::AlignRight);
    fieldLayout->setRowStretch(8, 1);

    btDefault = new QPushButton(QStringLiteral("Set default properties"), this);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setToolTip(QStringLiteral("Close form"));
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btDefault, &QPushButton::clicked, this, [this] {
        if (MsgQuestion(QStringLiteral("Reset to default properties?")) != mrYes) return;
        grid_->RestoreDefaultColumns();
        grid_->NoSettingsStorage = true;  // its defaults come back next time
        shownEntry_ = -1;
        QDialog::done(QDialog::Accepted);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(listLabel);
    top->addStretch(1);
    top->addWidget(lblAll);
    auto* moves = new QVBoxLayout;
    moves->addWidget(btUp);
    moves->addWidget(btDown);
    moves->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lbFields, 1);
    lists->addLayout(moves);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(lists, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(gbField, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDefault);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(560, 380);

    connect(lbFields, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) SetEntryChecked(lbFields->row(item), item->checkState() == Qt::Checked);
    });
    connect(lbFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(lbFields, &QListWidget::currentRowChanged, this, [this](int entry) {
        if (filling_ || entry == shownEntry_) return;
        if (!resolveChanges()) {
            // Cancel: the entry with the changes stays current.
            filling_ = true;
            lbFields->setCurrentRow(shownEntry_);
            filling_ = false;
            return;
        }
        showEntry();
    });
    fill();
}

int TxDBFieldsForm::columnOf(int entry) const {
    const QListWidgetItem* item = lbFields->item(entry);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int TxDBFieldsForm::EntryOfColumn(int column) const {
    for (int entry = 0; entry < lbFields->count(); ++entry)
        if (columnOf(entry) == column) return entry;
    return -1;
}

void TxDBFieldsForm::fill() {
    filling_ = true;
    lbFields->clear();
    QHeaderView* header = grid_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        auto* item = new QListWidgetItem(grid_->GetTitleText(column), lbFields);
        item->setData(Qt::UserRole, column);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(header->isSectionHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    const int current = EntryOfColumn(grid_->SelectedColumn());
    lbFields->setCurrentRow(current >= 0 ? current : 0);
    filling_ = false;
    showEntry();
}

void TxDBFieldsForm::showEntry() {
    shownEntry_ = lbFields->currentRow();
    const int column = columnOf(shownEntry_);
    filling_ = true;
    const TxDBGridModel::ColumnLook look = grid_->gridModel()->columnLook(column);
    gbField->setTitle(u' ' + (column >= 0 ? grid_->GetTitleText(column) : QString()) +
                      QStringLiteral(": "));
    eCaption->setText(column >= 0 ? grid_->GetTitleText(column) : QString());
    const Qt::Alignment alignment =
        column >= 0 ? look.Alignment.value_or(grid_->gridModel()->defaultAlignment(column))
                    : Qt::AlignLeft;
    rbLeft->setChecked(!(alignment & (Qt::AlignRight | Qt::AlignHCenter)));
    rbRight->setChecked(bool(alignment & Qt::AlignRight));
    rbCenter->setChecked(bool(alignment & Qt::AlignHCenter));
    SetComboColour(cbColor, look.Color);
    const std::optional<TQueryField> field = grid_->ColumnField(column);
    eSize->setValue(look.DisplayWidth > 0 ? look.DisplayWidth
                    : field          ? DefaultDisplayWidth(field->DataType(), int(field->Size()))
                                     : eSize->minimum());
    // Display formats are for numbers and dates.
    cbFormat->setEnabled(IsNumericField(field) || IsDateTimeField(field));
    cbFormat->setEditText(look.Format);
    font_ = look.Font;
    gbField->setEnabled(column >= 0);
    btUse->setEnabled(false);
    filling_ = false;
    editChanged();
    btUse->setEnabled(false);
}

TxDBGridModel::ColumnLook TxDBFieldsForm::editedLook() const {
    const int column = columnOf(shownEntry_);
    TxDBGridModel::ColumnLook look = grid_->gridModel()->columnLook(column);
    const std::optional<TQueryField> field = grid_->ColumnField(column);
    const QString caption = eCaption->text().trimmed();
    look.Caption = field && caption != field->FieldName() ? caption : QString();
    const Qt::Alignment chosen = rbRight->isChecked()    ? Qt::AlignRight
                                 : rbCenter->isChecked() ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    // An alignment other than the field's own is the column's.
    if (chosen == grid_->gridModel()->defaultAlignment(column))
        look.Alignment.reset();
    else
        look.Alignment = chosen;
    look.Color = ComboColour(cbColor);
    // The field's own width is no width of the column's.
    look.DisplayWidth =
        field && eSize->value() == DefaultDisplayWidth(field->DataType(), int(field->Size())) ? 0
                                                                                              : eSize->value();
    look.Format = cbFormat->isEnabled() ? cbFormat->currentText().trimmed() : QString();
    look.Font = font_;
    return look;
}

bool TxDBFieldsForm::HasChanges() const {
    return btUse->isEnabled();
}

void TxDBFieldsForm::editChanged() {
    if (filling_) return;
    const TxDBGridModel::ColumnLook look = editedLook();
    QPalette palette = lblExample->palette();
    palette.setColor(QPalette::Window,
                     look.Color.isValid() ? look.Color : grid_->palette().color(QPalette::Base));
    lblExample->setPalette(palette);
    lblExample->setAlignment((look.Alignment ? *look.Alignment : Qt::AlignLeft) | Qt::AlignVCenter);
    lblExample->setFont(look.Font.value_or(grid_->font()));
    btUse->setEnabled(true);
}

void TxDBFieldsForm::UseChanges() {
    const int column = columnOf(shownEntry_);
    if (column < 0) return;
    grid_->gridModel()->setColumnLook(column, editedLook());
    if (QListWidgetItem* item = lbFields->item(shownEntry_)) {
        filling_ = true;
        item->setText(grid_->GetTitleText(column));
        filling_ = false;
    }
    gbField->setTitle(u' ' + grid_->GetTitleText(column) + QStringLiteral(": "));
    btUse->setEnabled(false);
}

bool TxDBFieldsForm::resolveChanges() {
    if (!HasChanges()) return true;
    switch (MsgQuestionCancel(QStringLiteral("Use changes?"))) {
        case mrYes:
            UseChanges();
            return true;
        case mrNo:
            btUse->setEnabled(false);
            return true;
        default:
            return false;
    }
}

bool TxDBFieldsForm::SelectEntry(int entry) {
    lbFields->setCurrentRow(entry);
    return lbFields->currentRow() == entry;
}

void TxDBFieldsForm::SetEntryChecked(int entry, bool checked) {
    const int column = columnOf(entry);
    if (column < 0) return;
    if (QListWidgetItem* item = lbFields->item(entry);
        item && (item->checkState() == Qt::Checked) != checked) {
        filling_ = true;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
    }
    grid_->SetColumnShown(column, checked);
}

void TxDBFieldsForm::ToggleAll() {
    allChecked_ = !allChecked_;
    for (int entry = 0; entry < lbFields->count(); ++entry) SetEntryChecked(entry, allChecked_);
}

void TxDBFieldsForm::MoveEntry(int delta) {
    const int entry = lbFields->currentRow();
    const int target = entry + delta;
    if (entry < 0 || target < 0 || target >= lbFields->count()) return;
    QHeaderView* header = grid_->horizontalHeader();
    const int column = columnOf(entry);
    header->moveSection(header->visualIndex(column), header->visualIndex(columnOf(target)));
    filling_ = true;
    QListWidgetItem* item = lbFields->takeItem(entry);
    lbFields->insertItem(target, item);
    lbFields->setCurrentRow(target);
    shownEntry_ = target;
    filling_ = false;
}

void TxDBFieldsForm::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        MoveEntry(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TxDBFieldsForm::done(int result) {
    if (!resolveChanges()) return;  // Cancel: the dialog stays
    QDialog::done(result);
}

void ShowFieldsDialog(TxDBGrid* grid) {
    if (!grid) return;
    TxDBFieldsForm form(grid, grid->window());
    form.exec();
}
