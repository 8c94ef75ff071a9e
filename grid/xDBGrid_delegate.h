// How the grid draws a cell: check boxes for Boolean fields (and fields
// listed in FieldsAsBoolean), a small glyph for memo and picture cells
// (filled when the cell holds something), the active row in its colour and
// the focus frame around it; cells of bar fields as bars and cells of
// markup fields with their styles.
#pragma once

#include <QStyledItemDelegate>

class TxDBGrid;

class TxDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TxDBGridDelegate(TxDBGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The cell editor: a drop-down list in a column with a pick list, the
    // date or time editor in a date or time column (xDBGrid_cell_editors.h),
    // else the plain one.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // Draws a data bar, status bar or markup cell; false for other cells.
    bool paintLookCell(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index) const;
    void drawRowFocus(QPainter* painter, const QRect& cell, bool currentRow) const;
    TxDBGrid* grid_;
};
