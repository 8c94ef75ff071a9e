#include "app/program_grid.h"

#include "grid/xDBGrid_MS.h"

void ConfigureProgramGrid(TxDBGrid* grid) {
    grid->EditingOption = true;
    grid->OptionsEx2.Editors.AllowPasteMultipleCells = true;
    grid->OptionsEx2.Appearance.DrawRowFocus = true;
    grid->OptionsEx2.Filters.FunnelBtn = true;
    grid->OptionsEx2.Filters.TextBar = true;
    // Records are selected in the indicator column (Shift for ranges, its
    // menu for all, reverse and delete); a plain click into the data clears
    // the selection.
    if (auto* multiSelect = qobject_cast<TxDBGrid_MS*>(grid)) multiSelect->MultiSelect = true;
}
