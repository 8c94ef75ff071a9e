// TxXLSExport: an export source as an Excel workbook (.xlsx), written by
// libxlsxwriter in its constant-memory mode, so memory stays flat however
// many records there are.
//
// What callers rely on:
// - Values keep their types: numbers and currency as numbers, Booleans as
//   Booleans, dates and times as serial days with a date, date-and-time or
//   time format, text as text (a text beginning with "=" stays text, never
//   a formula). Dates before 1900 and currency or decimal values of more
//   than 15 significant digits are written as their text, so no digit or
//   day is lost; text beyond a cell's 32,767 characters is cut there.
// - With xleExportPictures, picture columns hold their pictures (a field's
//   picture file, or the picture in Access's OLE wrapper) over the cells;
//   an unreadable one gives the text "Bad picture format.".
// - Colours go over as OptionColors says (the source's column, cell and
//   named colours); a column's display format becomes its number format;
//   with PictureUseShadow the pictures get a shadow.
// - Only .xlsx is written: asking for another extension (the binary .xls
//   among them) fails with a message that says so, and nothing is written.
//   Appending to an existing workbook is not possible either.
// - The workbook is written under a temporary name beside the target and
//   renamed over it only when complete; a failure or an abort from the
//   progress handler leaves an older file at the name whole.
// - Execute returns true when the workbook was saved; ErrorText() says why
//   not.
#pragma once

#include <QString>
#include <functional>

#include "io/export_progress.h"
#include "io/export_source.h"

// Bits 0 to 19, as the options of the export dialog store them.
enum TXLSExportOption : unsigned {
    xleExportTitles = 1u << 0,
    xleRealFieldNamesAsTitle = 1u << 1,
    xleBoldTitles = 1u << 2,
    xleAddSumRow = 1u << 3,
    xleStringFieldAsText = 1u << 4,
    xleSetCellFormat = 1u << 5,
    xleSetCellBorders = 1u << 6,
    xleWrapMemoField = 1u << 7,
    xleSetColumnWidth = 1u << 8,
    xleSetRowHeight = 1u << 9,
    xleFreezeTitles = 1u << 10,
    xleSetAutoFilter = 1u << 11,
    xleSetPageSetup = 1u << 12,
    xleOnlyVisibleFields = 1u << 13,
    xleOnlySelectedRows = 1u << 14,
    xleExportPictures = 1u << 15,
    xleAddAsNewSheet = 1u << 16,
    xleAddToExistingRows = 1u << 17,
    xleTrimData = 1u << 18,
    xleNumericFieldAsFloat = 1u << 19,
};

// Which colours of the source a workbook carries over (bits 0 to 5): the
// columns' colours and fonts, each cell's as the source draws it, and for
// colour columns the colour their text names; each goes to the cells'
// background and/or font; a cell whose named colour was found can lose its
// text.
enum TXLSExportColor : unsigned {
    xleUseColumnsColor = 1u << 0,
    xleUseCellsColor = 1u << 1,
    xleUseCellValueColor = 1u << 2,
    xleSetBkColor = 1u << 3,
    xleSetFontColor = 1u << 4,
    xleHideText = 1u << 5,
};

enum TXLSVerticalAlignment { vaNone, vaTop, vaCenter, vaBottom };

class TxXLSExport {
public:
    int StartRow = 1;
    int StartCol = 1;
    QString ExportFile;
    QString SheetName;  // empty: "Sheet1"
    QString SetFontName;
    int SetFontSize = 0;
    QString DefaultDateFormat;  // in Access's syntax; empty: the locale's short date
    QString DefaultTimeFormat;  // empty: "hh:mm:ss"
    QString DefaultNumFormat;   // for floating-point columns; empty: none
    int MaxColWidth = 100;      // 0: no bound
    int MaxRowHeight = 30;      // points; 0: no bound
    TXLSVerticalAlignment VerticalAlignment = vaNone;
    int PageZoom = 0;
    int WindowZoom = 0;
    // With xleExportPictures, the pictures of picture columns are placed
    // over their cells, scaled down to fit this box (pixels) and kept this
    // far from the cell's edges; the column and row grow to hold them.
    int PictureMaxWidth = 200;
    int PictureMaxHeight = 200;
    int PictureCellMargin = 5;
    // The pictures get a shadow, down and to the right.
    bool PictureUseShadow = false;
    unsigned Options = 9005;
    unsigned OptionColors = 0;  // TXLSExportColor bits
    bool ExportStructureOnly = false;
    bool UseDisableControl = true;
    TActionAfter ActionAfter = aaShow;
    TProgressEvent OnProgressEvent;

    // The owner's say on the conditional formats of the data rows (the
    // program's dialog sets none). GetFieldType gets a column's kind as its
    // source's look gives it (kDataBarColumn, kIconSetColumn, else 0) and
    // may make it a data bar, colour scale or icon set column, or an
    // ordinary one (any other number); a column of a new kind starts from
    // that kind's defaults. The Prepare handlers then fill or change the
    // look; a colour scale is only ever made this way.
    static constexpr int kDataBarColumn = 3;
    static constexpr int kColorScaleColumn = 4;
    static constexpr int kIconSetColumn = 5;
    std::function<void(const ExportColumn& column, int& fieldType)> GetFieldType;
    std::function<void(const ExportColumn& column, ExportCellLook& look)> OnPrepareDatabarEvent;
    std::function<void(const ExportColumn& column, ExportCellLook& look)> OnPrepareColorScaleEvent;
    std::function<void(const ExportColumn& column, ExportCellLook& look)> OnPrepareIconSetEvent;

    bool ExportDBTable(ExportSource& source);
    QString ErrorText() const { return error_; }

private:
    bool has(TXLSExportOption option) const { return (Options & option) != 0; }
    QString error_;
};
