#include "grid/xDBGrid_filter_cond.h"

#include <QLocale>
#include <QTime>

#include "db/xdbtool.h"

namespace {

QString quotedText(const QString& text) {
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return doubled;
}

QString opText(TNumberCondOp op) {
    switch (op) {
        case ncEqual:
            return QStringLiteral("=");
        case ncNotEqual:
            return QStringLiteral("<>");
        case ncGreater:
            return QStringLiteral(">");
        case ncGreaterOrEqual:
            return QStringLiteral(">=");
        case ncSmaller:
            return QStringLiteral("<");
        case ncSmallerOrEqual:
            return QStringLiteral("<=");
        case ncBetween:
            break;
    }
    return {};
}

// The months a unit spans (1, 3, 6 or 12) and the first month of the one
// holding `month`.
int monthsOf(TPeriodUnit unit) {
    switch (unit) {
        case puQuarter:
            return 3;
        case puSemester:
            return 6;
        case puYear:
            return 12;
        default:
            return 1;
    }
}

TDatePeriod monthSpan(int year, int firstMonth, int months) {
    const QDate first(year, 1, 1);
    const QDate start = first.addMonths(firstMonth - 1);
    return {start, start.addMonths(months).addDays(-1)};
}

}  // namespace

QString NumberCondition(const QString& fieldName, TNumberCondOp op, double value, double high) {
    const QString field = QuoteFieldName(fieldName);
    if (op == ncBetween)
        return MakeCondition(field, QStringLiteral(">="), FloatToFilterText(value), QString()) +
               QStringLiteral(" AND ") +
               MakeCondition(field, QStringLiteral("<="), FloatToFilterText(high), QString());
    return MakeCondition(field, opText(op), FloatToFilterText(value), QString());
}

QString TextCondition(const QString& fieldName, TTextCondOp op, const QString& text,
                      const QString& likeChar, const QString& likeOperator) {
    const QString field = QuoteFieldName(fieldName);
    const QString value = quotedText(text);
    switch (op) {
        case tcEqual:
            return MakeCondition(field, QStringLiteral("="), value, QStringLiteral("'"));
        case tcNotEqual:
            return MakeCondition(field, QStringLiteral("<>"), value, QStringLiteral("'"));
        case tcBegin:
            return MakeCondition(field, likeOperator, value + likeChar, QStringLiteral("'"));
        case tcContain:
            return MakeCondition(field, likeOperator, likeChar + value + likeChar,
                                 QStringLiteral("'"));
    }
    return {};
}

QString DateCondition(const QString& fieldName, TDateCondOp op, const QDate& date,
                      const QDate& last) {
    const QString field = QuoteFieldName(fieldName);
    const QString quote = QStringLiteral("'");
    switch (op) {
        case dcEqual:
            return MakeCondition(field, QStringLiteral("="), DateToFilterText(date), quote);
        case dcBefore:
            return MakeCondition(field, QStringLiteral("<"), DateToFilterText(date), quote);
        case dcAfter:
            return MakeCondition(field, QStringLiteral(">"), DateToFilterText(date), quote);
        case dcPeriod:
            return MakeCondition(field, QStringLiteral(">="), DateToFilterText(date), quote) +
                   QStringLiteral(" AND ") +
                   MakeCondition(field, QStringLiteral("<="),
                                 DateToFilterText(QDateTime(last, QTime(23, 59, 59))), quote);
    }
    return {};
}

TDatePeriod RelativePeriod(TPeriodUnit unit, int offset, const QDate& today) {
    switch (unit) {
        case puDay:
            return {today.addDays(offset), today.addDays(offset)};
        case puWeek: {
            const int firstDay = int(QLocale().firstDayOfWeek());
            const QDate start =
                today.addDays(-((today.dayOfWeek() - firstDay + 7) % 7)).addDays(7 * offset);
            return {start, start.addDays(6)};
        }
        default: {
            const int months = monthsOf(unit);
            const int firstMonth = (today.month() - 1) / months * months + 1;
            const TDatePeriod current = monthSpan(today.year(), firstMonth, months);
            const QDate start = current.First.addMonths(months * offset);
            return {start, start.addMonths(months).addDays(-1)};
        }
    }
}

TDatePeriod NumberedPeriod(TPeriodUnit unit, int number, const QDate& today) {
    if (unit == puYear) return monthSpan(number, 1, 12);
    if (unit == puDay || unit == puWeek) return RelativePeriod(unit, 0, today);
    const int months = monthsOf(unit);
    return monthSpan(today.year(), (number - 1) * months + 1, months);
}

TDatePeriod SinceStartOf(TPeriodUnit unit, const QDate& today) {
    return {RelativePeriod(unit, 0, today).First, today};
}

TDatePeriod UntilEndOf(TPeriodUnit unit, const QDate& today) {
    return {today, RelativePeriod(unit, 0, today).Last};
}
