#include "grid/xDBGrid_field_lists.h"

std::optional<QString> FieldListEntry(const QStringList& list, const QString& fieldName) {
    for (const QString& entry : list) {
        const qsizetype equals = entry.indexOf(u'=');
        const QString name = (equals < 0 ? entry : entry.left(equals)).trimmed();
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return equals < 0 ? QString() : entry.mid(equals + 1);
    }
    return std::nullopt;
}
