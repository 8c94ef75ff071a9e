#include "grid/xDBGrid_filter_panel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"

namespace {

constexpr int kPadding = 2;
// Right of the button, the box starts this far in.
constexpr int kComboIndent = 8;

}  // namespace

TxDBGridFilterPanel::TxDBGridFilterPanel(TxDBGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("FilterPanel"));
    button_ = new QToolButton(this);
    button_->setAutoRaise(true);
    button_->setText(QStringLiteral("\u25BD"));  // a funnel
    combo_ = new QComboBox(this);
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // The box keeps the focus and hands keys to its editor itself, past the
    // editor's filters: its keys are looked at on both.
    combo_->installEventFilter(this);
    combo_->lineEdit()->installEventFilter(this);
    connect(button_, &QToolButton::clicked, grid_, &TxDBGrid::TitleExClick);
    connect(combo_, &QComboBox::activated, this, [this](int index) { apply(combo_->itemText(index)); });
    hide();
}

int TxDBGridFilterPanel::PanelHeight() const {
    return combo_->sizeHint().height() + 2 * kPadding;
}

void TxDBGridFilterPanel::Refresh() {
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    combo_->addItems(grid_->FilterPanelItems);
    const TCustomQueryUDB* dataSet = grid_->DataSet();
    combo_->setEditText(dataSet && grid_->IsFiltered() ? dataSet->Filter() : QString());
    button_->setToolTip(grid_->IsFiltered() ? QStringLiteral("Clear current filter") : QString());
    update();
}

void TxDBGridFilterPanel::apply(const QString& text) {
    if (!grid_->IsActive()) return;
    // An empty text clears the filter.
    if (ApplyFilter(grid_->DataSet(), text, true)) grid_->FilterChangedNotification();
    Refresh();
}

void TxDBGridFilterPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), grid_->OptionsEx2.Filters.FilterPanelColor);
}

void TxDBGridFilterPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int boxHeight = combo_->sizeHint().height();
    const int top = (height() - boxHeight) / 2;
    const QHeaderView* indicator = grid_->verticalHeader();
    const int buttonWidth = indicator->isHidden() ? boxHeight : indicator->width();
    button_->setGeometry(0, top, buttonWidth, boxHeight);
    const int left = buttonWidth + kComboIndent;
    combo_->setGeometry(left, top, std::max(40, width() - left - boxHeight / 2), boxHeight);
}

bool TxDBGridFilterPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool ownKey = [&] {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }();
    // Enter and Esc belong to the box, not to a shortcut of the window.
    const bool box = watched == combo_ || watched == combo_->lineEdit();
    if (box && ownKey && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            apply(combo_->currentText());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Refresh();
            grid_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
