#include "io/xlsx_export.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <vector>

#include "db/ole_picture.h"
#include "db/query_value.h"
#include "db/value_kind.h"
#include "io/export_columns.h"
#include "io/export_formats.h"
#include "io/txt_export.h"
#include "io/xlsx_picture_shadows.h"

namespace {

constexpr qsizetype kMaxCellText = 32767;

// The formats one column's cells take, by what the cell holds, and the
// number format codes and text wrapping they were made with.
struct ColumnFormats {
    lxw_format* plain = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_format* time = nullptr;
    bool wrap = false;
    QString plainCode, dateCode, dateTimeCode, timeCode;
};

// The colours carried over to a cell (OptionColors).
struct CellPaint {
    std::optional<uint32_t> background;
    std::optional<uint32_t> text;
    bool bold = false;
    bool any() const { return background || text || bold; }
    auto operator<=>(const CellPaint&) const = default;
};

// A colour as libxlsxwriter takes it: its 0 means "unset", so black has a
// code of its own.
lxw_color_t lxwColour(uint32_t rgb) {
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// A picture cell's picture as it goes into the sheet: the file the field
// holds (a PNG, a JPEG or a bitmap, as the sheet takes them), its size in
// pixels once scaled down into the box, and the scale.
struct PicturePlacement {
    QByteArray bytes;  // empty: the field holds no picture
    int width = 0, height = 0;
    double scale = 1;
};

// Nothing when the field's bytes hold no picture the sheet can show.
std::optional<PicturePlacement> placePicture(const db::Value& value, int maxWidth, int maxHeight) {
    const TPictureFile file = PictureFileInField(db::valueToVariant(value).toByteArray());
    if (file.Kind == gtNone) return PicturePlacement{};
    if (file.Kind != gtPNG && file.Kind != gtJPG && file.Kind != gtBMP) return std::nullopt;
    const std::optional<QSize> size = PictureFileSize(file.Bytes);
    if (!size) return std::nullopt;
    PicturePlacement placed;
    placed.bytes = file.Bytes;
    const int width = size->width(), height = size->height();
    if (maxWidth > 0 && width > maxWidth) placed.scale = std::min(placed.scale, double(maxWidth) / width);
    if (maxHeight > 0 && height > maxHeight) placed.scale = std::min(placed.scale, double(maxHeight) / height);
    placed.width = int(std::lround(width * placed.scale));
    placed.height = int(std::lround(height * placed.scale));
    return placed;
}

// One cell of the row buffer.
struct Cell {
    enum Kind { Empty, Number, Boolean, Text, Date, DateTime, Time } kind = Empty;
    double number = 0;
    QByteArray text;  // UTF-8
    CellPaint paint;
};

bool isWorkbookExtension(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0;
}

QString lxwMessage(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

// A data bar, a colour scale or an icon set over rows `first`..`last` of
// column `col`.
lxw_error addConditionalLook(lxw_worksheet* sheet, lxw_row_t first, lxw_row_t last, lxw_col_t col,
                             const ExportCellLook& look) {
    lxw_conditional_format format{};
    if (look.kind == ExportCellLook::DataBar) {
        format.type = LXW_CONDITIONAL_DATA_BAR;
        // Both 0: the spreadsheet takes the data's own range.
        if (look.minimum != 0 || look.maximum != 0) {
            format.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
            format.min_value = look.minimum;
            format.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
            format.max_value = look.maximum;
        }
        if (look.barColour) format.bar_color = lxwColour(*look.barColour);
        if (look.borderColour) format.bar_border_color = lxwColour(*look.borderColour);
        format.bar_only = look.showValue ? LXW_FALSE : LXW_TRUE;
    } else if (look.kind == ExportCellLook::ColorScale) {
        format.type = look.useMiddle ? LXW_CONDITIONAL_3_COLOR_SCALE : LXW_CONDITIONAL_2_COLOR_SCALE;
        if (look.minimum != 0 || look.maximum != 0) {
            format.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
            format.min_value = look.minimum;
            format.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
            format.max_value = look.maximum;
            if (look.useMiddle) {
                format.mid_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
                format.mid_value = look.middle;
            }
        }
        if (look.minimumColour) format.min_color = lxwColour(*look.minimumColour);
        if (look.useMiddle && look.middleColour) format.mid_color = lxwColour(*look.middleColour);
        if (look.maximumColour) format.max_color = lxwColour(*look.maximumColour);
    } else {
        format.type = LXW_CONDITIONAL_TYPE_ICON_SETS;
        // Excel's icon set numbers 1 to 17 follow the library's order; 0
        // (and the sets the library lacks) is Excel's default.
        format.icon_style = look.iconSet >= 1 && look.iconSet <= 17
                                ? uint8_t(LXW_CONDITIONAL_ICONS_3_ARROWS_COLORED + look.iconSet - 1)
                                : uint8_t(LXW_CONDITIONAL_ICONS_3_TRAFFIC_LIGHTS_UNRIMMED);
        format.icons_only = look.showIconOnly ? LXW_TRUE : LXW_FALSE;
    }
    return worksheet_conditional_format_range(sheet, first, col, last, col, &format);
}

}  // namespace

bool TxXLSExport::ExportDBTable(ExportSource& source) {
    error_.clear();
    if (!source.usable()) return false;
    if (ExportFile.isEmpty()) {
        error_ = exportErrorText(QStringLiteral("No workbook file was given."));
        return false;
    }
    if (!isWorkbookExtension(ExportFile)) {
        error_ = exportErrorText(
            QStringLiteral("Only Excel workbooks (.xlsx) are written; \"%1\" asks for another "
                           "format (the binary .xls format is not written).")
                .arg(QFileInfo(ExportFile).fileName()));
        return false;
    }
    if ((has(xleAddToExistingRows) || has(xleAddAsNewSheet)) && QFileInfo::exists(ExportFile)) {
        error_ = exportErrorText(
            QStringLiteral("Data cannot be added to the existing workbook \"%1\"; export into a "
                           "new file.")
                .arg(QFileInfo(ExportFile).fileName()));
        return false;
    }

    ExportProgress progress(OnProgressEvent, source.recordCount());
    progress.start();
    struct EndProgress {
        ExportProgress& p;
        ~EndProgress() { p.end(); }
    } endProgress{progress};

    // The workbook goes to a temporary name beside the target, so the rename
    // that puts it in place stays on one file system.
    const QString folder = QFileInfo(ExportFile).absolutePath();
    QTemporaryFile temporary(QDir(folder).filePath(QFileInfo(ExportFile).fileName() +
                                                   QStringLiteral(".XXXXXX.tmp")));
    if (!temporary.open()) {
        error_ = exportErrorText(temporary.errorString());
        return false;
    }
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();
    const QByteArray tmpdir = QFile::encodeName(folder);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* workbook = workbook_new_opt(temporaryName.constData(), &options);
    if (!workbook) {
        error_ = exportErrorText(QStringLiteral("Cannot create the workbook."));
        return false;
    }
    bool closed = false;
    struct CloseWorkbook {
        lxw_workbook* w;
        bool& closed;
        ~CloseWorkbook() {
            if (!closed) workbook_close(w);
        }
    } closeWorkbook{workbook, closed};

    const QByteArray sheetName =
        (SheetName.isEmpty() ? QStringLiteral("Sheet1") : SheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
    if (!sheet) {
        error_ = exportErrorText(QStringLiteral("The sheet name \"%1\" is not allowed.").arg(SheetName));
        return false;
    }

    unsigned flags = flScalar | flMemo;
    if (has(xleExportPictures)) flags |= flPicture;
    if (has(xleOnlyVisibleFields)) flags |= flVisibleOnly;
    const std::vector<ExportColumn> columns = exportColumns(source, flags);
    const int colCount = static_cast<int>(columns.size());

    // Formats of the block: font, borders, vertical alignment, and per
    // column the number formats (built from what the column holds).
    const QByteArray fontName = SetFontName.toUtf8();
    auto newFormat = [&](bool wrap) {
        lxw_format* f = workbook_add_format(workbook);
        if (has(xleSetCellFormat)) {
            if (!fontName.isEmpty()) format_set_font_name(f, fontName.constData());
            if (SetFontSize > 0) format_set_font_size(f, SetFontSize);
        }
        if (has(xleSetCellBorders)) format_set_border(f, LXW_BORDER_THIN);
        if (wrap) format_set_text_wrap(f);
        switch (VerticalAlignment) {
            case vaTop: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
            case vaCenter: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
            case vaBottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
            case vaNone: break;
        }
        return f;
    };
    auto withNumberFormat = [&](bool wrap, const QString& code) {
        lxw_format* f = newFormat(wrap);
        if (!code.isEmpty()) format_set_num_format(f, code.toUtf8().constData());
        return f;
    };
    const QString dateCode = DefaultDateFormat.isEmpty()
                                 ? shortDateFormatCode(QLocale())
                                 : dateFormatCodeFromDisplayFormat(DefaultDateFormat);
    const QString timeCode = DefaultTimeFormat.isEmpty()
                                 ? QStringLiteral("hh:mm:ss")
                                 : dateFormatCodeFromDisplayFormat(DefaultTimeFormat);
    std::vector<ColumnFormats> formats(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const ExportColumn& c = columns[i];
        const bool wrap = has(xleWrapMemoField) && isMemoType(c.type);
        // A column's display format is written in the workbook's own
        // syntax already for numbers ("0", "#", "," and "." as placeholders).
        const bool ownFormat = has(xleSetCellFormat) && !c.displayFormat.isEmpty();
        QString numberCode;
        if (ownFormat && isNumericType(c.type))
            numberCode = c.displayFormat;
        else if (has(xleSetCellFormat) && !DefaultNumFormat.isEmpty() &&
                 (c.type == db::DataType::Single || c.type == db::DataType::Double))
            numberCode = DefaultNumFormat;
        ColumnFormats& f = formats[i];
        f.wrap = wrap;
        f.plainCode = numberCode;
        f.plain = withNumberFormat(wrap, numberCode);
        if (isDateType(c.type)) {
            // Dates need a format to be seen as dates at all, whatever
            // xleSetCellFormat says.
            const QString own = ownFormat ? dateFormatCodeFromDisplayFormat(c.displayFormat) : QString();
            f.dateCode = own.isEmpty() ? dateCode : own;
            f.dateTimeCode = own.isEmpty() ? dateCode + u' ' + timeCode : own;
            f.timeCode = own.isEmpty() ? timeCode : own;
            f.date = withNumberFormat(wrap, f.dateCode);
            f.dateTime = withNumberFormat(wrap, f.dateTimeCode);
            f.time = withNumberFormat(wrap, f.timeCode);
        }
    }
    // A cell with colours of its own takes its column's format with them;
    // each combination is made once.
    std::map<std::tuple<size_t, int, CellPaint>, lxw_format*> painted;
    auto formatFor = [&](size_t i, Cell::Kind kind, const CellPaint& paint) {
        const ColumnFormats& f = formats[i];
        const bool date = kind == Cell::Date || kind == Cell::DateTime || kind == Cell::Time;
        lxw_format* base = kind == Cell::Date       ? f.date
                           : kind == Cell::DateTime ? f.dateTime
                           : kind == Cell::Time     ? f.time
                                                    : f.plain;
        if (!paint.any()) return base;
        const auto key = std::make_tuple(i, date ? int(kind) : int(Cell::Number), paint);
        if (const auto found = painted.find(key); found != painted.end()) return found->second;
        const QString& code = kind == Cell::Date       ? f.dateCode
                              : kind == Cell::DateTime ? f.dateTimeCode
                              : kind == Cell::Time     ? f.timeCode
                                                       : f.plainCode;
        lxw_format* own = withNumberFormat(f.wrap, code);
        if (paint.background) format_set_bg_color(own, lxwColour(*paint.background));
        if (paint.text) format_set_font_color(own, lxwColour(*paint.text));
        if (paint.bold) format_set_bold(own);
        painted.emplace(key, own);
        return own;
    };
    // The colour rules: a source's background where it is not the window's
    // (white), its text colour where it is not the window text's (black)
    // and its bold text go to the cell as OptionColors says.
    const bool toBackground = (OptionColors & xleSetBkColor) != 0;
    const bool toFont = (OptionColors & xleSetFontColor) != 0;
    const auto applyColours = [&](CellPaint& paint, const ExportCellColours& colours) {
        if (toBackground && colours.background && *colours.background != 0xFFFFFFu)
            paint.background = colours.background;
        if (toFont && colours.textColour && *colours.textColour != 0u) paint.text = colours.textColour;
        if (toFont && colours.bold) paint.bold = true;
    };
    const bool cellColours = (OptionColors & (xleUseCellsColor | xleUseCellValueColor)) != 0;
    lxw_format* titleFormat = newFormat(false);
    lxw_format* sumFormat = newFormat(false);
    if (has(xleBoldTitles)) {
        format_set_bold(titleFormat);
        format_set_bold(sumFormat);
    }

    const lxw_col_t startCol = static_cast<lxw_col_t>(std::max(1, StartCol) - 1);
    lxw_row_t row = static_cast<lxw_row_t>(std::max(1, StartRow) - 1);
    const lxw_row_t firstRow = row;
    std::vector<int> widths(columns.size(), 0);
    auto measure = [&](size_t i, qsizetype length) {
        widths[i] = std::max(widths[i], static_cast<int>(std::min<qsizetype>(length, 1000)));
    };
    lxw_error failure = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR) failure = e;
    };

    bool titles = has(xleExportTitles) || ExportStructureOnly;
    if (titles) {
        for (int i = 0; i < colCount; ++i) {
            const QString title = has(xleRealFieldNamesAsTitle) ? columns[i].fieldName
                                                                : columns[i].caption;
            check(worksheet_write_string(sheet, row, startCol + i, title.toUtf8().constData(),
                                         titleFormat));
            measure(size_t(i), title.size());
        }
        ++row;
    }
    const lxw_row_t firstDataRow = row;

    std::vector<Cell> buffer(columns.size());
    size_t exported = 0;
    // Picture columns: the width (pixels) their pictures asked for; 0 while
    // none has. The pictures of a row, placed once the row's height is set.
    std::vector<int> pictureWidths(columns.size(), 0);
    struct Placed {
        lxw_col_t col;
        QByteArray bytes;
        double scale;
    };
    std::vector<Placed> pictures;
    size_t placedPictures = 0;
    std::vector<int> treeWidths;  // per level, for tree sources
    if (!ExportStructureOnly) {
        const bool completed = source.scan(UseDisableControl, [&](size_t recIdx) {
            if (const ExportTreeNode* node = source.treeNode()) {
                // A node's text stands one column further right per level;
                // each level's column is fitted to its own texts.
                const QString text = has(xleTrimData) ? node->text.trimmed() : node->text;
                const size_t level = size_t(std::max(0, node->level));
                if (treeWidths.size() <= level) treeWidths.resize(level + 1, 0);
                treeWidths[level] = std::max(treeWidths[level], int(std::min<qsizetype>(text.size(), 1000)));
                check(worksheet_write_string(sheet, row, startCol + lxw_col_t(level),
                                             text.toUtf8().constData(), nullptr));
                ++row;
                ++exported;
                return failure == LXW_NO_ERROR && progress.step(recIdx);
            }
            int lines = 1;
            int pictureHeight = 0;  // pixels the row's pictures need
            pictures.clear();
            for (size_t i = 0; i < columns.size(); ++i) {
                const ExportColumn& c = columns[i];
                const db::Value& value = source.value(c.index);
                Cell& cell = buffer[i];
                cell = Cell{};
                if (!isPictureType(c.type)) {
                    if (OptionColors & xleUseColumnsColor) applyColours(cell.paint, c.colours);
                    if (cellColours) {
                        const ExportCellColours colours = source.cellColours(c.index);
                        if (OptionColors & xleUseCellsColor) applyColours(cell.paint, colours);
                        if ((OptionColors & xleUseCellValueColor) && colours.valueColour) {
                            if (toBackground) cell.paint.background = colours.valueColour;
                            else if (toFont) cell.paint.text = colours.valueColour;
                            // The colour stands for the text.
                            if (OptionColors & xleHideText) continue;
                        }
                    }
                }
                const db::ValueKind kind = db::valueKind(value);
                if (kind == db::ValueKind::Null) continue;
                if (isPictureType(c.type)) {
                    const std::optional<PicturePlacement> placed =
                        placePicture(value, PictureMaxWidth, PictureMaxHeight);
                    if (!placed) {
                        cell.kind = Cell::Text;
                        cell.text = QByteArrayLiteral("Bad picture format.");
                        continue;
                    }
                    if (placed->bytes.isEmpty()) continue;  // no picture
                    const int margin = std::max(0, PictureCellMargin);
                    pictures.push_back({lxw_col_t(startCol + i), placed->bytes, placed->scale});
                    pictureWidths[i] = std::max(pictureWidths[i], placed->width + 2 * margin);
                    pictureHeight = std::max(pictureHeight, placed->height + 2 * margin);
                    continue;
                }
                if (kind == db::ValueKind::DateTime) {
                    const double days = db::valueToDouble(value);
                    if (spreadsheetCanHoldDate(days)) {
                        cell.number = spreadsheetSerialFromAccessDays(days);
                        const bool hasTime = days != std::floor(days);
                        cell.kind = isTimeOfDay(days) ? Cell::Time
                                    : hasTime         ? Cell::DateTime
                                                      : Cell::Date;
                        measure(i, cell.kind == Cell::Time       ? timeCode.size()
                                   : cell.kind == Cell::DateTime ? dateCode.size() + 9
                                                                 : dateCode.size() + 1);
                        continue;
                    }
                } else if (kind == db::ValueKind::Boolean) {
                    cell.kind = Cell::Boolean;
                    cell.number = value.as<bool>() ? 1 : 0;
                    measure(i, 5);
                    continue;
                } else if ((kind == db::ValueKind::Integer || kind == db::ValueKind::Float ||
                            kind == db::ValueKind::Currency || kind == db::ValueKind::Decimal) &&
                           db::valueIsExactAsDouble(value)) {
                    cell.kind = Cell::Number;
                    cell.number = db::valueToDouble(value);
                    measure(i, plainNumberText(cell.number).size());
                    continue;
                }
                QString text = db::valueToText(value);
                if (has(xleTrimData)) text = text.trimmed();
                if (text.size() > kMaxCellText) text.truncate(kMaxCellText);
                cell.kind = Cell::Text;
                cell.text = text.toUtf8();
                lines = std::max(lines, int(text.count(u'\n')) + 1);
                qsizetype longest = 0;
                for (const auto& part : QStringView(text).split(u'\n'))
                    longest = std::max(longest, part.size());
                measure(i, longest);
            }
            if (pictureHeight > 0) {
                // A picture's row holds it whole.
                check(worksheet_set_row_pixels(sheet, row, uint32_t(pictureHeight), nullptr));
            } else if (has(xleSetRowHeight) && lines > 1) {
                // Wrapped lines make a row taller, up to MaxRowHeight points.
                double height = 15.0 * lines;
                if (MaxRowHeight > 0) height = std::min<double>(height, MaxRowHeight);
                check(worksheet_set_row(sheet, row, height, nullptr));
            }
            placedPictures += pictures.size();
            for (const Placed& picture : pictures) {
                lxw_image_options placement{};
                placement.x_offset = std::max(0, PictureCellMargin);
                placement.y_offset = std::max(0, PictureCellMargin);
                placement.x_scale = placement.y_scale = picture.scale;
                placement.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
                check(worksheet_insert_image_buffer_opt(
                    sheet, row, picture.col, reinterpret_cast<const unsigned char*>(picture.bytes.constData()),
                    size_t(picture.bytes.size()), &placement));
            }
            for (size_t i = 0; i < columns.size(); ++i) {
                const Cell& cell = buffer[i];
                const lxw_col_t col = startCol + lxw_col_t(i);
                lxw_format* f = formatFor(i, cell.kind, cell.paint);
                switch (cell.kind) {
                    case Cell::Empty:
                        if (has(xleSetCellBorders) || cell.paint.any()) check(worksheet_write_blank(sheet, row, col, f));
                        break;
                    case Cell::Number: check(worksheet_write_number(sheet, row, col, cell.number, f)); break;
                    case Cell::Boolean: check(worksheet_write_boolean(sheet, row, col, int(cell.number), f)); break;
                    case Cell::Text: check(worksheet_write_string(sheet, row, col, cell.text.constData(), f)); break;
                    case Cell::Date:
                    case Cell::DateTime:
                    case Cell::Time: check(worksheet_write_number(sheet, row, col, cell.number, f)); break;
                }
            }
            ++row;
            ++exported;
            return failure == LXW_NO_ERROR && progress.step(recIdx);
        });
        if (failure != LXW_NO_ERROR) {
            error_ = exportErrorText(lxwMessage(failure));
            return false;
        }
        if (!completed) return false;  // cancelled: the temporary file goes away
    }
    const lxw_row_t lastDataRow = row > firstDataRow ? row - 1 : firstDataRow;

    if (has(xleAddSumRow) && exported > 0 && !ExportStructureOnly) {
        bool labelled = false;
        for (int i = 0; i < colCount; ++i) {
            const ExportColumn& c = columns[i];
            if (!isNumericType(c.type)) {
                if (!labelled && isQuotedType(c.type)) {
                    check(worksheet_write_string(sheet, row, startCol + i, "Sum:", sumFormat));
                    labelled = true;
                }
                continue;
            }
            char first[16], last[16];
            lxw_rowcol_to_cell(first, firstDataRow, startCol + i);
            lxw_rowcol_to_cell(last, lastDataRow, startCol + i);
            const QByteArray formula = QByteArray("=SUM(") + first + ':' + last + ')';
            check(worksheet_write_formula(sheet, row, startCol + i, formula.constData(), sumFormat));
        }
        ++row;
    }

    // Picture columns are as wide as their widest picture; the others are
    // fitted to their texts.
    for (int i = 0; i < colCount; ++i)
        if (pictureWidths[size_t(i)] > 0)
            check(worksheet_set_column_pixels(sheet, startCol + i, startCol + i,
                                              uint32_t(pictureWidths[size_t(i)]), nullptr));
    if (has(xleSetColumnWidth)) {
        // A column as wide as its longest text, within MaxColWidth.
        const auto fit = [&](lxw_col_t col, int characters) {
            double width = characters + 2;
            if (MaxColWidth > 0) width = std::min<double>(width, MaxColWidth);
            check(worksheet_set_column(sheet, col, col, width, nullptr));
        };
        for (int i = 0; i < colCount; ++i)
            if (pictureWidths[size_t(i)] == 0) fit(startCol + lxw_col_t(i), widths[size_t(i)]);
        for (size_t level = 0; level < treeWidths.size(); ++level)
            fit(startCol + lxw_col_t(level), treeWidths[level]);
    }
    if (has(xleSetPageSetup)) {
        if (WindowZoom > 0) worksheet_set_zoom(sheet, uint16_t(std::clamp(WindowZoom, 10, 400)));
        if (PageZoom > 0) worksheet_set_print_scale(sheet, uint16_t(std::clamp(PageZoom, 10, 400)));
    }
    // Bars, colour scales and icon sets over the data rows: as the source's
    // cells look, as the owner's handlers say.
    if (exported > 0)
        for (int i = 0; i < colCount; ++i) {
            const ExportColumn& c = columns[size_t(i)];
            ExportCellLook look = c.look;
            if (GetFieldType) {
                int fieldType = look.kind == ExportCellLook::DataBar    ? kDataBarColumn
                                : look.kind == ExportCellLook::ColorScale ? kColorScaleColumn
                                : look.kind == ExportCellLook::IconSet    ? kIconSetColumn
                                                                          : 0;
                GetFieldType(c, fieldType);
                const ExportCellLook::Kind kind = fieldType == kDataBarColumn      ? ExportCellLook::DataBar
                                                  : fieldType == kColorScaleColumn ? ExportCellLook::ColorScale
                                                  : fieldType == kIconSetColumn    ? ExportCellLook::IconSet
                                                                                   : ExportCellLook::Plain;
                // A column of another kind starts from that kind's defaults.
                if (kind != look.kind) {
                    look = ExportCellLook{};
                    look.kind = kind;
                }
            }
            switch (look.kind) {
                case ExportCellLook::Plain: continue;
                case ExportCellLook::DataBar:
                    if (OnPrepareDatabarEvent) OnPrepareDatabarEvent(c, look);
                    break;
                case ExportCellLook::ColorScale:
                    if (OnPrepareColorScaleEvent) OnPrepareColorScaleEvent(c, look);
                    break;
                case ExportCellLook::IconSet:
                    if (OnPrepareIconSetEvent) OnPrepareIconSetEvent(c, look);
                    break;
            }
            check(addConditionalLook(sheet, firstDataRow, lastDataRow, startCol + lxw_col_t(i), look));
        }
    if (titles && has(xleFreezeTitles)) worksheet_freeze_panes(sheet, firstRow + 1, 0);
    if (has(xleSetAutoFilter) && colCount > 0)
        check(worksheet_autofilter(sheet, firstRow, startCol, std::max(lastDataRow, firstRow),
                                   startCol + colCount - 1));
    if (failure != LXW_NO_ERROR) {
        error_ = exportErrorText(lxwMessage(failure));
        return false;
    }

    closed = true;
    const lxw_error closing = workbook_close(workbook);
    if (closing != LXW_NO_ERROR) {
        std::remove(temporaryName.constData());
        error_ = exportErrorText(lxwMessage(closing));
        return false;
    }
    if (PictureUseShadow && placedPictures > 0) {
        QString why;
        if (!addPictureShadows(QFile::decodeName(temporaryName), &why)) {
            std::remove(temporaryName.constData());
            error_ = exportErrorText(why);
            return false;
        }
    }
    // The temporary file was made private; the workbook gets the
    // permissions of the file it replaces, or those of a new file.
    struct stat old {};
    const QByteArray target = QFile::encodeName(ExportFile);
    mode_t mode = 0;
    if (::stat(target.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(temporaryName.constData(), mode);
    std::error_code renameError;
    std::filesystem::rename(temporaryName.toStdString(), QFile::encodeName(ExportFile).toStdString(),
                            renameError);
    if (renameError) {
        std::remove(temporaryName.constData());
        error_ = exportErrorText(QString::fromStdString(renameError.message()));
        return false;
    }
    return true;
}
