// Date and time display formats as Access and the program's format lists
// write them: "d" and "dd" the day, "ddd" and "dddd" its name, "m" to
// "mmmm" the month (number or name; "m" and "mm" right after an hour are
// minutes), "yy" and "yyyy" the year, "h" and "hh" the hour (12-hour with
// "AM/PM", "am/pm" or "A/P" anywhere in the format), "n" and "nn" minutes,
// "s" and "ss" seconds, "z" and "zzz" milliseconds, "/" the locale's date
// separator, ":" the time separator, and text in double or single quotes
// as it stands. Letters are read in any case; other characters are kept.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kit {

QString formatDateTime(const QDateTime& at, const QString& format, const QLocale& locale = QLocale());

}  // namespace kit
