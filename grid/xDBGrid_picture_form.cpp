#include "grid/xDBGrid_picture_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "db/query_value.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_model.h"
#include "grid/xDBGrid_picture_convert.h"
#include "kit/xdlg.h"

TxDBGridPictureForm::TxDBGridPictureForm(TxDBGrid* grid, int column, QWidget* parent)
    : QDialog(parent), grid_(grid), column_(column) {
    setWindowTitle(grid->GetTitleText(column));
    setObjectName(QStringLiteral("xDBGridPictureForm"));
    DBImg = new TxImageZoom(this);
    DBImg->setObjectName(QStringLiteral("DBImg"));
    DBImg->SetAutoFit(true);
    // Edited pictures come back into the field, stored in their kind or in
    // the one "Store in JPG format" chooses.
    DBImg->ShowEditor = ieEditModal;
    DBImg->StoreInChosenKind = true;
    const auto tool = [this](const QString& text, const QString& hint) {
        return NewPictureToolButton(this, text, hint);
    };
    btLoad = tool(QStringLiteral("Load"), QStringLiteral("Load from file"));
    btSave = tool(QStringLiteral("Save"), QStringLiteral("Save to file"));
    btCopy = tool(QStringLiteral("Copy"), QStringLiteral("Copy"));
    btInsert = tool(QStringLiteral("Insert"), QStringLiteral("Insert"));
    btCut = tool(QStringLiteral("Cut"), QStringLiteral("Cut"));
    btFit = tool(QStringLiteral("Fit"), QStringLiteral("Zoom - to window"));
    btFit->setCheckable(true);
    btZoomIn = tool(QStringLiteral("+"), QStringLiteral("Zoom in"));
    btZoomOut = tool(QStringLiteral("-"), QStringLiteral("Zoom out"));
    btEdit = tool(QStringLiteral("Edit"), QStringLiteral("Edit in new window (brightness, contrast)"));
    btClose = new QPushButton(QStringLiteral("Close"), this);

    auto* bar = new QHBoxLayout;
    for (QToolButton* button : {btLoad, btSave, btCopy, btInsert, btCut}) bar->addWidget(button);
    bar->addStretch(1);
    for (QToolButton* button : {btFit, btZoomIn, btZoomOut, btEdit}) bar->addWidget(button);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBImg, 1);
    layout->addLayout(bottom);
    resize(520, 420);

    // A field that may not be changed is still shown.
    const bool editable = grid_->CanEditColumn(column_);
    DBImg->ReadOnly = !editable;
    for (QToolButton* button : {btLoad, btInsert, btCut}) button->setEnabled(editable);

    connect(btLoad, &QToolButton::clicked, DBImg, [this] { DBImg->LoadFromFile(); });
    connect(btSave, &QToolButton::clicked, DBImg, [this] { DBImg->SaveAsFile(); });
    connect(btCopy, &QToolButton::clicked, DBImg, &TxImageZoom::CopyImageToClipboard);
    connect(btInsert, &QToolButton::clicked, DBImg, &TxImageZoom::PasteImageFromClipboard);
    connect(btCut, &QToolButton::clicked, DBImg, &TxImageZoom::CutImageToClipboard);
    connect(btFit, &QToolButton::toggled, DBImg, &TxImageZoom::SetAutoFit);
    connect(btZoomIn, &QToolButton::clicked, this, [this] {
        DBImg->ZoomIn(25, true);
        btFit->setChecked(false);
    });
    connect(btZoomOut, &QToolButton::clicked, this, [this] {
        DBImg->ZoomOut(25, true);
        btFit->setChecked(false);
    });
    connect(btEdit, &QToolButton::clicked, DBImg, [this] { DBImg->ShowEditorWindow(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBImg, &TxImageZoom::PictureChanged, this, &TxDBGridPictureForm::storeField);
    // "Convert..." (offered with DBImg->ShowConvertMenu) rewrites stored
    // pictures; the one shown is read again afterwards.
    DBImg->OnConvertPictures = [this](TxGraphicType kind, bool allRecords) {
        ConvertStoredPictures(grid_, column_, kind, allRecords);
        readField();
    };
    btFit->setChecked(true);
    readField();
}

void TxDBGridPictureForm::readField() {
    const int row = grid_->gridModel()->currentRow();
    QByteArray bytes;
    if (row >= 0) bytes = grid_->gridModel()->cellVariant(row, column_).toByteArray();
    DBImg->SetPicture(DecodePicture(bytes));
}

void TxDBGridPictureForm::storeField() {
    stored_ = false;
    try {
        if (!grid_->BeginCellEdit(column_)) return;
        const QByteArray bytes = DBImg->EncodedBytes();
        const db::Value value =
            bytes.isEmpty() ? db::Value::null()
                            : db::Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        stored_ = grid_->gridModel()->writeCell(column_, value);
    } catch (const std::exception& error) {
        ShowErrorReport(QStringLiteral("Cannot store the picture."), error);
    }
}
