// The conditions the filter-condition dialog builds for one field, and the
// ready-made date periods of its "Set period" menu. Plain functions without
// a window: the field name is quoted here, values are written in the
// filter dialect (numbers with a full stop, dates in the engine's fixed
// filter form, texts in single quotes with inner quotes doubled).
#pragma once

#include <QDate>
#include <QString>

enum TNumberCondOp {
    ncEqual,
    ncNotEqual,
    ncGreater,
    ncGreaterOrEqual,
    ncSmaller,
    ncSmallerOrEqual,
    ncBetween
};
enum TTextCondOp { tcEqual, tcNotEqual, tcBegin, tcContain };
enum TDateCondOp { dcEqual, dcBefore, dcAfter, dcPeriod };

// (F op n); ncBetween: (F >= low) AND (F <= high).
QString NumberCondition(const QString& fieldName, TNumberCondOp op, double value, double high = 0);
// (F = 'text'), (F <> 'text'); tcBegin and tcContain use the pattern
// operator with the wildcard after, or around, the text.
QString TextCondition(const QString& fieldName, TTextCondOp op, const QString& text,
                      const QString& likeChar, const QString& likeOperator);
// (F = 'date'), (F < 'date'), (F > 'date'); dcPeriod: (F >= 'first') AND
// (F <= 'last'), the last date up to its final second, so that values with
// a time of day on the last date belong to the period.
QString DateCondition(const QString& fieldName, TDateCondOp op, const QDate& date,
                      const QDate& last = {});

struct TDatePeriod {
    QDate First;
    QDate Last;
    bool operator==(const TDatePeriod&) const = default;
};

enum TPeriodUnit { puDay, puWeek, puMonth, puQuarter, puSemester, puYear };

// The unit's period before (offset -1), around (0) or after (1) `today`.
// Weeks start on the locale's first day of the week.
TDatePeriod RelativePeriod(TPeriodUnit unit, int offset, const QDate& today);
// The n-th month (1..12), quarter (1..4) or semester (1..2) of today's
// year; for puYear, n is the year itself.
TDatePeriod NumberedPeriod(TPeriodUnit unit, int number, const QDate& today);
// From the start of today's month, quarter, semester or year to today, and
// from today to its end.
TDatePeriod SinceStartOf(TPeriodUnit unit, const QDate& today);
TDatePeriod UntilEndOf(TPeriodUnit unit, const QDate& today);
