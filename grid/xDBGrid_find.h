// The record search behind the find dialog: the records of a grid's view in
// their current order and filter are compared, column by column, with a
// value. It reads cells by position, so no record is made current and the
// screen does not move while it searches.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class TxDBGrid;

enum TFindCompare { fcWholeField, fcBeginningOfField, fcAnyPartOfField };

struct TFindOptions {
    QString Value;
    TFindCompare Compare = fcAnyPartOfField;
    bool CaseSensitive = false;
};

struct TFindHit {
    int Position = -1;  // 0-based, in view order
    int Column = -1;
    QString Text;  // the cell's display text as read
};

// Whether a cell showing `cellText` matches: the whole text, its beginning
// or any part equals the value (letter case ignored unless CaseSensitive).
bool FindTextMatches(const QString& cellText, const TFindOptions& options);

// The first record from `start` on (inclusive; towards the first record with
// `backwards`) where one of `columns` matches, and the first of `columns`,
// in their order, that matches there. Nothing when no record matches or
// `start` lies outside the view.
std::optional<TFindHit> FindInGrid(TxDBGrid& grid, const QList<int>& columns,
                                   const TFindOptions& options, int start, bool backwards);
