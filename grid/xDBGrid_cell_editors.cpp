#include "grid/xDBGrid_cell_editors.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A small drawn calendar page for the drop-down button.
QIcon calendarIcon() {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 12, 11);
    p.fillRect(2, 3, 11, 3, QColor(200, 60, 60));
    for (int y = 8; y <= 11; y += 3)
        for (int x = 3; x <= 11; x += 3) p.drawPoint(x, y);
    return QIcon(pixmap);
}

}  // namespace

TxCalendarPopup::TxCalendarPopup(QWidget* editor)
    : QFrame(editor, Qt::Popup), editor_(editor), calendar_(new QCalendarWidget(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    calendar_->setGridVisible(true);
    calendar_->installEventFilter(this);
    for (QWidget* child : calendar_->findChildren<QWidget*>()) child->installEventFilter(this);
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
        emit Picked(date);
        close();
    });
}

void TxCalendarPopup::Popup(const std::optional<QDate>& date) {
    const QDate shown = date.value_or(QDate::currentDate());
    calendar_->setSelectedDate(shown);
    adjustSize();
    move(editor_->mapToGlobal(QPoint(0, editor_->height())));
    show();
    calendar_->setFocus();
}

void TxCalendarPopup::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
        line->setFocus(Qt::PopupFocusReason);
        line->selectAll();
    }
}

bool TxCalendarPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;  // the calendar's own
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Picked(calendar_->selectedDate());
        close();
        return true;
    default:
        break;
    }
    if (key->text().isEmpty()) return false;
    // Any other character ends the calendar and is typed.
    QPointer<QWidget> editor = editor_;
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    close();
    if (editor) QApplication::sendEvent(editor, &typed);
    return true;
}

TxDateTimeEdit::TxDateTimeEdit(TDateCellHolder holder, std::optional<int> timeStep, QWidget* parent)
    : QLineEdit(parent), holder_(holder), timeStep_(timeStep) {
    if (!timeStep_) {
        QAction* drop = addAction(calendarIcon(), QLineEdit::TrailingPosition);
        drop->setToolTip(QStringLiteral("Calendar (F4)"));
        connect(drop, &QAction::triggered, this, [this] { ShowCalendar(); });
    }
}

bool TxDateTimeEdit::ShowCalendar() {
    if (timeStep_) return false;
    if (popup_) return true;
    popup_ = new TxCalendarPopup(this);
    connect(popup_, &TxCalendarPopup::Picked, this, [this](const QDate& date) {
        setText(EditorDateText(date, holder_));
        selectAll();
    });
    popup_->Popup(EditorDate(text(), holder_));
    return true;
}

TxCalendarPopup* TxDateTimeEdit::OpenCalendar() const {
    return popup_ && popup_->isVisible() ? popup_.data() : nullptr;
}

void TxDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!timeStep_ && ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
                       (event->key() == Qt::Key_Down && mods == Qt::AltModifier))) {
        ShowCalendar();
        return;
    }
    const std::optional<QString> text =
        timeStep_ ? TimeKeyText(QLineEdit::text(), event->key(), event->modifiers(), event->text(),
                                QTime::currentTime(), *timeStep_, holder_)
                  : DateKeyText(QLineEdit::text(), event->key(), event->modifiers(), event->text(),
                                QDate::currentDate(), holder_);
    if (text) {
        setText(*text);
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
