// The export source model the tabular writers share: what kind of object
// the records come from, its columns, and a walk over its records.
//
// What callers rely on:
// - A source that is not usable (a data-bound source without an open
//   dataset) makes every writer return false without doing anything.
// - scan() visits the records from the first, calling `visit` with a
//   running index from 1 while the current record is the visited one, until
//   the end or until `visit` returns false; afterwards the source is back on
//   the record it was on. It returns false when `visit` stopped it.
// - value() reads the current record's value of a column of columns(); the
//   reference holds until the walk moves to another record.
//
// Use from the thread that owns the source's dataset.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "db/db_types.h"

// The kinds of object an export reads; the grid kinds come with the grid.
enum TSourceType { stGrid, stDataset, stRecView, stTreeView, stStringGrid };

// What a writer does with the file it saved.
enum TActionAfter { aaNone, aaShow, aaPrint };

// A tree source's node during its walk: how deep it lies (roots 0) and
// its text. A tree has no columns; each node becomes one line or row.
struct ExportTreeNode {
    int level = 0;
    QString text;
};

// How a column's cells look in their source that a workbook can show as a
// conditional format: a data bar or a colour scale between two values (both
// 0: the data's own range), or an icon set (Excel's icon set numbers 1 to
// 17: 12 four ratings, 16 five ratings, 17 five quarters; 0 the
// application's default).
struct ExportCellLook {
    enum Kind { Plain, DataBar, ColorScale, IconSet };
    Kind kind = Plain;
    double minimum = 0;
    double maximum = 0;
    std::optional<uint32_t> barColour;     // 0xRRGGBB; none: the application's own
    std::optional<uint32_t> borderColour;  // 0xRRGGBB; none: no border
    bool showValue = true;
    // A colour scale of three colours passes `middle` on the way.
    bool useMiddle = false;
    double middle = 0;
    std::optional<uint32_t> minimumColour, middleColour, maximumColour;  // none: the application's own
    int iconSet = 0;
    bool showIconOnly = false;
};

// How cells look in their source: background and text colour (0xRRGGBB;
// none: the window's own), bold text, and for a cell whose text names a
// colour (a colour column) that colour.
struct ExportCellColours {
    std::optional<uint32_t> background;
    std::optional<uint32_t> textColour;
    bool bold = false;
    std::optional<uint32_t> valueColour;
};

struct ExportColumn {
    int index = 0;      // position in the source
    QString fieldName;  // the field's name
    QString caption;    // the title a user sees
    db::DataType type = db::DataType::Text;
    int size = 0;  // characters of a text field, bytes of others
    bool visible = true;
    bool calculated = false;
    // The column's display format and its width in characters for a
    // fixed-width export, when its source gives them (empty, 0: none).
    QString displayFormat;
    int displayWidth = 0;
    ExportCellLook look;
    // The column's own colours and font weight in its source.
    ExportCellColours colours;
};

class ExportSource {
public:
    virtual ~ExportSource() = default;
    virtual TSourceType sourceType() const = 0;
    virtual bool usable() const = 0;
    virtual std::vector<ExportColumn> columns() const = 0;
    virtual size_t recordCount() const = 0;
    virtual bool scan(bool useDisableControl, const std::function<bool(size_t recIdx)>& visit) = 0;
    virtual const db::Value& value(int columnIndex) const = 0;
    // How the visited record's cell of a column looks in the source (as it
    // is drawn when not selected); sources without colours give none.
    virtual ExportCellColours cellColours(int /*columnIndex*/) const { return {}; }
    // The node being visited, for tree sources (stTreeView) only.
    virtual const ExportTreeNode* treeNode() const { return nullptr; }
    // Sources that know a record selection walk only the selected records
    // while this is set; the others ignore it.
    virtual void setSelectedOnly(bool) {}
};
