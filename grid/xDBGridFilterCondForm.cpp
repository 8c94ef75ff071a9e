#include "grid/xDBGridFilterCondForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_filter_cond.h"
#include "grid/xDBGrid_period_menu.h"

namespace {

// A number as the user types it: in the user's locale, or with a full stop.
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

TxDBGridFilterCondForm::TxDBGridFilterCondForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("xDBGridFilterCondForm"));
    pages = new QStackedWidget(this);

    auto* number = new QWidget(pages);
    cbNumOp = new QComboBox(number);
    cbNumOp->addItems({QStringLiteral("is equal"), QStringLiteral("is not equal"),
                       QStringLiteral("is greater"), QStringLiteral("is greater or equal"),
                       QStringLiteral("is smaller"), QStringLiteral("is smaller or equal"),
                       QStringLiteral("is between")});
    eNum1 = new QLineEdit(number);
    eNum2 = new QLineEdit(number);
    auto* numberLayout = new QVBoxLayout(number);
    numberLayout->addWidget(cbNumOp);
    numberLayout->addWidget(eNum1);
    numberLayout->addWidget(eNum2);
    numberLayout->addStretch(1);

    auto* text = new QWidget(pages);
    cbTextOp = new QComboBox(text);
    cbTextOp->addItems({QStringLiteral("is equal"), QStringLiteral("is not equal"),
                        QStringLiteral("begin "), QStringLiteral("contain")});
    cbText = new QComboBox(text);
    cbText->setEditable(true);
    cbText->setInsertPolicy(QComboBox::NoInsert);
    auto* textLayout = new QVBoxLayout(text);
    textLayout->addWidget(cbTextOp);
    textLayout->addWidget(cbText);
    textLayout->addStretch(1);

    auto* date = new QWidget(pages);
    cbDateOp = new QComboBox(date);
    cbDateOp->addItems({QStringLiteral("is equal"), QStringLiteral("before"),
                        QStringLiteral("after"), QStringLiteral("period")});
    eDate1 = dateBox(date);
    eDate2 = dateBox(date);
    btPeriod = new QToolButton(date);
    btPeriod->setText(QStringLiteral("Set period"));
    btPeriod->setPopupMode(QToolButton::InstantPopup);
    mnPeriod = new QMenu(btPeriod);
    btPeriod->setMenu(mnPeriod);
    buildPeriodMenu();
    auto* dateLayout = new QVBoxLayout(date);
    dateLayout->addWidget(cbDateOp);
    dateLayout->addWidget(eDate1);
    auto* second = new QHBoxLayout;
    second->addWidget(eDate2, 1);
    second->addWidget(btPeriod);
    dateLayout->addLayout(second);
    dateLayout->addStretch(1);

    pages->addWidget(number);
    pages->addWidget(text);
    pages->addWidget(date);

    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btOk, &QPushButton::clicked, this, [this] {
        filterString_ = BuildCondition();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    for (QComboBox* list : {cbNumOp, cbTextOp, cbDateOp})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { updateControls(); });
    for (QLineEdit* edit : {eNum1, eNum2})
        connect(edit, &QLineEdit::textChanged, this, [this] { updateControls(); });
    connect(cbText, &QComboBox::editTextChanged, this, [this] { updateControls(); });
}

void TxDBGridFilterCondForm::buildPeriodMenu() {
    FillPeriodMenu(mnPeriod,
                   [this](const TDatePeriod& period) { setPeriod(period.First, period.Last); });
}

void TxDBGridFilterCondForm::setPeriod(const QDate& first, const QDate& last) {
    eDate1->setDate(first);
    eDate2->setDate(last);
}

void TxDBGridFilterCondForm::InitCond(TxDBGrid* grid, int column, const QStringList& values) {
    grid_ = grid;
    const std::optional<TQueryField> field = grid ? grid->ColumnField(column) : std::nullopt;
    fieldName_ = field ? field->FieldName() : QString();
    setWindowTitle(grid ? grid->GetTitleText(column) : QString());
    for (QComboBox* list : {cbNumOp, cbTextOp, cbDateOp}) list->setCurrentIndex(0);
    cbText->clear();
    cbText->addItems(values);
    cbText->setEditText(QString());
    Page page = pgText;
    if (IsDateField(field))
        page = pgDate;
    else if (IsNumericField(field))
        page = pgNumber;
    pages->setCurrentIndex(page);
    updateControls();
    QWidget* first = cbText;
    if (page == pgNumber) first = eNum1;
    if (page == pgDate) first = eDate1;
    first->setFocus();
}

TxDBGridFilterCondForm::Page TxDBGridFilterCondForm::CurrentPage() const {
    return Page(pages->currentIndex());
}

void TxDBGridFilterCondForm::updateControls() {
    const bool between = cbNumOp->currentIndex() == ncBetween;
    eNum2->setVisible(between);
    const bool period = cbDateOp->currentIndex() == dcPeriod;
    eDate2->setVisible(period);
    btPeriod->setVisible(period);
    bool ready = true;
    switch (CurrentPage()) {
        case pgNumber:
            ready = typedNumber(eNum1->text()).has_value() &&
                    (!between || typedNumber(eNum2->text()).has_value());
            break;
        case pgText: {
            const int op = cbTextOp->currentIndex();
            ready = !((op == tcBegin || op == tcContain) && cbText->currentText().isEmpty());
            break;
        }
        case pgDate:
            break;
    }
    btOk->setEnabled(ready);
}

QString TxDBGridFilterCondForm::BuildCondition() const {
    switch (CurrentPage()) {
        case pgNumber: {
            const std::optional<double> low = typedNumber(eNum1->text());
            const std::optional<double> high = typedNumber(eNum2->text());
            const auto op = TNumberCondOp(cbNumOp->currentIndex());
            if (!low || (op == ncBetween && !high)) return {};
            return NumberCondition(fieldName_, op, *low, high.value_or(0));
        }
        case pgText: {
            const QString likeChar = grid_ ? grid_->GetTextFilterLikeChar() : QStringLiteral("*");
            const QString likeOperator =
                grid_ ? grid_->GetTextFilterLikeOperator() : QStringLiteral("LIKE");
            return TextCondition(fieldName_, TTextCondOp(cbTextOp->currentIndex()),
                                 cbText->currentText(), likeChar, likeOperator);
        }
        case pgDate:
            return DateCondition(fieldName_, TDateCondOp(cbDateOp->currentIndex()), eDate1->date(),
                                 eDate2->date());
    }
    return {};
}
