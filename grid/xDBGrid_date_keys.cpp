#include "grid/xDBGrid_date_keys.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

#include "grid/xDBGrid_field_lists.h"

namespace {

// Day 0 of Access's day count.
const QDate kDayZero(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;

bool isStepKey(int key, Qt::KeyboardModifiers mods) {
    return (mods & Qt::ControlModifier) && (key == Qt::Key_Up || key == Qt::Key_Down);
}

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

QString numberText(double value) {
    return QLocale::c().toString(value, 'g', 12);
}

// "hh:mm:ss", "hh:mm", "h:mm" and the like.
QTime timeOf(const QString& text) {
    for (const char* format : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid()) return t;
    }
    return {};
}

}  // namespace

std::optional<QDate> EditorDate(const QString& editorText, TDateCellHolder holder) {
    const QString text = editorText.trimmed();
    if (text.isEmpty()) return std::nullopt;
    QDate date;
    switch (holder) {
    case TDateCellHolder::DateTime:
        date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        break;
    case TDateCellHolder::Number:
        if (const std::optional<double> days = numberOf(text); days && std::abs(*days) < 3e6)
            date = kDayZero.addDays(static_cast<qint64>(std::floor(*days)));
        break;
    case TDateCellHolder::Text:
        date = QLocale().toDate(text, QLocale::ShortFormat);
        if (!date.isValid()) date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        break;
    }
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString EditorDateText(const QDate& date, TDateCellHolder holder) {
    switch (holder) {
    case TDateCellHolder::Number:
        return QString::number(kDayZero.daysTo(date));
    case TDateCellHolder::Text:
        return QLocale().toString(date, QLocale::ShortFormat);
    case TDateCellHolder::DateTime:
        break;
    }
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> DateKeyText(const QString& editorText, int key,
                                   Qt::KeyboardModifiers modifiers, const QString& keyText,
                                   const QDate& today, TDateCellHolder holder) {
    const std::optional<QDate> cell = EditorDate(editorText, holder);
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    std::optional<QDate> date;
    if (mods & Qt::ControlModifier) {
        if (isStepKey(key, mods) && cell) {
            const int step = key == Qt::Key_Up ? 1 : -1;
            date = (mods & Qt::ShiftModifier) ? cell->addMonths(step) : cell->addDays(step);
        }
    } else if (keyText.size() == 1) {
        const QChar c = keyText.at(0).toUpper();
        const QDate month = cell.value_or(today);
        if (c == u'*' || c == u';' || c == u'T') date = today;
        if (c == u'S') date = QDate(month.year(), month.month(), 1);
        if (c == u'E') date = QDate(month.year(), month.month(), month.daysInMonth());
    }
    if (!date || !date->isValid()) return std::nullopt;
    return EditorDateText(*date, holder);
}

std::optional<QString> TimeKeyText(const QString& editorText, int key,
                                   Qt::KeyboardModifiers modifiers, const QString& keyText,
                                   const QTime& now, int stepMinutes, TDateCellHolder holder) {
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const QString text = editorText.trimmed();
    const QString timeFormat = QStringLiteral("hh:mm:ss");
    if (!(mods & Qt::ControlModifier)) {
        if (keyText != u"*") return std::nullopt;
        const QTime t(now.hour(), now.minute(), now.second());
        if (holder == TDateCellHolder::Number)
            return numberText(double(t.msecsSinceStartOfDay() / 1000) / kSecondsPerDay);
        return t.toString(timeFormat);
    }
    if (!isStepKey(key, mods) || text.isEmpty()) return std::nullopt;
    const int minutes = (mods & Qt::ShiftModifier) ? 60 : stepMinutes;
    const int seconds = (key == Qt::Key_Up ? 1 : -1) * minutes * 60;
    switch (holder) {
    case TDateCellHolder::Number: {
        const std::optional<double> value = numberOf(text);
        if (!value || std::abs(*value) >= 3e6) return std::nullopt;
        // The time of day moves round the clock; the day stays.
        const double day = std::floor(*value);
        const long long ofDay = std::llround((*value - day) * kSecondsPerDay);
        const long long moved = ((ofDay + seconds) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
        return numberText(day + double(moved) / kSecondsPerDay);
    }
    case TDateCellHolder::DateTime: {
        // A date with its time moves across midnight; a bare time goes
        // round the clock.
        for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
            const QDateTime at = QDateTime::fromString(text, QLatin1String(format));
            if (at.isValid())
                return at.addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        const QTime t = timeOf(text);
        if (!t.isValid()) return std::nullopt;
        return t.addSecs(seconds).toString(timeFormat);
    }
    case TDateCellHolder::Text: {
        const QTime t = timeOf(text.left(8));
        if (!t.isValid()) return std::nullopt;
        return t.addSecs(seconds).toString(timeFormat);
    }
    }
    return std::nullopt;
}

std::optional<int> TimeColumnStep(const QStringList& fieldsAsTime, const QString& fieldName) {
    const std::optional<QString> entry = FieldListEntry(fieldsAsTime, fieldName);
    if (!entry) return std::nullopt;
    bool ok = false;
    const int step = entry->trimmed().toInt(&ok);
    return ok && step > 0 ? step : 1;
}
