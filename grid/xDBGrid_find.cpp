#include "grid/xDBGrid_find.h"

#include <exception>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_model.h"

namespace {

// Records read one by one near the start before the search changes to one
// pass per column: a hit is usually close, and a pass reads the whole view.
constexpr int kNearRecords = 2048;

Qt::CaseSensitivity caseOf(const TFindOptions& options) {
    return options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

std::optional<TFindHit> hitAt(const TxDBGridModel& model, const QList<int>& columns,
                              const TFindOptions& options, int position) {
    for (int column : columns) {
        QString text = model.cellText(position, column);
        if (FindTextMatches(text, options)) return TFindHit{position, column, std::move(text)};
    }
    return std::nullopt;
}

}  // namespace

bool FindTextMatches(const QString& cellText, const TFindOptions& options) {
    if (options.Value.isEmpty()) return false;
    switch (options.Compare) {
        case fcWholeField:
            return cellText.compare(options.Value, caseOf(options)) == 0;
        case fcBeginningOfField:
            return cellText.startsWith(options.Value, caseOf(options));
        case fcAnyPartOfField:
            return cellText.contains(options.Value, caseOf(options));
    }
    return false;
}

std::optional<TFindHit> FindInGrid(TxDBGrid& grid, const QList<int>& columns,
                                   const TFindOptions& options, int start, bool backwards) {
    const TxDBGridModel& model = *grid.gridModel();
    const int count = model.rowCount();
    if (columns.isEmpty() || options.Value.isEmpty() || start < 0 || start >= count)
        return std::nullopt;
    const int step = backwards ? -1 : 1;
    // The records near the start, one by one.
    int position = start;
    for (int n = 0; n < kNearRecords && position >= 0 && position < count; ++n, position += step)
        if (auto hit = hitAt(model, columns, options, position)) return hit;
    if (position < 0 || position >= count) return std::nullopt;
    // The rest: one pass over the view per column, keeping the matching
    // record nearest to the start. A record found by an earlier column wins
    // a tie, which keeps the columns' order.
    const int first = position;
    int best = -1;
    int bestColumn = -1;
    for (int column : columns) {
        const std::optional<TQueryField> field = grid.ColumnField(column);
        if (!field) continue;
        const bool picture = model.cellKind(column) == TxDBGridModel::ckPicture;
        grid.ScanColumnValues(
            column,
            [&](int at, const db::Value& value) {
                const bool inRange = backwards ? at <= first : at >= first;
                const bool nearer = best < 0 || (backwards ? at > best : at < best);
                if (!inRange || !nearer) return true;
                QString text;
                try {
                    text = CellDisplayText(*field, value, picture);
                } catch (const std::exception&) {
                    return true;  // a value that cannot be shown cannot match
                }
                if (FindTextMatches(text, options)) {
                    best = at;
                    bestColumn = column;
                }
                return true;
            },
            false);
    }
    if (best < 0) return std::nullopt;
    // The hit's cell as the grid shows it, and the first column in order
    // that matches there (an earlier column may match the same record).
    if (auto hit = hitAt(model, columns, options, best)) return hit;
    return TFindHit{best, bestColumn, model.cellText(best, bestColumn)};
}
