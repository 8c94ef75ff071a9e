#include "db/query_value.h"

#include <QByteArray>
#include <QTimeZone>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "jet/value_text.h"

namespace db {

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

QDate dayZero() {
    return QDate(1899, 12, 30);
}

bool inEngineRange(const QDate& date) {
    return date.isValid() && date.year() >= 100 && date.year() <= 9999;
}

QDateTime utcDateTime(const QDate& date, qint64 msOfDay) {
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)),
                     QTimeZone::utc());
}

QDateTime extDateTimeToDateTime(const jet::ExtDateTime& value) {
    // Days since 0001-01-01, ticks of 100 ns since midnight.
    constexpr qint64 kTicksPerMs = 10000;
    const QDate date = QDate(1, 1, 1).addDays(value.days);
    const qint64 ms = value.ticks / kTicksPerMs;
    if (!date.isValid() || ms < 0 || ms >= kMsPerDay) return {};
    return utcDateTime(date, ms);
}

// `value` as `width` digits, zeros in front.
char* putDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = char('0' + value % 10);
    return out + width;
}

// Written digit by digit, the date's parts read once: exports turn
// millions of dates into text, and a format string parsed for every value
// costs more than the rest of a cell.
QString dateTimeText(const QDate& date, qint64 msOfDay) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char text[24];
    char* p = putDigits(text, year, 4);
    *p++ = '-';
    p = putDigits(p, month, 2);
    *p++ = '-';
    p = putDigits(p, day, 2);
    if (msOfDay != 0) {
        const int seconds = int(msOfDay / 1000);
        *p++ = ' ';
        p = putDigits(p, seconds / 3600, 2);
        *p++ = ':';
        p = putDigits(p, seconds / 60 % 60, 2);
        *p++ = ':';
        p = putDigits(p, seconds % 60, 2);
    }
    return QString::fromLatin1(text, p - text);
}

QString dateTimeText(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    return dateTimeText(dt.date(), dt.time().msecsSinceStartOfDay());
}

// The day and the time of day (ms) of an Access day count; nothing outside
// the engine's years.
std::optional<std::pair<QDate, qint64>> accessDayParts(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return std::nullopt;
    // The whole part counts days (signed), the fraction is the time of day
    // whatever the sign of the whole part.
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * static_cast<double>(kMsPerDay));
    QDate date = dayZero().addDays(static_cast<qint64>(whole));
    // A time that rounds up to midnight belongs to the next day, also
    // before day 0.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        date = date.addDays(1);
    }
    if (!inEngineRange(date)) return std::nullopt;
    return std::pair(date, ms);
}

double currencyToDouble(const jet::CurrencyValue& value) {
    return static_cast<double>(value.tenThousandths) / 10000.0;
}

// Currency text without trailing zeros of the fraction: "3.5", "12", "-0.0001".
QString currencyText(const jet::CurrencyValue& value) {
    QString text = QString::fromStdString(jet::formatCurrency(value.tenThousandths));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

}  // namespace

QDateTime accessDaysToDateTime(double days) {
    const std::optional<std::pair<QDate, qint64>> parts = accessDayParts(days);
    return parts ? utcDateTime(parts->first, parts->second) : QDateTime();
}

QVariant valueToVariant(const jet::Value& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QVariant();
            } else if constexpr (std::is_same_v<T, bool>) {
                return QVariant(v);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                return QVariant(static_cast<qlonglong>(v));
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return QVariant(v);
            } else if constexpr (std::is_same_v<T, jet::CurrencyValue>) {
                return QVariant(currencyToDouble(v));
            } else if constexpr (std::is_same_v<T, jet::Decimal>) {
                return QVariant(QString::fromStdString(v.toString()).toDouble());
            } else if constexpr (std::is_same_v<T, jet::DateTimeValue>) {
                return QVariant(accessDaysToDateTime(v.days));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return QVariant(QString::fromStdString(v));
            } else if constexpr (std::is_same_v<T, jet::Blob>) {
                return QVariant(QByteArray(reinterpret_cast<const char*>(v.data()),
                                           static_cast<qsizetype>(v.size())));
            } else if constexpr (std::is_same_v<T, jet::Guid> || std::is_same_v<T, jet::ErrorValue>) {
                return QVariant(QString::fromStdString(v.toString()));
            } else {
                return QVariant(extDateTimeToDateTime(v));
            }
        },
        value.storage());
}

QString valueToText(const jet::Value& value) {
    if (value.is<jet::CurrencyValue>()) return currencyText(value.as<jet::CurrencyValue>());
    if (value.is<jet::DateTimeValue>()) {
        const auto parts = accessDayParts(value.as<jet::DateTimeValue>().days);
        return parts ? dateTimeText(parts->first, parts->second) : QString();
    }
    if (value.is<jet::ExtDateTime>())
        return dateTimeText(extDateTimeToDateTime(value.as<jet::ExtDateTime>()));
    return QString::fromStdString(jet::valueText(
        value, {.null = "", .falseText = "False", .trueText = "True", .binaryPrefix = ""}));
}

}  // namespace db
