// The two arrow buttons beside a dialog's field list that move the chosen
// field up or down ("Move selected field up", "Move selected field down").
#pragma once

#include <functional>

class QToolButton;
class QWidget;

struct TFieldMoveButtons {
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
};

// `move` is called with -1 for up and 1 for down.
TFieldMoveButtons NewFieldMoveButtons(QWidget* parent, const std::function<void(int delta)>& move);
