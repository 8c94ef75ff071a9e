// Value images: per field, an image (or a text) chosen by the cell's value.
// The definitions are an INI text with one section per field name; each
// entry maps a key to an image. A key is a value text, or for number and
// date fields a comparison ("<", ">", "<>", "<~" at most, ">~" at least,
// followed by a number or date), or "*" for any value. An image is an index
// into the grid's image list, "#" (the value itself is the index), or any
// other text, which is shown instead of an image. The entry "Cfg_Align"
// holds the alignment: when set, the cell shows the image and its text.
//
// The grid's image list is a fixed set of small drawn glyphs (coloured
// dots, marks and arrows), so definitions need no image files.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include "grid/xDBGrid_cell_cond.h"

class QPainter;

struct TDataImageChoice {
    int ImageIndex = -1;  // -1: a text in place of an image
    QString Text;         // shown instead of an image
    QString Alignment;    // not empty: image and the cell's text
};

// The entries ("key=image") of a field's section.
QStringList DataImages_GetSettings(const QStringList& ini, const QString& fieldName);
// `ini` with the field's section replaced by `entries` (removed when empty).
QStringList DataImages_SetSettings(const QStringList& ini, const QString& fieldName,
                                   const QStringList& entries);

// The image of a cell of `fieldName` holding `value`: the entry equal to its
// text, else (numbers and dates) the first comparison that holds, else "*".
std::optional<TDataImageChoice> FindDataImage(const QStringList& ini, const QString& fieldName,
                                              const TCellCondValue& value);

// The number of glyphs in the grid's image list.
int DataImageCount();
// Draws glyph `index` centred in `rect`; nothing for an index outside the list.
void DrawDataImage(QPainter* painter, const QRect& rect, int index);
