// Pick lists, links and the date and time roles of columns.
#include <QColor>
#include <QSet>

#include "db/query_value.h"
#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_field_lists.h"
#include "grid/xDBGrid_funnel.h"
#include "grid/xDBGrid_model.h"

QStringList TxDBGrid::ColumnPickList(int column) const {
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field) return {};
    if (FieldListed(FieldsAsColor, field->FieldName())) return QColor::colorNames();
    return PickLists.value(field->FieldName().toUpper());
}

TxDBGrid::TLinkType TxDBGrid::Fields_GetLinkType(const QString& fieldName) const {
    const std::optional<QString> prefix = FieldListEntry(FieldsAsLink, fieldName);
    if (!prefix) return ltNone;
    if (prefix->compare(QStringLiteral("http://"), Qt::CaseInsensitive) == 0) return ltHTTP;
    if (prefix->compare(QStringLiteral("mailto:"), Qt::CaseInsensitive) == 0) return ltMailTo;
    return ltUserDefined;
}

QString TxDBGrid::LinkAddress(int column, const QString& text) const {
    const std::optional<TQueryField> field = ColumnField(column);
    const std::optional<QString> prefix =
        field ? FieldListEntry(FieldsAsLink, field->FieldName()) : std::nullopt;
    if (!prefix || text.startsWith(*prefix, Qt::CaseInsensitive)) return text;
    return *prefix + text;
}

void TxDBGrid::LoadAutoPickList() {
    if (!IsActive()) return;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const std::optional<TQueryField> field = ColumnField(column);
        if (!field || !FieldListed(FieldsAutoPickList, field->FieldName())) continue;
        QList<TFunnelItem> items;
        QSet<QString> seen;
        ScanColumnValues(
            column,
            [&](int, const db::Value& value) {
                if (value.isNull()) return true;
                const QString text = db::valueToText(value);
                if (seen.contains(text)) return true;
                seen.insert(text);
                TFunnelItem item;
                item.Value = db::valueToVariant(value);
                item.DisplayText = text;
                items.append(item);
                return true;
            },
            false);
        SortFunnelItems(items);
        QStringList texts;
        for (const TFunnelItem& item : items) texts.append(item.DisplayText);
        PickLists.insert(field->FieldName().toUpper(), texts);
    }
}

std::optional<int> TxDBGrid::TimeStepOfColumn(int column) const {
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field) return std::nullopt;
    return TimeColumnStep(FieldsAsTime, field->FieldName());
}

bool TxDBGrid::IsDateColumn(int column) const {
    if (!OptionsEx2.Editors.DateTimePicker || TimeStepOfColumn(column)) return false;
    const std::optional<TQueryField> field = ColumnField(column);
    return IsDateField(field) || (field && FieldListed(FieldsAsDate, field->FieldName()));
}

TDateCellHolder TxDBGrid::DateCellHolderOf(int column) const {
    const std::optional<TQueryField> field = ColumnField(column);
    if (IsDateTimeField(field)) return TDateCellHolder::DateTime;
    if (IsNumericField(field)) return TDateCellHolder::Number;
    return TDateCellHolder::Text;
}
