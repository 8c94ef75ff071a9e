// The grid's picture window: the picture of a binary field of the current
// record in a zoomable view, with "Load from file", "Save to file", "Copy",
// "Insert" and "Cut", the buttons "Fit", "+", "-" and "Edit" (the editor
// window: brightness, contrast, colour balance), and "Close". A change
// goes into the field of the record being edited (the record is posted as
// any edit is: when another record becomes current, or by the navigator).
// Without the editing check's consent the view is read-only; the picture
// is still shown.
#pragma once

#include <QDialog>

#include "grid/xImageZoom.h"

class QToolButton;
class TxDBGrid;

class TxDBGridPictureForm : public QDialog {
    Q_OBJECT
public:
    TxDBGridPictureForm(TxDBGrid* grid, int column, QWidget* parent = nullptr);

    TxImageZoom* DBImg = nullptr;
    QToolButton* btLoad = nullptr;
    QToolButton* btSave = nullptr;
    QToolButton* btCopy = nullptr;
    QToolButton* btInsert = nullptr;
    QToolButton* btCut = nullptr;
    QToolButton* btFit = nullptr;
    QToolButton* btZoomIn = nullptr;
    QToolButton* btZoomOut = nullptr;
    QToolButton* btEdit = nullptr;
    QPushButton* btClose = nullptr;

    // Whether the last change reached the field.
    bool Stored() const { return stored_; }

private:
    void readField();
    void storeField();
    TxDBGrid* grid_;
    int column_;
    bool stored_ = false;
};
