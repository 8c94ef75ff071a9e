// The colour of the grid's cell lines. The view takes it from its style, so
// the grid gets a style of its own that answers with the chosen colour and
// leaves everything else to the application's style.
#include <QProxyStyle>

#include "grid/xDBGrid.h"

namespace {

class GridLineStyle : public QProxyStyle {
public:
    explicit GridLineStyle(const TxDBGrid& grid) : grid_(grid) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Table_GridLineColor && grid_.DataRowLineColor().isValid())
            return int(grid_.DataRowLineColor().rgba());
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    const TxDBGrid& grid_;
};

}  // namespace

void TxDBGrid::SetDataRowLineColor(const QColor& colour) {
    lineColour_ = colour;
    // The style is made when a colour is first chosen; it lives as long as
    // the grid.
    if (colour.isValid() && !dynamic_cast<GridLineStyle*>(style())) {
        auto* lines = new GridLineStyle(*this);
        lines->setParent(this);
        setStyle(lines);
    }
    viewport()->update();
}
