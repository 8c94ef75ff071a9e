// A combo box of the program's named colours for the grid dialogs: "(none)"
// first when asked, then the named colours; a colour that has no name is
// added as its colour text when it is shown.
#pragma once

#include <QColor>

class QComboBox;
class QWidget;

QComboBox* NewColourCombo(QWidget* parent, bool withNone);
void SetComboColour(QComboBox* combo, const QColor& colour);
// The chosen colour; invalid for "(none)".
QColor ComboColour(const QComboBox* combo);
