// The field role lists of the grid (FieldsAsBoolean, FieldsAsLink,
// FieldsAsTime, ...): entries of a field name, alone or followed by "=" and
// a value. Names compare without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The value of the field's entry ("" for an entry without "="); nothing
// when the field is not listed.
std::optional<QString> FieldListEntry(const QStringList& list, const QString& fieldName);
inline bool FieldListed(const QStringList& list, const QString& fieldName) {
    return FieldListEntry(list, fieldName).has_value();
}
// Replaces the field's entry in `list` with "FIELD=value", or adds one.
void SetFieldListEntry(QStringList& list, const QString& fieldName, const QString& value);
