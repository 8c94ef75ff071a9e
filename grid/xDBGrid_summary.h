// Column statistics of the data grid: TSummaryResults (sum, minimum,
// maximum, average, counts of values and of empty cells, over all shown
// records and over the selected ones, and the most frequent display
// texts), the accumulator that builds them from one pass over a column, and
// the templates ("Sum = %sum") that show them in the title menu and the
// footer row.
//
// What callers rely on:
// - Numbers, dates (as day counts) and Booleans (true counts 1, only the
//   sum) take part in sum, minimum and maximum; every kind is counted.
// - The average is rounded to six significant digits (an exact half to the
//   even neighbour); averages of 100000 and more to whole numbers.
// - Distinct values are counted by display text through a hash, so a
//   million values cost one pass; at most 25 are kept, most frequent
//   first, equal counts by text ignoring case.
// - Keywords of a template are replaced in any letter case, every
//   occurrence, RECNO first and DISTINCTVALUES last.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/db_types.h"
#include "grid/xDBGrid_distinct_counter.h"

struct TDistinctValues {
    QString Value;
    qint64 Count = 0;
};

// How a column's values take part in the statistics.
enum class TSummaryKind { Number, Date, Boolean, Other };

struct TSummaryResults {
    // The column's field; empty: no results yet.
    QString Field;
    TSummaryKind Kind = TSummaryKind::Other;
    double Sum = 0, Min = 0, Max = 0, Avg = 0;
    qint64 CountValues = 0, CountEmpty = 0;
    double SelSum = 0, SelMin = 0, SelMax = 0, SelAvg = 0;
    qint64 SelCountValues = 0, SelCountEmpty = 0;
    qint64 DistinctValueCount = 0;
    QList<TDistinctValues> DistinctValues;
    // Whether distinct values were counted for these results.
    bool DistinctCounted = false;
};

// The number of distinct values kept in TSummaryResults::DistinctValues.
constexpr int kSummaryDistinctShown = 25;

// Rounds to six significant digits as the average is shown.
double RoundSummaryAverage(double value);

// Builds the results of one column from its values, one at a time.
class TSummaryAccumulator {
public:
    // `displayText` gives the text a value shows (for distinct values);
    // unset: distinct values are not counted.
    TSummaryAccumulator(QString field, TSummaryKind kind,
                        std::function<QString(const db::Value&)> displayText = {});
    void add(const db::Value& value, bool selected);
    TSummaryResults finish();

private:
    void addNumber(double number, bool selected);
    void finishDistinct();
    TSummaryResults results_;
    std::function<QString(const db::Value&)> displayText_;
    // Distinct values by their stored form; their display texts are made
    // once each at the end (texts that show alike are then merged). A
    // stored text is its own key; other values keep their first value.
    TDistinctCounter distinct_;
    std::unordered_map<size_t, db::Value> distinctValues_;  // by entry
    bool haveSel_ = false;
};

// A template filled: its text and the values it holds ("; " joins them for
// the clipboard).
struct TFilledSummary {
    QString Text;
    QStringList Values;
};

// Formats a statistic of a Number column (the field's display form).
using TSummaryNumberText = std::function<QString(double)>;
// Formats a day count of a Date column as a date and time.
using TSummaryDateText = std::function<QString(double)>;

// Fills the template's keywords from `results`; `recNo` is the current
// record's number. An unset formatter formats with up to 15 digits.
TFilledSummary FillSummaryTemplate(const QString& pattern, const TSummaryResults& results,
                                   qint64 recNo, const TSummaryNumberText& numberText = {},
                                   const TSummaryDateText& dateText = {});

// The lines of the title statistics menu when none are set.
QStringList DefaultTitlePopupItems();

// ---- Footer definitions ----
// One entry of FieldFooterDefs: "FIELD=template;items" with the items "L",
// "C", "R" (alignment), "N", "B", "I", "U" (styles), a colour name or
// "$" and hexadecimal digits, and a positive number (font size).
enum TAlignmentDefault { tadDefault, tadLeft, tadCenter, tadRight };
enum TFontStyleDefault {
    fsdDefault = 0,
    fsdNormal = 1,
    fsdBold = 2,
    fsdItalic = 4,
    fsdUnderline = 8
};

struct TFooterSettings {
    QString ContentMask;
    TAlignmentDefault TextAlignment = tadDefault;
    int FontStyles = fsdDefault;  // TFontStyleDefault bits
    QColor FontColor;             // invalid: none
    int FontSize = 0;             // 0: none
};

// The settings of `fieldName` in `defs` (the name in any letter case); a
// name starting with "*" is a definition given directly. Nothing for a
// field without definition.
std::optional<TFooterSettings> FooterRow_GetSettings(const QStringList& defs,
                                                     const QString& fieldName);
// Writes the entry of `fieldName` (replacing one there) and returns the
// definition: template, styles, alignment, colour, size.
QString FooterRow_SetSettings(QStringList& defs, const QString& fieldName,
                              const TFooterSettings& settings);
