#include "grid/xDBFindForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_header.h"
#include "grid/xDBGrid_model.h"
#include "grid/xDBGrid_move_buttons.h"
#include "kit/xHTMLLabel.h"
#include "kit/xdlg.h"

namespace {

// What the next dialog of this run starts with.
struct RememberedFind {
    TFindCompare compare = fcAnyPartOfField;
    bool caseSensitive = false;
    QString value;
};

RememberedFind& remembered() {
    static RememberedFind values;
    return values;
}

class OverrideCursor {
public:
    OverrideCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

}  // namespace

TxDBFindForm::TxDBFindForm(TxDBGrid* grid, bool sorted, QWidget* parent)
    : QDialog(parent), grid_(grid) {
    setWindowTitle(QStringLiteral("Find record"));
    setObjectName(QStringLiteral("xDBFindForm"));

    auto* valueLabel = new QLabel(QStringLiteral("Find value:"), this);
    eText = new QComboBox(this);
    eText->setObjectName(QStringLiteral("eText"));
    eText->setEditable(true);
    eText->setInsertPolicy(QComboBox::NoInsert);
    eText->setMinimumWidth(260);
    valueLabel->setBuddy(eText);
    lblHistory = new TxHTMLLabel(QStringLiteral("<A NAME=Del>Delete</A> history"), this);
    connect(lblHistory, &TxHTMLLabel::anchorClicked, this, [this](const QString&) {
        const QString text = eText->currentText();
        eText->clear();
        eText->setEditText(text);
    });

    auto* fieldsLabel = new QLabel(QStringLiteral("in fields:"), this);
    lbLabels = new QListWidget(this);
    lbLabels->setObjectName(QStringLiteral("lbLabels"));
    lbLabels->setToolTip(QStringLiteral("Fields to be searched"));
    lbLabels->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fieldsLabel->setBuddy(lbLabels);
    lblListLinks =
        new TxHTMLLabel(QStringLiteral("<A NAME=All>Select all</A>   <A NAME=Sort>Sort</A>"), this);
    connect(lblListLinks, &TxHTMLLabel::anchorClicked, this, [this](const QString& name) {
        if (name.compare(u"Sort", Qt::CaseInsensitive) == 0)
            SortColumns();
        else
            lbLabels->selectAll();
    });
    const TFieldMoveButtons arrows = NewFieldMoveButtons(this, [this](int delta) { MoveColumn(delta); });
    btUp = arrows.up;
    btDown = arrows.down;

    auto* compare = new QGroupBox(QStringLiteral(" Compare: "), this);
    compare->setToolTip(QStringLiteral("Type of comparison"));
    rbWholeField = new QRadioButton(QStringLiteral("Whole field"), compare);
    rbBeginning = new QRadioButton(QStringLiteral("Beginning of field"), compare);
    rbAnyPart = new QRadioButton(QStringLiteral("Any part of field"), compare);
    auto* compareLayout = new QVBoxLayout(compare);
    for (QRadioButton* rb : {rbWholeField, rbBeginning, rbAnyPart}) compareLayout->addWidget(rb);

    cbCaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), this);
    cbIgnoreDiacritics = new QCheckBox(QStringLiteral("Ignore diacritics"), this);
    cbDeleteQuotes = new QCheckBox(QStringLiteral("Delete quotes"), this);
    cbIgnoreDiacritics->hide();
    cbDeleteQuotes->hide();
    cbShowWarning = new QCheckBox(QStringLiteral("Show warning if no record found"), this);
    cbCloseWhenFound = new QCheckBox(QStringLiteral("Close dialog when record is found"), this);

    lblResult = new TxHTMLLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    mInfo = new QTextEdit(this);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    mInfo->setReadOnly(true);
    mInfo->setAcceptRichText(false);
    mInfo->setMinimumHeight(70);

    btFind = new QPushButton(QStringLiteral("Find"), this);
    btFind->setToolTip(QStringLiteral("Start searching"));
    btFind->setDefault(true);
    btFindNext = new QPushButton(QStringLiteral("Find next"), this);
    btFindNext->setToolTip(QStringLiteral("Find next"));
    btPrevious = new QPushButton(QStringLiteral("Previous"), this);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btFind, &QPushButton::clicked, this, [this] { Search(stFindFirst); });
    connect(btFindNext, &QPushButton::clicked, this, [this] { Search(stFindNext); });
    connect(btPrevious, &QPushButton::clicked, this, [this] { Search(stFindPrev); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QGridLayout;
    left->addWidget(valueLabel, 0, 0);
    left->addWidget(lblHistory, 0, 1, Qt::AlignRight);
    left->addWidget(eText, 1, 0, 1, 2);
    left->addWidget(fieldsLabel, 2, 0);
    left->addWidget(lblListLinks, 2, 1, Qt::AlignRight);
    auto* list = new QHBoxLayout;
    list->addWidget(lbLabels, 1);
    auto* moves = new QVBoxLayout;
    moves->addWidget(btUp);
    moves->addWidget(btDown);
    moves->addStretch(1);
    list->addLayout(moves);
    left->addLayout(list, 3, 0, 1, 2);

    auto* options = new QVBoxLayout;
    options->addWidget(compare);
    for (QCheckBox* cb :
         {cbCaseSensitive, cbIgnoreDiacritics, cbDeleteQuotes, cbShowWarning, cbCloseWhenFound})
        options->addWidget(cb);
    options->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(options);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btFind, btFindNext, btPrevious, btClose}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(lblResult);
    layout->addWidget(mInfo);
    layout->addLayout(buttons);

    // The state of the last dialog of this run.
    const RememberedFind& last = remembered();
    (last.compare == fcWholeField         ? rbWholeField
     : last.compare == fcBeginningOfField ? rbBeginning
                                          : rbAnyPart)
        ->setChecked(true);
    cbCaseSensitive->setChecked(last.caseSensitive);
    eText->setEditText(last.value);
    if (!last.value.isEmpty()) eText->addItem(last.value);

    fillColumns(sorted);
    btFindNext->setEnabled(!eText->currentText().isEmpty());
    btPrevious->setEnabled(false);
    connect(eText, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // A new value can be looked for from the current record on.
        if (!text.isEmpty()) btFindNext->setEnabled(true);
    });
    eText->setFocus();
    eText->lineEdit()->selectAll();
}

TxDBFindForm::~TxDBFindForm() {
    RememberedFind& last = remembered();
    last.compare = Compare();
    last.caseSensitive = cbCaseSensitive->isChecked();
    last.value = eText->currentText();
}

QList<int> TxDBFindForm::SearchableColumns(const TxDBGrid& grid) {
    QList<int> columns;
    const TxDBGridHeader* header = grid.gridHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        const std::optional<TQueryField> field = grid.ColumnField(column);
        if (IsComparableField(field) || IsMemoField(field)) columns << column;
    }
    return columns;
}

void TxDBFindForm::fillColumns(bool sorted) {
    lbLabels->clear();
    columns_.clear();
    if (!grid_) return;
    for (int column : SearchableColumns(*grid_)) {
        columns_ << column;
        lbLabels->addItem(grid_->GetTitleText(column));
    }
    lbLabels->selectAll();
    if (sorted) SortColumns();
    if (lbLabels->count() > 0) lbLabels->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

QList<int> TxDBFindForm::SelectedColumns() const {
    QList<int> selected;
    for (int row = 0; row < lbLabels->count(); ++row)
        if (lbLabels->item(row)->isSelected()) selected << columns_.value(row, -1);
    return selected;
}

TFindCompare TxDBFindForm::Compare() const {
    if (rbWholeField->isChecked()) return fcWholeField;
    if (rbBeginning->isChecked()) return fcBeginningOfField;
    return fcAnyPartOfField;
}

void TxDBFindForm::SortColumns() {
    struct Entry {
        QString caption;
        int column;
        bool selected;
    };
    QList<Entry> entries;
    for (int row = 0; row < lbLabels->count(); ++row)
        entries.push_back({lbLabels->item(row)->text(), columns_.value(row, -1),
                           lbLabels->item(row)->isSelected()});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return QString::localeAwareCompare(a.caption, b.caption) < 0;
    });
    lbLabels->clear();
    columns_.clear();
    for (const Entry& e : entries) {
        lbLabels->addItem(e.caption);
        lbLabels->item(lbLabels->count() - 1)->setSelected(e.selected);
        columns_ << e.column;
    }
    if (lbLabels->count() > 0) lbLabels->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TxDBFindForm::MoveColumn(int delta) {
    const int row = lbLabels->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= lbLabels->count()) return;
    const bool selected = lbLabels->item(row)->isSelected();
    QListWidgetItem* item = lbLabels->takeItem(row);
    lbLabels->insertItem(target, item);
    columns_.move(row, target);
    item->setSelected(selected);
    lbLabels->setCurrentRow(target, QItemSelectionModel::NoUpdate);
}

void TxDBFindForm::addToHistory(const QString& value) {
    if (value.isEmpty() ||
        eText->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    QStringList items;
    for (int i = 0; i < eText->count(); ++i) items << eText->itemText(i);
    items << value;
    items.sort(Qt::CaseInsensitive);
    const QString text = eText->currentText();
    eText->clear();
    eText->addItems(items);
    eText->setEditText(text);
}

void TxDBFindForm::showResult(const QString& text) {
    lblResult->setCaption(QStringLiteral("<B>%1</B>").arg(text));
}

void TxDBFindForm::showFoundText(const QString& text, const QString& value) {
    mInfo->setPlainText(text);
    if (text.compare(value, Qt::CaseInsensitive) == 0) return;
    const qsizetype at = text.indexOf(value, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    QTextCursor cursor(mInfo->document());
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + value.size()), QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection highlight;
    highlight.cursor = cursor;
    highlight.format.setBackground(Qt::yellow);
    mInfo->setExtraSelections({highlight});
    mInfo->setTextCursor(cursor);
}

void TxDBFindForm::Search(TSearchingType how) {
    if (cbDeleteQuotes->isChecked()) eText->setEditText(eText->currentText().remove(u'"'));
    const QString value = eText->currentText();
    addToHistory(value);
    const bool backwards = how == stFindPrev;
    const bool nextWasEnabled = btFindNext->isEnabled();
    const bool previousWasEnabled = btPrevious->isEnabled();
    for (QPushButton* b : {btFind, btFindNext, btPrevious}) b->setEnabled(false);
    showResult(QStringLiteral("Searching..."));
    mInfo->clear();
    mInfo->setExtraSelections({});

    std::optional<TFindHit> hit;
    int endPosition = -1;  // where the walk ended without a hit
    if (grid_ && grid_->IsNotEmpty()) {
        OverrideCursor wait;
        const int count = grid_->gridModel()->rowCount();
        const int current = int(grid_->DataSet()->RecNo()) - 1;
        const int start = how == stFindFirst ? 0 : how == stFindNext ? current + 1 : current - 1;
        TFindOptions options;
        options.Value = value;
        options.Compare = Compare();
        options.CaseSensitive = cbCaseSensitive->isChecked();
        try {
            hit = FindInGrid(*grid_, SelectedColumns(), options, start, backwards);
        } catch (const std::exception& error) {
            ShowErrorReport(QStringLiteral("Find record"), error);
        }
        endPosition = backwards ? 0 : count - 1;
        const int target = hit ? hit->Position : endPosition;
        try {
            grid_->DataSet()->SetRecNo(size_t(target) + 1);
            if (hit) grid_->setCurrentIndex(grid_->gridModel()->index(target, hit->Column));
        } catch (const std::exception& error) {
            // A pending edit the query cannot post keeps the record current.
            ShowErrorReport(QStringLiteral("Find record"), error);
        }
    }

    btFind->setEnabled(true);
    if (!hit) {
        showResult(QStringLiteral("Not found"));
        btFindNext->setEnabled(backwards && nextWasEnabled);
        btPrevious->setEnabled(!backwards && previousWasEnabled);
        if (cbShowWarning->isChecked()) MsgInfo(QStringLiteral("Not found"));
        return;
    }
    showResult(QStringLiteral("%1. %2:").arg(QStringLiteral("Found"),
                                             htmlEscape(grid_->GetTitleText(hit->Column))));
    showFoundText(hit->Text, value);
    btFindNext->setEnabled(true);
    btPrevious->setEnabled(true);
    (backwards ? btPrevious : btFindNext)->setFocus();
    eText->lineEdit()->selectAll();
    if (cbCloseWhenFound->isChecked()) reject();
}

bool ShowFindDialog(TxDBGrid* grid, bool sorted) {
    if (!grid) return false;
    TxDBFindForm form(grid, sorted, grid->window());
    return form.exec() == QDialog::Accepted;
}
