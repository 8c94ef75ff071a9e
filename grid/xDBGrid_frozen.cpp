// TxDBGrid: the leading columns that stay in place while the others scroll
// sideways (OptionsEx2.FixedCell.FixedCols). The view scrolls every column
// as it always does; the frozen ones are drawn once more over the scrolled
// ones at their unscrolled places, and that strip's positions are read as
// theirs, so clicks, editors, hints, the titles and the footer all find the
// frozen columns there.
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_footer.h"
#include "grid/xDBGrid_header.h"

QList<int> TxDBGrid::FrozenColumns() const {
    QList<int> columns;
    const int wanted = OptionsEx2.FixedCell.FixedCols;
    if (wanted <= 0) return columns;
    const int room = viewport()->width();
    int width = 0;
    for (int visual = 0; visual < header_->count() && columns.size() < wanted; ++visual) {
        const int column = header_->logicalIndex(visual);
        if (header_->isSectionHidden(column)) continue;
        width += header_->sectionSize(column);
        // Frozen columns as wide as the view would leave no room to
        // scroll the others into.
        if (width >= room) break;
        columns << column;
    }
    return columns;
}

int TxDBGrid::FrozenWidth() const {
    int width = 0;
    for (int column : FrozenColumns()) width += header_->sectionSize(column);
    return width;
}

bool TxDBGrid::IsFrozenColumn(int column) const {
    return column >= 0 && FrozenColumns().contains(column);
}

int TxDBGrid::ColumnViewportLeft(int column) const {
    // Frozen columns lead the visual order, so their unscrolled place is
    // their section's position.
    return IsFrozenColumn(column) ? header_->sectionPosition(column)
                                  : header_->sectionViewportPosition(column);
}

int TxDBGrid::ColumnAtX(int x) const {
    if (horizontalOffset() > 0 && x >= 0) {
        for (int column : FrozenColumns()) {
            const int left = header_->sectionPosition(column);
            if (x >= left && x < left + header_->sectionSize(column)) return column;
        }
    }
    return header_->logicalIndexAt(x);
}

bool TxDBGrid::InFrozenStrip(int x) const {
    return horizontalOffset() > 0 && x >= 0 && x < FrozenWidth();
}

QModelIndex TxDBGrid::indexAt(const QPoint& pos) const {
    if (InFrozenStrip(pos.x())) {
        const int row = rowAt(pos.y());
        const int column = ColumnAtX(pos.x());
        return row < 0 || column < 0 ? QModelIndex() : model()->index(row, column);
    }
    return QTableView::indexAt(pos);
}

QRect TxDBGrid::visualRect(const QModelIndex& index) const {
    QRect rect = QTableView::visualRect(index);
    if (rect.isValid() && IsFrozenColumn(index.column()))
        rect.moveLeft(header_->sectionPosition(index.column()));
    return rect;
}

QRegion TxDBGrid::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region = QTableView::visualRegionForSelection(selection);
    if (horizontalOffset() > 0) region += QRect(0, 0, FrozenWidth(), viewport()->height());
    return region;
}

void TxDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* bar = horizontalScrollBar();
    const int before = bar->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || OptionsEx2.FixedCell.FixedCols <= 0) return;
    // A frozen cell is always in view; another one is brought out from
    // under the frozen strip.
    if (IsFrozenColumn(index.column())) {
        bar->setValue(before);
        return;
    }
    const int strip = FrozenWidth();
    const int left = header_->sectionViewportPosition(index.column());
    if (left < strip) bar->setValue(bar->value() - (strip - left));
}

void TxDBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling moved the strip's pixels with the rest.
    if (dx != 0 && OptionsEx2.FixedCell.FixedCols > 0) FixedColsChanged();
}

void TxDBGrid::FixedColsChanged() {
    viewport()->update();
    header_->viewport()->update();
    if (footer_) footer_->update();
    updateEditorGeometries();
}

void TxDBGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (horizontalOffset() > 0) paintFrozenColumns(event->region());
}

void TxDBGrid::paintFrozenColumns(const QRegion& region) {
    const QList<int> columns = FrozenColumns();
    if (columns.isEmpty()) return;
    const QRect strip(0, 0, FrozenWidth(), viewport()->height());
    QPainter painter(viewport());
    painter.setClipRegion(region.intersected(strip));
    painter.fillRect(strip, viewport()->palette().brush(QPalette::Base));

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool focus = hasFocus() || viewport()->hasFocus();
    const int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = model()->rowCount() - 1;
    int bottom = 0;
    for (int row = first; first >= 0 && row <= last; ++row) {
        if (isRowHidden(row)) continue;
        for (int column : columns) {
            const QModelIndex index = model()->index(row, column);
            QStyleOptionViewItem option = base;
            option.rect = visualRect(index);
            if (alternatingRowColors() && row % 2 == 1)
                option.features |= QStyleOptionViewItem::Alternate;
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (!(model()->flags(index) & Qt::ItemIsEnabled)) option.state &= ~QStyle::State_Enabled;
            if (focus && index == currentIndex()) option.state |= QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        bottom = rowViewportPosition(row) + rowHeight(row);
    }
    if (showGrid()) {
        // The lines as the view draws them, in the style's colour.
        const int hint = style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this);
        painter.setPen(QPen(QColor::fromRgba(static_cast<QRgb>(hint)), 1, gridStyle()));
        for (int row = first; first >= 0 && row <= last; ++row) {
            if (isRowHidden(row)) continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.drawLine(0, y, strip.width() - 1, y);
        }
        for (int column : columns) {
            const int x = header_->sectionPosition(column) + header_->sectionSize(column) - 1;
            if (bottom > 0) painter.drawLine(x, 0, x, bottom - 1);
        }
    }
    // The strip's edge shows where scrolled columns pass under it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(strip.right(), 0, strip.right(), strip.bottom());
}
