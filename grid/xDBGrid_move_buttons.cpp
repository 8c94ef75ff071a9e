#include "grid/xDBGrid_move_buttons.h"

#include <QToolButton>

TFieldMoveButtons NewFieldMoveButtons(QWidget* parent, const std::function<void(int delta)>& move) {
    TFieldMoveButtons buttons;
    buttons.up = new QToolButton(parent);
    buttons.up->setArrowType(Qt::UpArrow);
    buttons.up->setToolTip(QStringLiteral("Move selected field up"));
    buttons.down = new QToolButton(parent);
    buttons.down->setArrowType(Qt::DownArrow);
    buttons.down->setToolTip(QStringLiteral("Move selected field down"));
    QObject::connect(buttons.up, &QToolButton::clicked, parent, [move] { move(-1); });
    QObject::connect(buttons.down, &QToolButton::clicked, parent, [move] { move(1); });
    return buttons;
}
