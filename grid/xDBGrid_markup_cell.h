// A grid cell whose text is the HTML label's markup, drawn with its styles
// (bold, italic, underline, sizes, tag colours and backgrounds), one cell
// line per markup line, clipped to the cell.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// `textColour` colours the runs that have no colour tag.
void DrawMarkupCellText(QPainter* painter, const QRect& cell, const QFont& font,
                        const QColor& textColour, const QString& markup, Qt::Alignment alignment);
