// The grid's footer row: one text per column under the data, each filled
// from the column's statistics by the template its FieldFooterDefs entry
// gives ("Amount=Sum: %sum;B;R"), and an optional text across the row.
//
// What callers rely on:
// - The footer shows the results of the last recalculation; showing it
//   never computes. It is recomputed when the query opens, after a filter
//   change or after a selection change, each while FooterVisible and the
//   matching switch are on, and whenever the host asks
//   (RecalculateSummaryResults). With RecalculateAfterOpen the footer also
//   follows edits and deletes, so its sums stay those of the records shown.
// - Call TxDBGrid::FooterRowChanged after changing these settings.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

class TxDBGrid;

struct TFooterRow {
    bool FooterVisible = false;
    // Pixels; 0: the data row height + 2.
    int FooterHeight = 0;
    // True: each cell in its column's font; else Font.
    bool ParentFont = true;
    QFont Font;
    bool BoldText = false;
    // Cell background; invalid: derived from the grid's colour.
    QColor Color;
    bool ShowCellLines = true;
    QColor CellLinesColor;
    // The text of the footer cell in the indicator column.
    QString FixedColText;
    // A text across the whole footer, over the cells.
    QString SimpleText;
    Qt::Alignment SimpleTextAlign = Qt::AlignLeft;
    // One entry per field: field name, "=", definition.
    QStringList FieldFooterDefs;
    bool RecalculateAfterOpen = false;
    bool RecalculateAfterFilter = false;
    bool RecalculateAfterMultiSelect = false;
    bool RefreshAfterScroll = false;
};

// The widget that draws the footer row under the grid's data area.
class TxDBGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TxDBGridFooter(TxDBGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TxDBGrid* grid_;
};
