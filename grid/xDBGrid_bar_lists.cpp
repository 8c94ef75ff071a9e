// The grid's bar look lists: settings of a field read from and written to
// its entry.
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_field_lists.h"

std::optional<TDataBarSettings> TxDBGrid::Fields_GetDataBarSettings(const QString& fieldName) const {
    const std::optional<QString> entry = FieldListEntry(FieldsAsDataBar, fieldName);
    if (!entry) return std::nullopt;
    return DataBarSettingsFromText(*entry);
}

void TxDBGrid::Fields_SetDataBarSettings(const QString& fieldName, const TDataBarSettings& settings) {
    SetFieldListEntry(FieldsAsDataBar, fieldName, DataBarSettingsText(settings));
    viewport()->update();
}

std::optional<TStatusBarSettings> TxDBGrid::Fields_GetStatusBarSettings(const QString& fieldName) const {
    const std::optional<QString> entry = FieldListEntry(FieldsAsStatusBar, fieldName);
    if (!entry) return std::nullopt;
    return StatusBarSettingsFromText(*entry);
}

void TxDBGrid::Fields_SetStatusBarSettings(const QString& fieldName, const TStatusBarSettings& settings) {
    SetFieldListEntry(FieldsAsStatusBar, fieldName, StatusBarSettingsText(settings));
    viewport()->update();
}
