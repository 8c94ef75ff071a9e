// The date and time keys of a date or time column's cell editor. A key
// gives the editor's new text, or nothing: the key then goes on as usual.
//
// Date columns (a date field, or a field listed in FieldsAsDate), always a
// whole date:
//   "*", ";", "T", "t"       today
//   "S", "s" / "E", "e"      first / last day of the month of the cell's
//                            date (of today's month when the cell is empty)
//   Ctrl+Up / Ctrl+Down      one day later / earlier
//   Ctrl+Shift+Up / Down     one month later / earlier
// Time columns (fields listed in FieldsAsTime, "FIELD" or "FIELD=step"):
//   "*"                      the time of day now
//   Ctrl+Up / Ctrl+Down      the column's step in minutes later / earlier
//   Ctrl+Shift+Up / Down     one hour later / earlier
// A step on an empty cell gives nothing.
//
// The editor's text is the field's value as the grid edits it: a date
// field's "yyyy-mm-dd" (the time of day after it when there is one), a
// number field's day count from 30 December 1899 (the fraction the time of
// day), a text field's date in the user's short date format (ISO dates are
// read too) or its time as "hh:mm:ss" (the first 8 characters are read).
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

enum class TDateCellHolder { DateTime, Number, Text };

std::optional<QString> DateKeyText(const QString& editorText, int key,
                                   Qt::KeyboardModifiers modifiers, const QString& keyText,
                                   const QDate& today,
                                   TDateCellHolder holder = TDateCellHolder::DateTime);

std::optional<QString> TimeKeyText(const QString& editorText, int key,
                                   Qt::KeyboardModifiers modifiers, const QString& keyText,
                                   const QTime& now, int stepMinutes, TDateCellHolder holder);

// The step of a field in FieldsAsTime (1 without "="), nothing when it is
// not listed; names compare without regard to case.
std::optional<int> TimeColumnStep(const QStringList& fieldsAsTime, const QString& fieldName);

// The date an editor's text holds, and the text for a date (for the
// drop-down calendar).
std::optional<QDate> EditorDate(const QString& editorText, TDateCellHolder holder);
QString EditorDateText(const QDate& date, TDateCellHolder holder);
