#include "grid/xDBGrid_markup_cell.h"

#include <QPainter>

#include "kit/html_label_fonts.h"
#include "kit/html_label_layout.h"
#include "kit/html_label_markup.h"

void DrawMarkupCellText(QPainter* painter, const QRect& cell, const QFont& font,
                        const QColor& textColour, const QString& markup, Qt::Alignment alignment) {
    if (markup.isEmpty() || cell.isEmpty()) return;
    kit::PrepareOptions prepare;
    prepare.simpleText = false;
    const kit::PreparedText prepared = kit::prepareCaption(markup, prepare);
    kit::RunStyle initial;
    initial.bold = font.bold();
    initial.italic = font.italic();
    initial.underline = font.underline();
    const kit::Markup tokens = kit::tokenize(prepared.lines, initial, true);

    kit::LayoutOptions options;
    options.width = cell.width();
    options.height = cell.height();
    options.innerSpace = 1;
    options.alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const kit::LabelLayout layout = kit::layoutLabel(tokens, kit::FontLabelMetrics(font), options);

    painter->save();
    painter->setClipRect(cell, Qt::IntersectClip);
    for (const kit::PlacedRun& run : layout.runs) {
        const QRect box = run.box.translated(cell.topLeft());
        if (run.style.background) painter->fillRect(box, *run.style.background);
        painter->setFont(kit::runFont(font, run.style));
        painter->setPen(run.style.colourSource == kit::RunColour::Tag ? run.style.colour : textColour);
        painter->drawText(QPoint(box.left(), cell.top() + run.baseline), run.text);
    }
    painter->restore();
}
