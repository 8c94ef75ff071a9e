#include "grid/xDBGrid_settings.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_header.h"
#include "grid/xDBGrid_model.h"
#include "settings/grid_layout_store.h"
#include "settings/settings_file.h"
#include "settings/settings_font_qfont.h"

namespace {

constexpr int kNoColour = -1;

int storedColour(const QColor& colour) {
    if (!colour.isValid()) return kNoColour;
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor colourOf(int stored) {
    if (stored < 0 || stored > 0xFFFFFF) return {};
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

QColor readColour(const SettingsFile& file, const QString& section, const QString& key,
                  const QColor& present) {
    if (!file.valueExists(section, key)) return present;
    return colourOf(file.readInteger(section, key, storedColour(present)));
}

// The design lists kept, with the grid's (or its model's) list each stands for.
struct DesignList {
    const char* suffix;
    QStringList TxDBGrid::*gridList;
};
struct ModelDesignList {
    const char* suffix;
    QStringList TxDBGridModel::*modelList;
};

constexpr ModelDesignList kModelDesignLists[] = {
    {"FieldsAsBoolean", &TxDBGridModel::FieldsAsBoolean},
    {"FieldsAsGraphics", &TxDBGridModel::FieldsAsGraphics},
    {"FieldsAsPassword", &TxDBGridModel::FieldsAsPassword},
    {"FieldsFieldsAsRichText", &TxDBGridModel::FieldsAsRichText},
};

constexpr DesignList kGridDesignLists[] = {
    {"FieldsFilterButton", &TxDBGrid::FieldsFilterButton},
    {"FieldsAsDate", &TxDBGrid::FieldsAsDate},
    // The stored name repeats "Fields", as the settings files have it.
    {"FieldsFieldsAsTime", &TxDBGrid::FieldsAsTime},
    {"FieldsAutoPickList", &TxDBGrid::FieldsAutoPickList},
    {"FieldsAsColor", &TxDBGrid::FieldsAsColor},
    {"FieldsFieldsAsLink", &TxDBGrid::FieldsAsLink},
    {"FieldsFieldsAsDataBar", &TxDBGrid::FieldsAsDataBar},
    {"FieldsFieldsAsStatusBar", &TxDBGrid::FieldsAsStatusBar},
    {"FieldsFieldsAsHTMLText", &TxDBGrid::FieldsAsHTMLText},
    {"TitlePopupItems", &TxDBGrid::TitlePopupItems},
    {"DataImages", &TxDBGrid::DataImages},
};

QColor gridBackground(const TxDBGrid& grid) {
    const QColor colour = grid.viewport()->palette().color(QPalette::Base);
    return colour == QApplication::palette().color(QPalette::Base) ? QColor() : colour;
}

// The drawing styles as stored: the platform's header look or the gradient.
constexpr int kDrawingStyleThemed = 1;
constexpr int kDrawingStyleGradient = 2;

void saveState(const TxDBGrid& grid, SettingsFile& file, const QString& section) {
    const TxDBGridModel& model = *grid.gridModel();
    file.writeInteger(section, QStringLiteral("LookStyle"), int(grid.GridLookStyle()));
    file.writeInteger(section, QStringLiteral("ColorStartGradient"),
                      storedColour(grid.TitleGradientStart));
    file.writeInteger(section, QStringLiteral("ColorEndGradient"),
                      storedColour(grid.TitleGradientEnd));
    file.writeInteger(section, QStringLiteral("DrawingStyle"),
                      grid.TitleGradient ? kDrawingStyleGradient : kDrawingStyleThemed);
    file.writeBool(section, QStringLiteral("ActiveRowGradient"),
                   grid.OptionsEx2.Appearance.ActiveRowGradient);
    file.writeBool(section, QStringLiteral("DrawColored"),
                   grid.OptionsEx2.Appearance.DrawColoredRow);
    file.writeInteger(section, QStringLiteral("ColorOddRow"), storedColour(model.ColorOddRow));
    file.writeInteger(section, QStringLiteral("ColorActiveRow"), storedColour(grid.ColorActiveRow));
    file.writeInteger(section, QStringLiteral("FontColorFiltered"),
                      storedColour(model.FontColorFiltered));
    file.writeInteger(section, QStringLiteral("BkColor"), storedColour(gridBackground(grid)));
    file.writeBool(section, QStringLiteral("RowLines"), grid.showGrid());
    file.writeBool(section, QStringLiteral("RowDataDotLine"), grid.gridStyle() == Qt::DotLine);
    file.writeInteger(section, QStringLiteral("RowDataLineColor"), storedColour(grid.DataRowLineColor()));
    file.writeInteger(section, QStringLiteral("FixedColumnsCount"), grid.OptionsEx2.FixedCell.FixedCols);
    file.writeInteger(section, QStringLiteral("FixedColumnsColor"),
                      storedColour(grid.OptionsEx2.FixedCell.FixedColColor));
    file.writeBool(section, QStringLiteral("FilterButtons"), grid.OptionsEx2.Filters.FunnelBtn);
    file.writeBool(section, QStringLiteral("FilterBar"), grid.OptionsEx2.Filters.TextBar);
    file.writeBool(section, QStringLiteral("FilterPanel"), grid.OptionsEx2.Filters.FilterPanel);
    file.writeInteger(section, QStringLiteral("TitleLines"), grid.TitleLines());
    file.writeInteger(section, QStringLiteral("RowDataLines"), grid.RowLines());
    file.writeBool(section, QStringLiteral("EditorMemoContent"),
                   grid.OptionsEx2.Editors.Memo == obtContent);
    file.writeInteger(section, QStringLiteral("ColumnWidth"), int(grid.ColumnWidth()));
    file.writeString(section, QStringLiteral("SortField"), grid.SortFieldName());
    file.writeBool(section, QStringLiteral("SortDesc"), grid.SortDesc());
    file.writeString(section, QStringLiteral("SortDirections"), grid.SortDirections());
    file.writeBool(section, QStringLiteral("UseCellParamsConditions"),
                   grid.OptionsEx2.CellCondition.Active);
    grid.CellParamsConds.StoreToSettings(file, section);
}

void readState(TxDBGrid& grid, const SettingsFile& file, const QString& section) {
    TxDBGridModel& model = *grid.gridModel();
    TOptionsEx2& o = grid.OptionsEx2;
    // The style first: the colours stored after it are its own or changed.
    grid.SetGridLookStyle(TGridLookStyles(
        file.readInteger(section, QStringLiteral("LookStyle"), int(grid.GridLookStyle()))));
    grid.TitleGradientStart =
        readColour(file, section, QStringLiteral("ColorStartGradient"), grid.TitleGradientStart);
    grid.TitleGradientEnd =
        readColour(file, section, QStringLiteral("ColorEndGradient"), grid.TitleGradientEnd);
    grid.TitleGradient = file.readInteger(section, QStringLiteral("DrawingStyle"),
                                          grid.TitleGradient ? kDrawingStyleGradient
                                                             : kDrawingStyleThemed) ==
                         kDrawingStyleGradient;
    o.Appearance.ActiveRowGradient =
        file.readBool(section, QStringLiteral("ActiveRowGradient"), o.Appearance.ActiveRowGradient);
    o.Appearance.DrawColoredRow =
        file.readBool(section, QStringLiteral("DrawColored"), o.Appearance.DrawColoredRow);
    model.ColorOddRow = readColour(file, section, QStringLiteral("ColorOddRow"), model.ColorOddRow);
    grid.ColorActiveRow =
        readColour(file, section, QStringLiteral("ColorActiveRow"), grid.ColorActiveRow);
    model.FontColorFiltered =
        readColour(file, section, QStringLiteral("FontColorFiltered"), model.FontColorFiltered);
    grid.FontColorFiltered = model.FontColorFiltered;
    const QColor background =
        readColour(file, section, QStringLiteral("BkColor"), gridBackground(grid));
    QPalette palette = grid.viewport()->palette();
    palette.setColor(QPalette::Base, background.isValid()
                                         ? background
                                         : QApplication::palette().color(QPalette::Base));
    grid.viewport()->setPalette(palette);
    grid.setShowGrid(file.readBool(section, QStringLiteral("RowLines"), grid.showGrid()));
    grid.setGridStyle(file.readBool(section, QStringLiteral("RowDataDotLine"), grid.gridStyle() == Qt::DotLine)
                          ? Qt::DotLine
                          : Qt::SolidLine);
    grid.SetDataRowLineColor(readColour(file, section, QStringLiteral("RowDataLineColor"), grid.DataRowLineColor()));
    o.FixedCell.FixedCols = std::max(
        0, file.readInteger(section, QStringLiteral("FixedColumnsCount"), o.FixedCell.FixedCols));
    o.FixedCell.FixedColColor =
        readColour(file, section, QStringLiteral("FixedColumnsColor"), o.FixedCell.FixedColColor);
    o.Filters.FunnelBtn =
        file.readBool(section, QStringLiteral("FilterButtons"), o.Filters.FunnelBtn);
    o.Filters.TextBar = file.readBool(section, QStringLiteral("FilterBar"), o.Filters.TextBar);
    o.Filters.FilterPanel =
        file.readBool(section, QStringLiteral("FilterPanel"), o.Filters.FilterPanel);
    grid.SetTitleLines(file.readInteger(section, QStringLiteral("TitleLines"), grid.TitleLines()));
    grid.SetRowLines(file.readInteger(section, QStringLiteral("RowDataLines"), grid.RowLines()));
    if (file.valueExists(section, QStringLiteral("EditorMemoContent")))
        o.Editors.Memo = file.readBool(section, QStringLiteral("EditorMemoContent"), false)
                             ? obtContent
                             : obtGlyph;
    o.CellCondition.Active =
        file.readBool(section, QStringLiteral("UseCellParamsConditions"), o.CellCondition.Active);
    grid.CellParamsConds.LoadFromSettings(file, section);
}

// After the columns: the width mode works on the columns as they are, and
// the sort needs the query open.
void readWidthModeAndSort(TxDBGrid& grid, const SettingsFile& file, const QString& section) {
    const int widthMode =
        file.readInteger(section, QStringLiteral("ColumnWidth"), int(grid.ColumnWidth()));
    if (widthMode == cwAutoWidth || widthMode == cwSameWidth)
        grid.SetColumnWidth(TColumnWidth(widthMode));
    const QString sortFields = file.readString(section, QStringLiteral("SortField"), QString());
    if (!sortFields.isEmpty() && grid.IsActive()) {
        const QString directions =
            file.readString(section, QStringLiteral("SortDirections"), QString());
        // A sort the present query cannot take is dropped.
        grid.ChangeSortEx(sortFields, directions);
    }
}

}  // namespace

void SaveGridSettings(const TxDBGrid& grid, SettingsFile& file, const QString& section,
                      const TGridStoreOptions& options) {
    const TxDBGridModel& model = *grid.gridModel();
    if (options.StoreState) saveState(grid, file, section);
    if (options.StoreColumns) {
        const QHeaderView* header = grid.horizontalHeader();
        std::vector<SavedGridColumn> columns;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            const std::optional<TQueryField> field = grid.ColumnField(column);
            columns.push_back({field ? field->FieldName() : QString(), header->sectionSize(column),
                               !header->isSectionHidden(column)});
        }
        saveGridColumns(file, section, columns);
        if (options.StoreColumnsProp) {
            // saveGridColumns erased each column's section: only the keys
            // of what the column has are written.
            for (int visual = 0; visual < header->count(); ++visual) {
                const QString s = gridColumnSection(section, visual);
                const TxDBGridModel::ColumnLook look =
                    model.columnLook(header->logicalIndex(visual));
                if (!look.Caption.isEmpty()) file.writeString(s, QStringLiteral("ColTitle"), look.Caption);
                if (look.Alignment) {
                    const int stored = *look.Alignment & Qt::AlignRight     ? 1
                                       : *look.Alignment & Qt::AlignHCenter ? 2
                                                                            : 0;
                    file.writeInteger(s, QStringLiteral("ColAlign"), stored);
                }
                if (look.Color.isValid())
                    file.writeInteger(s, QStringLiteral("ColColor"), storedColour(look.Color));
                if (look.DisplayWidth > 0)
                    file.writeInteger(s, QStringLiteral("FieldWidth"), look.DisplayWidth);
                if (!look.Format.isEmpty()) file.writeString(s, QStringLiteral("FieldFormat"), look.Format);
                if (look.Font) writeFont(file, s, storedFontOf(*look.Font));
            }
        }
    }
    if (options.StoreDesignSetting) {
        for (const ModelDesignList& list : kModelDesignLists)
            file.writeStrings(section + QLatin1String(list.suffix), model.*list.modelList);
        for (const DesignList& list : kGridDesignLists)
            file.writeStrings(section + QLatin1String(list.suffix), grid.*list.gridList);
    }
    if (options.StoreFooterRow) {
        const TFooterRow& footer = grid.FooterRow;
        file.writeBool(section, QStringLiteral("FooterFooterVisible"), footer.FooterVisible);
        file.writeInteger(section, QStringLiteral("FooterFooterHeight"), footer.FooterHeight);
        file.writeBool(section, QStringLiteral("FooterBoldText"), footer.BoldText);
        file.writeString(section, QStringLiteral("FooterFixedColText"), footer.FixedColText);
        file.writeString(section, QStringLiteral("FooterSimpleText"), footer.SimpleText);
        file.writeStrings(section + QStringLiteral("FooterFieldFooterDefs"),
                          footer.FieldFooterDefs);
    }
}

void ReadGridSettings(TxDBGrid& grid, const SettingsFile& file, const QString& section,
                      const TGridStoreOptions& options) {
    if (!file.sectionExists(section)) return;
    TxDBGridModel& model = *grid.gridModel();
    if (options.StoreState) readState(grid, file, section);
    if (options.StoreDesignSetting) {
        for (const ModelDesignList& entry : kModelDesignLists)
            if (const auto list = file.readStrings(section + QLatin1String(entry.suffix)))
                model.*entry.modelList = *list;
        for (const DesignList& entry : kGridDesignLists)
            if (const auto list = file.readStrings(section + QLatin1String(entry.suffix)))
                grid.*entry.gridList = *list;
    }
    if (options.StoreFooterRow) {
        TFooterRow& footer = grid.FooterRow;
        footer.FooterVisible =
            file.readBool(section, QStringLiteral("FooterFooterVisible"), footer.FooterVisible);
        footer.FooterHeight =
            file.readInteger(section, QStringLiteral("FooterFooterHeight"), footer.FooterHeight);
        footer.BoldText = file.readBool(section, QStringLiteral("FooterBoldText"), footer.BoldText);
        footer.FixedColText =
            file.readString(section, QStringLiteral("FooterFixedColText"), footer.FixedColText);
        footer.SimpleText =
            file.readString(section, QStringLiteral("FooterSimpleText"), footer.SimpleText);
        if (const auto defs = file.readStrings(section + QStringLiteral("FooterFieldFooterDefs")))
            footer.FieldFooterDefs = *defs;
        // A footer kept between runs shows figures that follow the data.
        if (footer.FooterVisible) {
            footer.RecalculateAfterOpen = footer.RecalculateAfterFilter =
                footer.RecalculateAfterMultiSelect = true;
            if (grid.IsActive()) grid.RecalculateSummaryResults(false);
        }
        grid.FooterRowChanged();
    }

    if (options.StoreColumns && grid.IsActive()) {
        QHeaderView* header = grid.horizontalHeader();
        const std::vector<SavedGridColumn> saved = readGridColumns(file, section);
        QStringList present, savedNames;
        for (int column = 0; column < header->count(); ++column) {
            const std::optional<TQueryField> field = grid.ColumnField(column);
            present << (field ? field->FieldName() : QString());
        }
        for (const SavedGridColumn& column : saved) savedNames << column.fieldName;
        if (!saved.empty()) {
            const std::vector<int> order = restoredColumnOrder(present, savedNames);
            for (int visual = 0; visual < int(order.size()); ++visual)
                header->moveSection(header->visualIndex(order[size_t(visual)]), visual);
        }
        for (size_t i = 0; i < saved.size(); ++i) {
            const int column = grid.ColumnByFieldName(saved[i].fieldName);
            if (column < 0) continue;  // a field that is gone
            header->setSectionHidden(column, !saved[i].visible);
            if (saved[i].visible && saved[i].width > 0)
                header->resizeSection(column, saved[i].width);
            if (!options.StoreColumnsProp) continue;
            const QString s = gridColumnSection(section, int(i));
            TxDBGridModel::ColumnLook look = model.columnLook(column);
            look.Caption = file.readString(s, QStringLiteral("ColTitle"), look.Caption);
            const int alignment = file.readInteger(s, QStringLiteral("ColAlign"), -1);
            if (alignment >= 0 && alignment <= 2)
                look.Alignment = alignment == 1   ? Qt::AlignRight
                                 : alignment == 2 ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
            look.Color = readColour(file, s, QStringLiteral("ColColor"), look.Color);
            look.DisplayWidth =
                std::max(0, file.readInteger(s, QStringLiteral("FieldWidth"), look.DisplayWidth));
            look.Format = file.readString(s, QStringLiteral("FieldFormat"), look.Format);
            if (const std::optional<StoredFont> font = readFont(file, s)) look.Font = qFontOf(*font, grid.font());
            model.setColumnLook(column, look);
        }
    }
    if (options.StoreState) readWidthModeAndSort(grid, file, section);
    grid.FilterPanelChanged();
    QMetaObject::invokeMethod(&grid, "updateGeometries");
    grid.viewport()->update();
}
