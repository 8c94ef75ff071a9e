#include "grid/xDBGrid_footer.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_model.h"
#include "grid/xDBGrid_summary.h"

TxDBGridFooter::TxDBGridFooter(TxDBGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("FooterRow"));
    hide();
}

namespace {

Qt::Alignment alignmentOf(TAlignmentDefault alignment, Qt::Alignment column) {
    switch (alignment) {
        case tadLeft:
            return Qt::AlignLeft;
        case tadCenter:
            return Qt::AlignHCenter;
        case tadRight:
            return Qt::AlignRight;
        case tadDefault:
            break;
    }
    return column & Qt::AlignHorizontal_Mask ? column & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

}  // namespace

void TxDBGridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TFooterRow& footer = grid_->FooterRow;
    const QPalette& colours = grid_->palette();
    const QColor background =
        footer.Color.isValid() ? footer.Color : colours.color(QPalette::Window).lighter(104);
    const QColor lines =
        footer.CellLinesColor.isValid() ? footer.CellLinesColor : colours.color(QPalette::Mid);
    painter.fillRect(rect(), colours.color(QPalette::Window));
    const QFont base = footer.ParentFont ? grid_->font() : footer.Font;
    // Twice the text height or more: "|" breaks lines and texts wrap.
    const bool multiLine = height() >= 2 * QFontMetrics(base).height() + 4;

    const auto drawCell = [&](const QRect& cell, const QString& text, QFont font, const QColor& ink,
                              Qt::Alignment alignment, const QColor& fill) {
        if (cell.width() <= 2) return;
        painter.fillRect(cell, fill);
        if (footer.ShowCellLines) {
            painter.setPen(lines);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        if (footer.BoldText) font.setBold(true);
        painter.setFont(font);
        painter.setPen(ink);
        const QRect inner = cell.adjusted(3, 1, -3, -1);
        if (multiLine) {
            QString wrapped = text;
            wrapped.replace(u'|', u'\n');
            painter.drawText(inner, int(alignment | Qt::AlignVCenter) | Qt::TextWordWrap, wrapped);
        } else {
            const QString shown =
                QFontMetrics(font).elidedText(text, Qt::ElideRight, inner.width());
            painter.drawText(inner, int(alignment | Qt::AlignVCenter), shown);
        }
    };

    // The grid's footer geometry is in the grid's coordinates.
    const QPoint origin = pos();
    const QRect indicator = grid_->FooterCellRect(-1).translated(-origin);
    if (indicator.isValid())
        drawCell(indicator, footer.FixedColText, base, colours.color(QPalette::ButtonText),
                 Qt::AlignLeft, colours.color(QPalette::Button));
    // Frozen cells are drawn last: scrolled ones pass under them.
    QHeaderView* header = grid_->horizontalHeader();
    const QList<int> frozen = grid_->FrozenColumns();
    QList<int> order;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && !frozen.contains(column)) order << column;
    }
    order << frozen;
    for (int column : order) {
        const QRect cell = grid_->FooterCellRect(column).translated(-origin);
        if (!cell.intersects(rect())) continue;
        const std::optional<TQueryField> field = grid_->ColumnField(column);
        const QString name = field ? field->FieldName() : QString();
        QFont font = base;
        QColor ink = colours.color(QPalette::Text);
        TAlignmentDefault alignment = tadDefault;
        if (const std::optional<TFooterSettings> settings =
                FooterRow_GetSettings(footer.FieldFooterDefs, name)) {
            if (settings->FontStyles & fsdBold) font.setBold(true);
            if (settings->FontStyles & fsdItalic) font.setItalic(true);
            if (settings->FontStyles & fsdUnderline) font.setUnderline(true);
            if (settings->FontSize > 0) font.setPointSize(settings->FontSize);
            if (settings->FontColor.isValid()) ink = settings->FontColor;
            alignment = settings->TextAlignment;
        }
        const QVariant columnAlignment =
            grid_->gridModel()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
        drawCell(cell, grid_->GetFooterText(name), font, ink,
                 alignmentOf(alignment, Qt::Alignment(columnAlignment.toInt())), background);
    }
    if (!footer.SimpleText.isEmpty()) {
        const QRect across =
            rect().adjusted(indicator.isValid() ? indicator.width() + 3 : 3, 0, -3, 0);
        painter.setFont(base);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(across, int(footer.SimpleTextAlign | Qt::AlignVCenter), footer.SimpleText);
    }
}

void TxDBGridFooter::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() + pos();
    const int column = grid_->ColumnAtX(at.x() - grid_->viewport()->geometry().left());
    if (column >= 0 && grid_->FooterCellRect(column).contains(at)) {
        if (grid_->OnFooterCellClick) grid_->OnFooterCellClick(column);
        return;
    }
    QWidget::mousePressEvent(event);
}
