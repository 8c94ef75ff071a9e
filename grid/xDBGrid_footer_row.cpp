// TxDBGrid: the footer row's place under the data area (and the filter
// panel's under it), its texts and when its results are computed again.
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_filter_panel.h"
#include "grid/xDBGrid_footer.h"
#include "grid/xDBGrid_header.h"
#include "grid/xDBGrid_model.h"

void TxDBGrid::FooterRowChanged() {
    updateGeometries();
    RefreshFooter();
}

void TxDBGrid::RefreshFooter() {
    if (footer_) footer_->update();
}

bool TxDBGrid::IsFooterDefined(const QString& fieldName) const {
    const std::optional<TFooterSettings> settings =
        FooterRow_GetSettings(FooterRow.FieldFooterDefs, fieldName);
    return settings && !settings->ContentMask.trimmed().isEmpty();
}

QString TxDBGrid::GetFooterText(const QString& fieldName) const {
    const std::optional<TFooterSettings> settings =
        FooterRow_GetSettings(FooterRow.FieldFooterDefs, fieldName);
    if (!settings || settings->ContentMask.trimmed().isEmpty()) return {};
    const int column = ColumnByFieldName(fieldName);
    // A column added since the last recalculation fills its template with
    // zeros and empty texts.
    TSummaryResults results = footerResults_.value(column);
    if (results.Field.isEmpty()) results.Kind = summaryKind(column);
    return SummaryText(column, settings->ContentMask, results).Text;
}

int TxDBGrid::footerHeight() const {
    if (!FooterRow.FooterVisible) return 0;
    return FooterRow.FooterHeight > 0 ? FooterRow.FooterHeight
                                      : verticalHeader()->defaultSectionSize() + 2;
}

QRect TxDBGrid::FooterRect() const {
    if (!FooterRow.FooterVisible) return {};
    const QRect area = viewport()->geometry();
    const int left =
        verticalHeader()->isHidden() ? area.left() : verticalHeader()->geometry().left();
    return QRect(left, area.bottom() + 1, area.right() - left + 1, footerHeight());
}

QRect TxDBGrid::FooterCellRect(int column) const {
    const QRect footer = FooterRect();
    if (footer.isEmpty()) return {};
    if (column < 0) {
        if (verticalHeader()->isHidden()) return {};
        return QRect(footer.left(), footer.top(), verticalHeader()->width(), footer.height());
    }
    if (column >= header_->count() || header_->isSectionHidden(column)) return {};
    const int x = viewport()->geometry().left() + ColumnViewportLeft(column);
    return QRect(x, footer.top(), header_->sectionSize(column), footer.height())
        .intersected(footer);
}

void TxDBGrid::updateGeometries() {
    // Setting the margins below lays the viewport out again, which asks for
    // this once more; that is done here already.
    if (inGeometries_) return;
    inGeometries_ = true;
    QTableView::updateGeometries();
    placeFooter();
    inGeometries_ = false;
}

int TxDBGrid::filterPanelHeight() const {
    return OptionsEx2.Filters.FilterPanel && filterPanel_ ? filterPanel_->PanelHeight() : 0;
}

QRect TxDBGrid::FilterPanelRect() const {
    const int height = filterPanelHeight();
    if (height == 0) return {};
    const QRect area = viewport()->geometry();
    const int left =
        verticalHeader()->isHidden() ? area.left() : verticalHeader()->geometry().left();
    return QRect(left, area.bottom() + 1 + footerHeight(), area.right() - left + 1, height);
}

void TxDBGrid::FilterPanelChanged() {
    updateGeometries();
    if (filterPanel_) filterPanel_->Refresh();
}

void TxDBGrid::placeFooter() {
    if (!footer_) return;
    // The footer row lies under the data area, the filter panel under both.
    const int height = footerHeight();
    const int panel = filterPanelHeight();
    const QMargins margins = viewportMargins();
    if (margins.bottom() != height + panel) {
        setViewportMargins(margins.left(), margins.top(), margins.right(), height + panel);
        // The base placed the indicator column and sized the vertical range
        // for the viewport before it lost the footer's strip.
        const QRect area = viewport()->geometry();
        QHeaderView* indicator = verticalHeader();
        if (!indicator->isHidden())
            indicator->setGeometry(indicator->x(), area.top(), indicator->width(), area.height());
        const int rows = model_->rowCount();
        if (verticalScrollMode() == ScrollPerItem) {
            const int rowHeight = std::max(1, indicator->defaultSectionSize());
            const int inView = std::max(1, std::min(rows, area.height() / rowHeight));
            verticalScrollBar()->setRange(0, std::max(0, rows - inView));
            verticalScrollBar()->setPageStep(inView);
        } else {
            verticalScrollBar()->setRange(0, std::max(0, indicator->length() - area.height()));
            verticalScrollBar()->setPageStep(area.height());
        }
    }
    if (panel == 0) {
        filterPanel_->hide();
    } else {
        filterPanel_->setGeometry(FilterPanelRect());
        filterPanel_->show();
    }
    if (height == 0) {
        footer_->hide();
        return;
    }
    footer_->setGeometry(FooterRect());
    footer_->show();
    footer_->update();
}

void TxDBGrid::scheduleFooterRecalc() {
    if (!FooterRow.FooterVisible || footerRecalcPending_) return;
    footerRecalcPending_ = true;
    QTimer::singleShot(0, this, [this] {
        footerRecalcPending_ = false;
        if (FooterRow.FooterVisible && IsActive()) RecalculateSummaryResults(true);
    });
}
