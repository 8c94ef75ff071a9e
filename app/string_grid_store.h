// An editable string grid read from and saved to the settings file
// (settings/string_grid_settings.h): its row heights, column widths, counts
// and texts as the options say.
#pragma once

#include <QString>

#include "settings/string_grid_settings.h"

class TxStringGridEd;

void saveStringGridSettings(SettingsFile& file, const QString& section, const TxStringGridEd& grid,
                            const StringGridStoreOptions& options);
void readStringGridSettings(const SettingsFile& file, const QString& section,
                            TxStringGridEd& grid, const StringGridStoreOptions& options);
