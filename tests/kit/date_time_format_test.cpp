#include "kit/date_time_format.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// Each format of the program's lists and the letters of the syntax, on an
// afternoon and a morning, in an English and a German locale.
TEST(DateTimeFormat, FormatsAsTheLettersSay) {
    const QDateTime afternoon(QDate(2024, 3, 7), QTime(15, 4, 9, 45));
    const QDateTime morning(QDate(1999, 12, 31), QTime(0, 30));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        QDateTime at;
        const char* format;
        const QLocale* locale;
        const char* expected;
    };
    const Case cases[] = {
        {afternoon, "d.m.yyyy", &english, "7.3.2024"},
        {afternoon, "dd.mm.yyyy", &english, "07.03.2024"},
        {afternoon, "d.mmm yy", &english, "7.Mar 24"},
        {afternoon, "d.mmmm yy", &german, "7.M\u00e4rz 24"},
        {afternoon, "ddd dddd", &english, "Thu Thursday"},
        {afternoon, "h:nn", &english, "15:04"},
        {afternoon, "h:nn:ss", &english, "15:04:09"},
        {afternoon, "h:nn AM/PM", &english, "3:04 PM"},
        {morning, "h:nn AM/PM", &english, "12:30 AM"},
        {morning, "hh:nn am/pm", &english, "12:30 am"},
        {afternoon, "h a/p", &english, "3 p"},
        {afternoon, "hh:mm", &english, "15:04"},  // "m" after an hour: minutes
        {afternoon, "s.zzz z", &english, "9.045 45"},
        {afternoon, "mm/dd/yy", &english, "03/07/24"},
        {afternoon, "dd/mm/yyyy", &german, "07.03.2024"},
        {afternoon, "\"day\" d 'of' m", &english, "day 7 of 3"},
        {afternoon, "YYYY-MM-DD", &english, "2024-03-07"},
        {afternoon, "\"open", &english, "open"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(c.at, QString::fromUtf8(c.format), *c.locale).toStdString(), c.expected)
            << c.format;
}

}  // namespace
}  // namespace kit
