#include "grid/xDBGrid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_editors.h"
#include "grid/xDBGrid_data_images.h"
#include "grid/xDBGrid_field_lists.h"
#include "grid/xDBGrid_markup_cell.h"
#include "grid/xDBGrid_model.h"

TxDBGridDelegate::TxDBGridDelegate(TxDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

namespace {

void drawMemoGlyph(QPainter* p, const QRect& cell, bool filled) {
    const QRect r(cell.left() + 3, cell.top() + (cell.height() - 11) / 2, 9, 11);
    p->setPen(QColor(90, 90, 90));
    p->setBrush(filled ? QColor(255, 255, 210) : QColor(255, 255, 255));
    p->drawRect(r);
    if (filled)
        for (int y = r.top() + 3; y < r.bottom() - 1; y += 2) p->drawLine(r.left() + 2, y, r.right() - 2, y);
}

void drawPictureGlyph(QPainter* p, const QRect& cell, bool filled) {
    const QRect r(cell.left() + 3, cell.top() + (cell.height() - 9) / 2, 11, 9);
    p->setPen(QColor(90, 90, 90));
    p->setBrush(filled ? QColor(170, 210, 255) : QColor(255, 255, 255));
    p->drawRect(r);
    if (filled) {
        p->setBrush(QColor(60, 140, 60));
        p->drawPolygon(QPolygon({QPoint(r.left() + 1, r.bottom() - 1), QPoint(r.left() + 5, r.top() + 3),
                                 QPoint(r.right() - 1, r.bottom() - 1)}));
    }
}

}  // namespace

void TxDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool currentRow = grid_->currentIndex().isValid() && grid_->currentIndex().row() == index.row();
    const bool currentCell = grid_->currentIndex() == index;
    // The cell conditions may colour, embolden or relabel the cell.
    TCellFormat format;
    const QVariant modelBackground = index.data(Qt::BackgroundRole);
    if (modelBackground.isValid()) format.Background = modelBackground.value<QColor>();
    // Frozen columns have a background of their own when one is set.
    if (const QColor frozen = grid_->OptionsEx2.FixedCell.FixedColColor;
        frozen.isValid() && grid_->IsFrozenColumn(index.column())) {
        format.Background = frozen;
        opt.backgroundBrush = frozen;
    }
    format.FontColor = opt.palette.color(QPalette::Text);
    const TCellFormat before = format;
    grid_->GetCellParams(index.row(), index.column(), format, currentCell);
    if (format.FontColor != before.FontColor) {
        opt.palette.setColor(QPalette::Text, format.FontColor);
        opt.palette.setColor(QPalette::HighlightedText, format.FontColor);
    }
    if (format.Bold) opt.font.setBold(true);
    // Link cells look like links (the field is looked up only when there
    // are link fields: this runs for every cell painted).
    if (const std::optional<TQueryField> field =
            grid_->FieldsAsLink.isEmpty() ? std::nullopt : grid_->ColumnField(index.column());
        field && grid_->Fields_GetLinkType(field->FieldName()) != TxDBGrid::ltNone) {
        opt.font.setUnderline(true);
        if (format.FontColor == before.FontColor) {
            opt.palette.setColor(QPalette::Text, QColor(0, 0, 238));
            opt.palette.setColor(QPalette::HighlightedText, QColor(0, 0, 238));
        }
    }
    const bool conditionBackground =
        format.Background.isValid() && format.Background != before.Background;
    // A value image: the glyph alone, or with the text when an alignment is
    // set; a shown text replaces the cell's ("+": the cell's own text).
    const TDataImageDef& image = format.ImageDef;
    const bool glyphImage =
        image.UseDataImage && image.ImageIndex >= 0 && image.ImageIndex < DataImageCount();
    if (image.UseDataImage && !image.ShowText.isEmpty() && image.ShowText != u"+")
        opt.text = image.ShowText;
    if (glyphImage && image.ImageAlignment.isEmpty() && image.ShowText.isEmpty()) opt.text.clear();
    painter->save();
    if (conditionBackground && !currentCell) {
        painter->fillRect(opt.rect, format.Background);
        opt.backgroundBrush = format.Background;
    } else if (currentRow && !currentCell && grid_->ColorActiveRow.isValid()) {
        if (grid_->OptionsEx2.Appearance.ActiveRowGradient) {
            // From the cell background at the top towards the row's colour.
            QLinearGradient gradient(opt.rect.topLeft(), opt.rect.bottomLeft());
            gradient.setColorAt(0, opt.palette.color(QPalette::Base));
            gradient.setColorAt(1, grid_->ColorActiveRow);
            painter->fillRect(opt.rect, gradient);
        } else {
            painter->fillRect(opt.rect, grid_->ColorActiveRow);
        }
    }
    const int kind = index.data(TxDBGridModel::CellKindRole).toInt();
    if (kind == TxDBGridModel::ckBoolean) {
        if (!currentRow || currentCell) {
            if (currentCell) painter->fillRect(opt.rect, opt.palette.color(QPalette::Highlight));
            else if (format.Background.isValid())
                painter->fillRect(opt.rect, format.Background);
        }
        QStyleOptionButton box;
        const int size = 13;
        box.rect = QRect(opt.rect.left() + (opt.rect.width() - size) / 2,
                         opt.rect.top() + (opt.rect.height() - size) / 2, size, size);
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
        painter->restore();
        return;
    }
    if (currentRow && !currentCell) {
        if (!conditionBackground) opt.backgroundBrush = Qt::NoBrush;
        opt.state &= ~QStyle::State_Selected;
    }
    if (paintLookCell(painter, opt, index)) {
        drawRowFocus(painter, option.rect, currentRow);
        painter->restore();
        return;
    }
    const bool glyph = (kind == TxDBGridModel::ckMemo && grid_->OptionsEx2.Editors.Memo == obtGlyph) ||
                       (kind == TxDBGridModel::ckPicture && grid_->OptionsEx2.Editors.Graphic == obtGlyph);
    if (glyph || (glyphImage && !opt.text.isEmpty())) opt.rect.setLeft(opt.rect.left() + 16);
    // The style draws the option as prepared here; the base paint would
    // read the model's roles again and undo the conditions' colours (on
    // coloured rows), their texts and the filtered font colour.
    const QWidget* view = opt.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    if (glyphImage) {
        const QRect cell = option.rect;
        const QRect place =
            opt.text.isEmpty() ? cell : QRect(cell.left(), cell.top(), 16, cell.height());
        DrawDataImage(painter, place, image.ImageIndex);
    }
    if (glyph) {
        const auto* model = grid_->gridModel();
        const bool filled = !model->cellIsNull(index.row(), index.column());
        const QRect cell = option.rect;
        if (kind == TxDBGridModel::ckMemo) drawMemoGlyph(painter, cell, filled);
        else drawPictureGlyph(painter, cell, filled);
    }
    drawRowFocus(painter, option.rect, currentRow);
    painter->restore();
}

void TxDBGridDelegate::drawRowFocus(QPainter* painter, const QRect& cell, bool currentRow) const {
    if (!currentRow || !grid_->OptionsEx2.Appearance.DrawRowFocus) return;
    painter->setPen(QPen(QColor(80, 80, 80), 1, Qt::DotLine));
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
}

bool TxDBGridDelegate::paintLookCell(QPainter* painter, QStyleOptionViewItem& opt,
                                     const QModelIndex& index) const {
    // The field is looked up only when some field has such a look: this
    // runs for every cell painted.
    if (grid_->FieldsAsDataBar.isEmpty() && grid_->FieldsAsStatusBar.isEmpty() &&
        grid_->FieldsAsHTMLText.isEmpty())
        return false;
    const int column = index.column();
    const std::optional<TQueryField> field = grid_->ColumnField(column);
    if (!field) return false;
    const QString name = field->FieldName();
    const std::optional<TDataBarSettings> dataBar = grid_->Fields_GetDataBarSettings(name);
    const std::optional<TStatusBarSettings> statusBar =
        dataBar ? std::nullopt : grid_->Fields_GetStatusBarSettings(name);
    const bool markup = !dataBar && !statusBar && FieldListed(grid_->FieldsAsHTMLText, name);
    if (!dataBar && !statusBar && !markup) return false;

    // The style draws the background and the selection; the look draws
    // the rest.
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* view = opt.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    const QColor textColour = opt.palette.color(
        opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    if (markup) {
        DrawMarkupCellText(painter, opt.rect, opt.font, textColour, text, opt.displayAlignment);
        return true;
    }
    const std::optional<double> value = grid_->gridModel()->numberAt(index.row(), column);
    if (!value) return true;  // no bar for an empty or non-numeric value
    if (statusBar) {
        DrawStatusBar(painter, opt.rect, StatusBarLitSteps(*value, statusBar->Steps), *statusBar);
        return true;
    }
    double minimum = dataBar->MinValue, maximum = dataBar->MaxValue;
    if (minimum == 0 && maximum == 0) {
        // The column's own range, computed once per data change.
        const TSummaryResults range = grid_->SummaryResults(column, false);
        minimum = range.Min;
        maximum = range.Max;
    }
    const double fraction = DataBarFraction(*value, minimum, maximum);
    DrawDataBar(painter, opt.rect, fraction, *dataBar);
    painter->setFont(opt.font);
    painter->setPen(textColour);
    painter->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment | Qt::AlignVCenter),
                      DataBarText(dataBar->TextKind, text, fraction));
    return true;
}

QWidget* TxDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const int column = index.column();
    const QStringList pickList = grid_->ColumnPickList(column);
    if (!pickList.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(!grid_->OptionsEx2.Editors.OnlyPickListValues);
        const std::optional<TQueryField> field = grid_->ColumnField(column);
        const bool colours = field && FieldListed(grid_->FieldsAsColor, field->FieldName());
        for (const QString& item : pickList) {
            if (!colours) {
                combo->addItem(item);
                continue;
            }
            // A square swatch of the colour left of its name.
            QPixmap swatch(12, 12);
            swatch.fill(QColor::fromString(item));
            combo->addItem(QIcon(swatch), item);
        }
        combo->setFrame(false);
        return combo;
    }
    const std::optional<int> timeStep = grid_->TimeStepOfColumn(column);
    if (timeStep || grid_->IsDateColumn(column)) {
        auto* edit = new TxDateTimeEdit(grid_->DateCellHolderOf(column), timeStep, parent);
        edit->setFrame(false);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TxDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // A value the list lacks shows no item rather than the first one.
        combo->setCurrentIndex(combo->findText(text));
        if (combo->isEditable()) combo->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TxDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Nothing chosen in a list of fixed values leaves the cell alone.
        if (!combo->isEditable() && combo->currentIndex() < 0) return;
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TxDBGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // Room for a date and the calendar button.
    constexpr int kDateEditorWidth = 84;
    if (qobject_cast<TxDateTimeEdit*>(editor) && editor->width() < kDateEditorWidth)
        editor->resize(kDateEditorWidth, editor->height());
}
