// Cell conditions: rules that colour, embolden or decorate a grid's cells
// or whole rows according to the data. The rules run in list order for
// each drawn cell; rules whose action is AND or OR pass their result on to
// the next rule, so a chain is formatted by its last rule (the one whose
// action sets the formatting).
//
// What callers rely on:
// - A rule's comparison value is a literal (a number, a date, a text, or
//   for Boolean fields "1" or a leading part of "Yes"), or "=" and an
//   expression: "$Date" (today), FUNC(Field) with FUNC one of SUM, MIN,
//   MAX, AVG, COUNTVAL, COUNTNULL, COUNTALL (a statistic of the field over
//   the shown records, asked through SummaryValue), or another field of
//   the same record.
// - Results and statistics are cached until DataChanged(): the grid calls
//   it whenever its data, its filter or the rules change, so a condition
//   never shows a stale answer.
// - A rule that cannot be evaluated (a field that no longer exists) is
//   deactivated once, with OnError told "Invalid condition for field %s.
//   Condition will be deactivated." and the error; it stays skipped until
//   the user clears its mark.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class SettingsFile;

enum TCellParamsCondOperators {
    cpoEqual,
    cpoLess,
    cpoLessOrEq,
    cpoGreater,
    cpoGreaterOrEq,
    cpoNotEqual,
    cpoStart,
    cpoNotStart,
    cpoContain,
    cpoNotContain,
    cpoAllways
};
enum TCellParamsCondActions { cpaSet, cpaAND, cpaOR };

// The texts the rules dialog shows for operators and actions.
QString CellCondOperatorText(TCellParamsCondOperators op);
QString CellCondActionText(TCellParamsCondActions action);
// Back from a text; texts not in the lists give cpoEqual and cpaSet.
TCellParamsCondOperators CellCondOperatorOf(const QString& text);
TCellParamsCondActions CellCondActionOf(const QString& text);

struct TDataImageDef {
    bool UseDataImage = false;
    int ImageIndex = -1;  // -3: the field's own value is the index
    QString ImageAlignment;
    QString ShowText;
};

struct TCellParamsCond {
    QString FieldName;
    TCellParamsCondOperators CondOperator = cpoEqual;
    QString Value;
    TCellParamsCondActions Action = cpaSet;
    QColor FontColor;  // invalid: leave as is
    QColor BkColor;
    bool Bold = false;
    bool WholeRow = false;
    TDataImageDef ImageDef;
    bool StopIfTrue = false;
    bool Deactive = false;
    QString ErrorDesc;
    int LastRecNo = -1;
    bool LastResult = false;
};

// A field's value in the record being drawn, as the rules compare it.
struct TCellCondValue {
    enum Kind { vkNumber, vkDate, vkBoolean, vkText };
    Kind ValueKind = vkText;
    bool IsNull = true;
    double Number = 0;  // numbers; dates as day numbers (days since 1899-12-30)
    bool Truth = false;
    QString Text;  // the display text
};

// The record being drawn: a field's value by name, nothing when the record
// has no such field.
using TCellCondRecord = std::function<std::optional<TCellCondValue>(const QString& fieldName)>;

// How a cell is drawn; the rules change it in place.
struct TCellFormat {
    QColor FontColor;
    QColor Background;
    bool Bold = false;
    TDataImageDef ImageDef;
};

class TCellParamsCondList {
public:
    QList<TCellParamsCond> Items;

    // Statistic FUNC of a field over the shown records; nothing when it
    // cannot be computed. Asked at most once per statistic between two
    // DataChanged() calls.
    std::function<std::optional<double>(const QString& function, const QString& fieldName)>
        SummaryValue;
    // Told the message of a rule that had to be deactivated.
    std::function<void(const QString& message)> OnError;

    // Evaluates the rules for the cell of `cellField` in the record `row`
    // (a number the cache tells records apart by); `highlight`: the cell is
    // selected or focused, so colours are left alone. `refresh` ignores the
    // cached results. True when some rule applied.
    bool GetFieldCond(const QString& cellField, TCellFormat& format, int row, bool highlight,
                      bool refresh, const TCellCondRecord& record);
    // Forgets every cached result and statistic.
    void DataChanged();

    // The rules in the settings file, one section per rule below `section`
    // ("CellParamsCond%d"), and their count in `section`.
    void StoreToSettings(SettingsFile& file, const QString& section) const;
    // Reads the rules back when the stored count is above 0 (true then).
    bool LoadFromSettings(const SettingsFile& file, const QString& section);

private:
    bool evaluate(TCellParamsCond& rule, const TCellCondValue& tested,
                  const TCellCondRecord& record);
    std::optional<double> summary(const QString& function, const QString& fieldName);
    QHash<QString, std::optional<double>> summaries_;
};
