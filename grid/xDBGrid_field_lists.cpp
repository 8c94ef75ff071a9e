#include "grid/xDBGrid_field_lists.h"

namespace {

bool entryNames(const QString& entry, const QString& fieldName) {
    const qsizetype equals = entry.indexOf(u'=');
    const QString name = (equals < 0 ? entry : entry.left(equals)).trimmed();
    return name.compare(fieldName, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> FieldListEntry(const QStringList& list, const QString& fieldName) {
    for (const QString& entry : list) {
        if (!entryNames(entry, fieldName)) continue;
        const qsizetype equals = entry.indexOf(u'=');
        return equals < 0 ? QString() : entry.mid(equals + 1);
    }
    return std::nullopt;
}

void SetFieldListEntry(QStringList& list, const QString& fieldName, const QString& value) {
    const QString entry = fieldName + u'=' + value;
    for (QString& existing : list)
        if (entryNames(existing, fieldName)) {
            existing = entry;
            return;
        }
    list.append(entry);
}
