#include "grid/xDBGrid_period_menu.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QMenu>

void FillPeriodMenu(QMenu* mnPeriod, const std::function<void(const TDatePeriod& period)>& choose) {
    const auto add = [&choose](QMenu* menu, const QString& caption, auto period) {
        QObject::connect(menu->addAction(caption), &QAction::triggered, menu,
                         [choose, period] { choose(period(QDate::currentDate())); });
    };
    const auto relative = [&](QMenu* menu, TPeriodUnit unit) {
        add(menu, QStringLiteral("Last"),
            [unit](const QDate& d) { return RelativePeriod(unit, -1, d); });
        add(menu, QStringLiteral("This"),
            [unit](const QDate& d) { return RelativePeriod(unit, 0, d); });
        add(menu, QStringLiteral("Next"),
            [unit](const QDate& d) { return RelativePeriod(unit, 1, d); });
    };
    const auto numbered = [&](QMenu* menu, TPeriodUnit unit, const QStringList& captions) {
        menu->addSeparator();
        for (int n = 1; n <= captions.size(); ++n)
            add(menu, captions[n - 1],
                [unit, n](const QDate& d) { return NumberedPeriod(unit, n, d); });
    };

    QMenu* day = mnPeriod->addMenu(QStringLiteral("Day"));
    add(day, QStringLiteral("Yesterday"),
        [](const QDate& d) { return RelativePeriod(puDay, -1, d); });
    add(day, QStringLiteral("Today"), [](const QDate& d) { return RelativePeriod(puDay, 0, d); });
    add(day, QStringLiteral("Tomorrow"),
        [](const QDate& d) { return RelativePeriod(puDay, 1, d); });
    day->addSeparator();
    add(day, QStringLiteral("First day of the month"), [](const QDate& d) {
        const QDate first = RelativePeriod(puMonth, 0, d).First;
        return TDatePeriod{first, first};
    });
    add(day, QStringLiteral("Last day of the month"), [](const QDate& d) {
        const QDate last = RelativePeriod(puMonth, 0, d).Last;
        return TDatePeriod{last, last};
    });
    relative(mnPeriod->addMenu(QStringLiteral("Week")), puWeek);
    QMenu* month = mnPeriod->addMenu(QStringLiteral("Month"));
    relative(month, puMonth);
    QStringList months;
    for (int m = 1; m <= 12; ++m) months << QLocale().monthName(m, QLocale::LongFormat);
    numbered(month, puMonth, months);
    QMenu* quarter = mnPeriod->addMenu(QStringLiteral("Quarter"));
    relative(quarter, puQuarter);
    numbered(quarter, puQuarter,
             {QStringLiteral("I."), QStringLiteral("II."), QStringLiteral("III."),
              QStringLiteral("IV.")});
    QMenu* semester = mnPeriod->addMenu(QStringLiteral("Semester"));
    relative(semester, puSemester);
    numbered(semester, puSemester, {QStringLiteral("I."), QStringLiteral("II.")});
    QMenu* year = mnPeriod->addMenu(QStringLiteral("Year"));
    relative(year, puYear);
    year->addSeparator();
    const int thisYear = QDate::currentDate().year();
    for (int y = thisYear - 5; y <= thisYear + 5; ++y)
        add(year, QString::number(y), [y](const QDate& d) { return NumberedPeriod(puYear, y, d); });
    QMenu* other = mnPeriod->addMenu(QStringLiteral("Other period"));
    const struct {
        const char* caption;
        TPeriodUnit unit;
        bool since;
    } others[] = {
        {"Since the beginning of the month until today", puMonth, true},
        {"Since the beginning of the quarter until today", puQuarter, true},
        {"Since the beginning of the semester until today", puSemester, true},
        {"Since the beginning of the year until today", puYear, true},
        {"Between now and the end of the month", puMonth, false},
        {"Between now and the end of the quarter", puQuarter, false},
        {"Between now and the end of semester", puSemester, false},
        {"Between now and the end of the year", puYear, false},
    };
    for (const auto& o : others) {
        if (!o.since && o.unit == puMonth) other->addSeparator();
        const TPeriodUnit unit = o.unit;
        const bool since = o.since;
        add(other, QString::fromLatin1(o.caption), [unit, since](const QDate& d) {
            return since ? SinceStartOf(unit, d) : UntilEndOf(unit, d);
        });
    }
}
