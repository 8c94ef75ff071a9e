#include "kit/date_time_format.h"

namespace kit {

namespace {

// The separator of the locale's short date form ("/" when it has none).
QChar dateSeparator(const QLocale& locale) {
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) return c;
    return u'/';
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The length of the run of `letter` (any case) at `i`.
qsizetype runLength(const QString& format, qsizetype i, QChar letter) {
    qsizetype n = 0;
    while (i + n < format.size() && format[i + n].toLower() == letter) ++n;
    return n;
}

bool startsWithAt(const QString& format, qsizetype i, QLatin1StringView word) {
    return format.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString formatDateTime(const QDateTime& at, const QString& format, const QLocale& locale) {
    const QDate date = at.date();
    const QTime time = at.time();
    const bool twelveHours = format.contains(QLatin1StringView("am/pm"), Qt::CaseInsensitive) ||
                             format.contains(QLatin1StringView("a/p"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;  // an "m" now means minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (startsWithAt(format, i, QLatin1StringView("am/pm"))) {
            const bool upper = format[i].isUpper();
            const QString text = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? text : text.toLower();
            i += 5;
            continue;
        }
        if (startsWithAt(format, i, QLatin1StringView("a/p"))) {
            const bool upper = format[i].isUpper();
            const QChar mark = time.hour() < 12 ? u'A' : u'P';
            out += upper ? mark : mark.toLower();
            i += 3;
            continue;
        }
        const qsizetype n = lower.isLetter() ? runLength(format, i, lower) : 1;
        if (lower == u'd') {
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += twoDigits(date.day());
            else if (n == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (lower == u'm') {
            if (afterHour && n <= 2) out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (n == 1) out += QString::number(date.month());
            else if (n == 2) out += twoDigits(date.month());
            else if (n == 3) out += locale.monthName(date.month(), QLocale::ShortFormat);
            else out += locale.monthName(date.month(), QLocale::LongFormat);
        } else if (lower == u'y') {
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
        } else if (lower == u'h') {
            int hour = time.hour();
            if (twelveHours) hour = hour % 12 == 0 ? 12 : hour % 12;
            out += n == 1 ? QString::number(hour) : twoDigits(hour);
        } else if (lower == u'n') {
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lower == u's') {
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (lower == u'z') {
            out += n < 3 ? QString::number(time.msec())
                         : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
        } else if (c == u'/') {
            out += dateSeparator(locale);
        } else {
            out += format.mid(i, n);
        }
        // Minutes follow an hour, also across separators and blanks.
        if (lower == u'h') afterHour = true;
        else if (lower.isLetter()) afterHour = false;
        i += n;
    }
    return out;
}

}  // namespace kit
