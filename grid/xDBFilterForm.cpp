#include "grid/xDBFilterForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "db/xdbtool.h"
#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_filter_cond.h"
#include "grid/xDBGrid_period_menu.h"
#include "kit/xHTMLLabel.h"
#include "kit/xdlg.h"
#include "kit/xdlg_service.h"

namespace {

enum ValuePage { vpNumber, vpDate, vpBoolean, vpText };

const QString kFilterFiles = QStringLiteral("Filter conditions (*.flt)|*.flt|All files (*.*)|*.*");

// What the dialog keeps for a grid until the program ends: the last field
// and sign, and the texts entered.
struct RememberedFilter {
    QString fieldName;
    int sign = -1;
    QStringList history;
};

QHash<QString, RememberedFilter>& remembered() {
    static QHash<QString, RememberedFilter> values;
    return values;
}

std::optional<double> typedNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (ok) return value;
    const double plain = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok) return plain;
    return std::nullopt;
}

QDateEdit* dateBox(QWidget* parent) {
    auto* box = new QDateEdit(QDate::currentDate(), parent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(GridDateFormat());
    return box;
}

}  // namespace

QList<TFilterSign> FilterSignsFor(TFilterFieldKind kind) {
    const QList<TFilterSign> comparisons = {
        {QStringLiteral("is equal"), QStringLiteral("=")},
        {QStringLiteral("is not equal"), QStringLiteral("<>")},
        {QStringLiteral("is greater"), QStringLiteral(">")},
        {QStringLiteral("is greater or equal"), QStringLiteral(">=")},
        {QStringLiteral("is smaller"), QStringLiteral("<")},
        {QStringLiteral("is smaller or equal"), QStringLiteral("<=")},
    };
    switch (kind) {
        case ffkNumberOrDate:
            return comparisons + QList<TFilterSign>{{QStringLiteral("is between"), QString()}};
        case ffkBoolean:
            return comparisons.mid(0, 2);
        case ffkText:
            return QList<TFilterSign>{{QStringLiteral("contain"), QStringLiteral("LIKE")},
                                      {QStringLiteral("start with"), QStringLiteral("LIKE")}} +
                   comparisons;
    }
    return {};
}

QString InsertFilterCondition(const QString& expression, int& caret, const QString& condition,
                              const QString& logical) {
    if (condition.isEmpty()) return expression;
    const int at = std::clamp(caret, 0, int(expression.size()));
    const QString inserted = expression.trimmed().isEmpty()
                                 ? condition
                                 : QStringLiteral(" %1 ").arg(logical) + condition;
    caret = at + int(inserted.size());
    return expression.left(at) + inserted + expression.mid(at);
}

TxDBFilterForm::TxDBFilterForm(TxDBGrid* grid, bool sorted, QWidget* parent)
    : QDialog(parent), grid_(grid) {
    setWindowTitle(QStringLiteral("Set filter"));
    setObjectName(QStringLiteral("xDBFilterForm"));

    lvFields = new QTreeWidget(this);
    lvFields->setObjectName(QStringLiteral("lvFields"));
    lvFields->setHeaderLabels({QStringLiteral("Field caption:"), QStringLiteral("Field name:")});
    lvFields->setRootIsDecorated(false);
    lvFields->setToolTip(QStringLiteral("Fields selection (dblclick for insert of fieldname)"));
    lbSigns = new QListWidget(this);
    lbSigns->setObjectName(QStringLiteral("lbSigns"));
    lbSigns->setMaximumWidth(150);

    pgValues = new QStackedWidget(this);
    auto* numberPage = new QWidget(pgValues);
    eNumber = new QLineEdit(numberPage);
    auto* numberTo = new QLineEdit(numberPage);
    numberTo->setObjectName(QStringLiteral("eNumberTo"));
    auto* numberLayout = new QVBoxLayout(numberPage);
    numberLayout->addWidget(eNumber);
    numberLayout->addWidget(numberTo);
    numberLayout->addStretch(1);
    auto* datePage = new QWidget(pgValues);
    eDateFrom = dateBox(datePage);
    eDateTo = dateBox(datePage);
    btPeriod = new QToolButton(datePage);
    btPeriod->setText(QStringLiteral("Set period"));
    btPeriod->setPopupMode(QToolButton::InstantPopup);
    auto* periods = new QMenu(btPeriod);
    FillPeriodMenu(periods, [this](const TDatePeriod& period) {
        eDateFrom->setDate(period.First);
        eDateTo->setDate(period.Last);
    });
    btPeriod->setMenu(periods);
    auto* dateLayout = new QGridLayout(datePage);
    auto* fromLabel = new QLabel(QStringLiteral("Value from:"), datePage);
    auto* toLabel = new QLabel(QStringLiteral("Value to:"), datePage);
    fromLabel->setObjectName(QStringLiteral("lblFrom"));
    toLabel->setObjectName(QStringLiteral("lblTo"));
    dateLayout->addWidget(fromLabel, 0, 0);
    dateLayout->addWidget(eDateFrom, 0, 1);
    dateLayout->addWidget(toLabel, 1, 0);
    dateLayout->addWidget(eDateTo, 1, 1);
    dateLayout->addWidget(btPeriod, 2, 1, Qt::AlignLeft);
    dateLayout->setRowStretch(3, 1);
    auto* booleanPage = new QWidget(pgValues);
    rbYes = new QRadioButton(QStringLiteral("Yes"), booleanPage);
    rbNo = new QRadioButton(QStringLiteral("No"), booleanPage);
    rbYes->setChecked(true);
    auto* booleanLayout = new QVBoxLayout(booleanPage);
    booleanLayout->addWidget(rbYes);
    booleanLayout->addWidget(rbNo);
    booleanLayout->addStretch(1);
    auto* textPage = new QWidget(pgValues);
    cbText = new QComboBox(textPage);
    cbText->setEditable(true);
    cbText->setInsertPolicy(QComboBox::NoInsert);
    lblHistory = new TxHTMLLabel(QStringLiteral("<A NAME=Del>Delete</A> history"), textPage);
    connect(lblHistory, &TxHTMLLabel::anchorClicked, this, [this](const QString&) {
        const QString text = cbText->currentText();
        cbText->clear();
        cbText->setEditText(text);
        remembered()[rememberKey()].history.clear();
    });
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->addWidget(cbText);
    textLayout->addWidget(lblHistory, 0, Qt::AlignRight);
    textLayout->addStretch(1);
    for (QWidget* page : {numberPage, datePage, booleanPage, textPage}) pgValues->addWidget(page);

    auto* logical = new QGroupBox(QStringLiteral(" Logical operator "), this);
    rbAnd = new QRadioButton(QStringLiteral("AND"), logical);
    rbOr = new QRadioButton(QStringLiteral("OR"), logical);
    rbAnd->setChecked(true);
    auto* logicalLayout = new QHBoxLayout(logical);
    logicalLayout->addWidget(rbAnd);
    logicalLayout->addWidget(rbOr);

    btAdd = new QPushButton(QStringLiteral("Add condition"), this);
    btAdd->setToolTip(QStringLiteral("Add condition (uses selected field, sign and value)"));
    btAddAndOk = new QPushButton(QStringLiteral("Enter condition and OK"), this);
    btAddAndOk->setToolTip(QStringLiteral("Enter condition and use filter."));

    auto* filterLabel = new QLabel(QStringLiteral("Filter conditions:"), this);
    mFilter = new QPlainTextEdit(this);
    mFilter->setObjectName(QStringLiteral("mFilter"));
    mFilter->setToolTip(QStringLiteral("Enter filter condition"));
    filterLabel->setBuddy(mFilter);
    chCaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), this);
    chShowCount = new QCheckBox(QStringLiteral("Show record count"), this);
    chDeleteQuotes = new QCheckBox(QStringLiteral("Delete quotes"), this);
    chDeleteQuotes->hide();

    btDelete = new QPushButton(QStringLiteral("Delete conditions"), this);
    btDelete->setToolTip(QStringLiteral("Clear conditions"));
    btLoad = new QToolButton(this);
    btLoad->setText(QStringLiteral("Load..."));
    btLoad->setToolTip(QStringLiteral("Load conditions from file"));
    btSave = new QToolButton(this);
    btSave->setText(QStringLiteral("Save..."));
    btSave->setToolTip(QStringLiteral("Save conditions to file"));
    btGroup = new QToolButton(this);
    btGroup->setText(QStringLiteral("( )"));
    btGroup->setToolTip(QStringLiteral("Put the selected conditions (or all) in parentheses"));
    btTest = new QPushButton(QStringLiteral("Test"), this);
    btTest->setToolTip(QStringLiteral("Test of conditions"));
    btTest->setEnabled(false);
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setToolTip(QStringLiteral("Use entered filter"));
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* choice = new QHBoxLayout;
    choice->addWidget(lvFields, 2);
    choice->addWidget(lbSigns, 1);
    auto* valueColumn = new QVBoxLayout;
    valueColumn->addWidget(pgValues, 1);
    valueColumn->addWidget(logical);
    valueColumn->addWidget(btAdd);
    valueColumn->addWidget(btAddAndOk);
    choice->addLayout(valueColumn, 2);

    auto* tools = new QHBoxLayout;
    tools->addWidget(filterLabel);
    tools->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{btGroup, btLoad, btSave, btDelete})
        tools->addWidget(w);
    auto* options = new QHBoxLayout;
    for (QCheckBox* c : {chCaseSensitive, chShowCount, chDeleteQuotes}) options->addWidget(c);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btTest);
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice, 1);
    layout->addLayout(tools);
    layout->addWidget(mFilter, 1);
    layout->addLayout(options);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(lvFields, &QTreeWidget::currentItemChanged, this, [this] { fieldChanged(); });
    connect(lvFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item) insertAtCaret(QuoteFieldName(item->text(1)));
    });
    connect(lbSigns, &QListWidget::currentRowChanged, this, [this] { signChanged(); });
    connect(lbSigns, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = lbSigns->currentRow();
        if (row >= 0 && row < signs_.size() && !signs_[row].Operator.isEmpty())
            insertAtCaret(QStringLiteral(" %1 ").arg(signs_[row].Operator));
    });
    connect(cbText, &QComboBox::editTextChanged, this, [this] { updateDefaultButton(); });
    connect(eNumber, &QLineEdit::textChanged, this, [this] { updateDefaultButton(); });
    connect(btAdd, &QPushButton::clicked, this, [this] { AddCondition(); });
    connect(btAddAndOk, &QPushButton::clicked, this, [this] {
        const QString condition = BuildCondition();
        if (condition.isEmpty()) return;
        mFilter->setPlainText(condition);
        Apply();
    });
    connect(mFilter, &QPlainTextEdit::textChanged, this, [this] { btTest->setEnabled(true); });
    connect(chCaseSensitive, &QCheckBox::toggled, this, [this] { btTest->setEnabled(true); });
    connect(btDelete, &QPushButton::clicked, mFilter, &QPlainTextEdit::clear);
    connect(btLoad, &QToolButton::clicked, this, &TxDBFilterForm::LoadConditions);
    connect(btSave, &QToolButton::clicked, this, &TxDBFilterForm::SaveConditions);
    connect(btGroup, &QToolButton::clicked, this, &TxDBFilterForm::GroupConditions);
    connect(btTest, &QPushButton::clicked, this, &TxDBFilterForm::Test);
    connect(btOk, &QPushButton::clicked, this, &TxDBFilterForm::Apply);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The data's present filter and case rule.
    TCustomQueryUDB* dataSet = GetDataSetOf(grid);
    if (dataSet) {
        mFilter->setPlainText(dataSet->Filtered() ? dataSet->Filter() : QString());
        chCaseSensitive->setChecked(dataSet->FilterCaseSensitive());
    }
    mFilter->moveCursor(QTextCursor::End);
    btTest->setEnabled(false);

    fillFields(sorted);
    const RememberedFilter last = remembered().value(rememberKey());
    cbText->addItems(last.history);
    cbText->setEditText(QString());
    const std::optional<TQueryField> current = grid ? grid->SelectedField() : std::nullopt;
    SelectField(!last.fieldName.isEmpty() ? last.fieldName
                : current                 ? current->FieldName()
                                          : QString());
    if (last.sign >= 0 && last.sign < lbSigns->count()) SelectSign(last.sign);
    updateDefaultButton();
}

TxDBFilterForm::~TxDBFilterForm() {
    RememberedFilter& last = remembered()[rememberKey()];
    const int row = FieldRow();
    if (row >= 0) last.fieldName = fields_[row].name;
    last.sign = lbSigns->currentRow();
}

QString TxDBFilterForm::rememberKey() const {
    if (!grid_) return {};
    const QObject* owner = grid_->window();
    return (owner ? owner->objectName() : QString()) + u'.' + grid_->objectName();
}

void TxDBFilterForm::fillFields(bool sorted) {
    fields_.clear();
    lvFields->clear();
    if (!grid_) return;
    const QHeaderView* header = grid_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        const std::optional<TQueryField> field = grid_->ColumnField(column);
        if (!IsComparableField(field) && !IsMemoField(field)) continue;
        FieldEntry entry;
        entry.name = field->FieldName();
        entry.caption = grid_->GetTitleText(column);
        entry.column = column;
        entry.date = IsDateField(field);
        if (field->DataType() == db::DataType::Boolean)
            entry.kind = ffkBoolean;
        else if (entry.date || IsNumericField(field))
            entry.kind = ffkNumberOrDate;
        fields_ << entry;
    }
    if (sorted)
        std::stable_sort(fields_.begin(), fields_.end(),
                         [](const FieldEntry& a, const FieldEntry& b) {
                             return QString::localeAwareCompare(a.caption, b.caption) < 0;
                         });
    for (const FieldEntry& entry : fields_)
        lvFields->addTopLevelItem(new QTreeWidgetItem({entry.caption, entry.name}));
    lvFields->resizeColumnToContents(0);
}

int TxDBFilterForm::FieldRow() const {
    QTreeWidgetItem* item = lvFields->currentItem();
    return item ? lvFields->indexOfTopLevelItem(item) : -1;
}

void TxDBFilterForm::SelectField(const QString& fieldName) {
    int row = fields_.isEmpty() ? -1 : 0;
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) row = i;
    if (row >= 0) lvFields->setCurrentItem(lvFields->topLevelItem(row));
    fieldChanged();
}

void TxDBFilterForm::SelectSign(int row) {
    lbSigns->setCurrentRow(row);
}

void TxDBFilterForm::fieldChanged() {
    const int row = FieldRow();
    const TFilterFieldKind kind = row >= 0 ? fields_[row].kind : ffkText;
    const QList<TFilterSign> signs = FilterSignsFor(kind);
    const bool same = signs.size() == signs_.size() && lbSigns->count() == signs.size() &&
                      (signs.isEmpty() || signs[0].Caption == signs_[0].Caption);
    if (!same) {
        signs_ = signs;
        lbSigns->clear();
        for (const TFilterSign& sign : signs_) lbSigns->addItem(sign.Caption);
        lbSigns->setCurrentRow(0);
    }
    signChanged();
}

void TxDBFilterForm::signChanged() {
    const int row = FieldRow();
    const bool between = lbSigns->currentRow() >= 0 && lbSigns->currentRow() < signs_.size() &&
                         signs_[lbSigns->currentRow()].Operator.isEmpty();
    ValuePage page = vpText;
    if (row >= 0) {
        const FieldEntry& entry = fields_[row];
        if (entry.kind == ffkBoolean)
            page = vpBoolean;
        else if (entry.kind == ffkNumberOrDate)
            page = entry.date ? vpDate : vpNumber;
    }
    pgValues->setCurrentIndex(page);
    pgValues->findChild<QLineEdit*>(QStringLiteral("eNumberTo"))->setVisible(between);
    for (QWidget* w : std::initializer_list<QWidget*>{
             eDateTo, btPeriod, pgValues->findChild<QLabel*>(QStringLiteral("lblTo"))})
        w->setVisible(between);
    updateDefaultButton();
}

QString TxDBFilterForm::BuildCondition() const {
    const int row = FieldRow();
    const int signRow = lbSigns->currentRow();
    if (row < 0 || signRow < 0 || signRow >= signs_.size()) return {};
    const FieldEntry& entry = fields_[row];
    const TFilterSign& sign = signs_[signRow];
    const QString field = QuoteFieldName(entry.name);
    const bool between = sign.Operator.isEmpty();
    switch (ValuePage(pgValues->currentIndex())) {
        case vpNumber: {
            const std::optional<double> low = typedNumber(eNumber->text());
            if (!low) return {};
            if (between) {
                const auto* to = pgValues->findChild<QLineEdit*>(QStringLiteral("eNumberTo"));
                const std::optional<double> high = typedNumber(to->text());
                if (!high) return {};
                return NumberCondition(entry.name, ncBetween, *low, *high);
            }
            return MakeCondition(field, sign.Operator, FloatToFilterText(*low), QString());
        }
        case vpDate:
            if (between)
                return DateCondition(entry.name, dcPeriod, eDateFrom->date(), eDateTo->date());
            return MakeCondition(field, sign.Operator, DateToFilterText(eDateFrom->date()),
                                 QStringLiteral("'"));
        case vpBoolean:
            return MakeCondition(field, sign.Operator, ValueToFilterText(rbYes->isChecked()),
                                 QString());
        case vpText: {
            const QString text = cbText->currentText();
            if (signRow == 0 || signRow == 1) {
                if (text.isEmpty()) return {};
                const QString likeChar =
                    grid_ ? grid_->GetTextFilterLikeChar() : QStringLiteral("*");
                const QString likeOperator =
                    grid_ ? grid_->GetTextFilterLikeOperator() : QStringLiteral("LIKE");
                return TextCondition(entry.name, signRow == 0 ? tcContain : tcBegin, text, likeChar,
                                     likeOperator);
            }
            QString doubled = text;
            doubled.replace(u'\'', QStringLiteral("''"));
            return MakeCondition(field, sign.Operator, doubled, QStringLiteral("'"));
        }
    }
    return {};
}

void TxDBFilterForm::insertAtCaret(const QString& text) {
    mFilter->insertPlainText(text);
    mFilter->setFocus();
}

bool TxDBFilterForm::AddCondition() {
    const QString condition = BuildCondition();
    if (condition.isEmpty()) return false;
    int caret = mFilter->textCursor().position();
    const QString text =
        InsertFilterCondition(mFilter->toPlainText(), caret, condition,
                              rbOr->isChecked() ? QStringLiteral("OR") : QStringLiteral("AND"));
    mFilter->setPlainText(text);
    QTextCursor cursor = mFilter->textCursor();
    cursor.setPosition(caret);
    mFilter->setTextCursor(cursor);
    // A new text value joins the history (sorted).
    const QString value = cbText->currentText();
    if (pgValues->currentIndex() == vpText && !value.isEmpty() &&
        cbText->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        QStringList& history = remembered()[rememberKey()].history;
        history << value;
        history.sort(Qt::CaseInsensitive);
        cbText->clear();
        cbText->addItems(history);
        cbText->setEditText(value);
    }
    return true;
}

void TxDBFilterForm::GroupConditions() {
    QTextCursor cursor = mFilter->textCursor();
    if (!cursor.hasSelection()) {
        if (mFilter->toPlainText().trimmed().isEmpty()) return;
        mFilter->setPlainText(QStringLiteral("(%1)").arg(mFilter->toPlainText().trimmed()));
        mFilter->moveCursor(QTextCursor::End);
        return;
    }
    cursor.insertText(QStringLiteral("(%1)").arg(cursor.selectedText()));
}

void TxDBFilterForm::Test() {
    TCustomQueryUDB* dataSet = GetDataSetOf(grid_);
    if (!dataSet) return;
    const QString oldText = dataSet->Filter();
    const bool oldFiltered = dataSet->Filtered();
    const bool oldCase = dataSet->FilterCaseSensitive();
    dataSet->SetFilterCaseSensitive(chCaseSensitive->isChecked());
    if (ApplyFilter(dataSet, mFilter->toPlainText(), true)) {
        MsgInfo(QStringLiteral("All OK.<BR>") +
                QStringLiteral("Selected %1 records.").arg(qulonglong(dataSet->RecordCount())));
        btTest->setEnabled(false);
    }
    // The previous filter, on or off, and its case rule come back.
    dataSet->SetFilterCaseSensitive(oldCase);
    ApplyFilter(dataSet, oldFiltered ? oldText : QString(), false);
    if (!oldFiltered) dataSet->SetFilterEx(oldText, false);
}

bool TxDBFilterForm::Apply() {
    TCustomQueryUDB* dataSet = GetDataSetOf(grid_);
    if (!dataSet) return false;
    if (chDeleteQuotes->isChecked()) mFilter->setPlainText(mFilter->toPlainText().remove(u'"'));
    const bool oldCase = dataSet->FilterCaseSensitive();
    dataSet->SetFilterCaseSensitive(chCaseSensitive->isChecked());
    if (!ApplyFilter(dataSet, mFilter->toPlainText(), true)) {
        dataSet->SetFilterCaseSensitive(oldCase);
        return false;
    }
    if (chShowCount->isChecked())
        MsgInfo(QStringLiteral("Selected %1 records.").arg(qulonglong(dataSet->RecordCount())));
    if (grid_) grid_->FilterChangedNotification();
    accept();
    return true;
}

void TxDBFilterForm::LoadConditions() {
    kit::FileRequest request;
    request.caption = QStringLiteral("Load conditions from file");
    request.filter = kFilterFiles;
    const std::optional<QString> path = kit::dialogService().chooseFile(request);
    if (!path) return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorReport(QStringLiteral("Load conditions from file"), file.errorString());
        return;
    }
    mFilter->setPlainText(QString::fromUtf8(file.readAll()));
    mFilter->moveCursor(QTextCursor::End);
}

void TxDBFilterForm::SaveConditions() {
    kit::FileRequest request;
    request.mode = kit::FileRequest::Mode::Save;
    request.caption = QStringLiteral("Save conditions to file");
    request.filter = kFilterFiles;
    request.defaultSuffix = QStringLiteral("flt");
    const std::optional<QString> path = kit::dialogService().chooseFile(request);
    if (!path) return;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(mFilter->toPlainText().toUtf8()) < 0 ||
        !file.commit())
        ShowErrorReport(QStringLiteral("Save conditions to file"), file.errorString());
}

void TxDBFilterForm::updateDefaultButton() {
    // With a value typed, Enter adds the condition; otherwise it applies.
    const bool typed = (pgValues->currentIndex() == vpText && !cbText->currentText().isEmpty()) ||
                       (pgValues->currentIndex() == vpNumber && !eNumber->text().isEmpty());
    btAdd->setDefault(typed);
    btOk->setDefault(!typed);
}

bool ShowFilterDialog(TxDBGrid* grid, bool sorted) {
    if (!grid) return false;
    TxDBFilterForm form(grid, sorted, grid->window());
    return form.exec() == QDialog::Accepted;
}
