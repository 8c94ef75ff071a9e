#include "grid/xDBGrid_look_styles.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include "grid/xDBGrid.h"
#include "grid/xDBGrid_model.h"

namespace {

QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

const QColor kNone;

}  // namespace

const std::array<TGridLookStyleDef, kGridLookStyleCount>& GridLookStyleDefs() {
    // Title gradient start and end, title text, cell text, background,
    // active row, alternate rows.
    static const std::array<TGridLookStyleDef, kGridLookStyleCount> styles{{
        {QStringLiteral("(default)"), rgb(255, 255, 255), rgb(214, 214, 214), kNone, kNone, kNone,
         kNone, kNone},
        {QStringLiteral("Blue Office"), rgb(221, 237, 253), rgb(146, 192, 224), kNone,
         rgb(51, 51, 51), rgb(232, 239, 255), rgb(254, 179, 78), kNone},
        {QStringLiteral("Blue Nave"), rgb(160, 203, 229), rgb(71, 141, 190), kNone,
         rgb(0, 105, 175), rgb(237, 243, 247), rgb(190, 213, 228), rgb(229, 238, 244)},
        {QStringLiteral("Blue Vista"), rgb(133, 175, 192), rgb(41, 107, 134), rgb(255, 255, 255),
         rgb(51, 51, 51), rgb(246, 249, 254), rgb(214, 239, 252), kNone},
        {QStringLiteral("Silver Light"), rgb(243, 244, 250), rgb(156, 154, 183), kNone,
         rgb(51, 51, 51), rgb(240, 243, 248), rgb(253, 225, 141), kNone},
        {QStringLiteral("Silver Dark"), rgb(220, 219, 225), rgb(151, 154, 159), kNone,
         rgb(51, 51, 51), rgb(240, 243, 248), rgb(253, 225, 141), kNone},
        {QStringLiteral("Silver Monochrome"), rgb(92, 92, 92), rgb(68, 68, 68), rgb(255, 255, 255),
         rgb(51, 51, 51), rgb(247, 247, 247), rgb(152, 152, 152), rgb(235, 235, 235)},
        {QStringLiteral("Black Office"), rgb(154, 154, 154), rgb(62, 64, 62), rgb(255, 255, 255),
         rgb(51, 51, 51), rgb(240, 243, 248), rgb(253, 225, 141), kNone},
        {QStringLiteral("Olive"), rgb(251, 255, 238), rgb(183, 195, 145), kNone, rgb(51, 51, 51),
         rgb(228, 230, 199), rgb(247, 201, 105), kNone},
        {QStringLiteral("Yellow"), rgb(255, 231, 77), rgb(255, 209, 68), rgb(141, 46, 28),
         rgb(51, 51, 51), rgb(255, 255, 255), rgb(187, 204, 102), kNone},
        {QStringLiteral("Orange"), rgb(255, 198, 148), rgb(240, 116, 18), kNone, rgb(51, 51, 51),
         rgb(255, 255, 255), rgb(250, 158, 88), rgb(247, 243, 239)},
        {QStringLiteral("Green"), rgb(243, 253, 188), rgb(124, 180, 34), kNone, rgb(51, 51, 51),
         rgb(236, 250, 178), rgb(201, 248, 48), rgb(230, 249, 151)},
        {QStringLiteral("Brown"), rgb(244, 212, 125), rgb(185, 135, 64), rgb(131, 81, 39),
         rgb(51, 51, 51), rgb(253, 236, 191), rgb(236, 204, 119), rgb(252, 230, 170)},
        {QStringLiteral("Khaki"), rgb(151, 136, 111), rgb(114, 99, 77), rgb(217, 217, 187),
         rgb(77, 68, 51), rgb(234, 234, 218), rgb(204, 193, 163), kNone},
    }};
    return styles;
}

QStringList GridLookStyleNames() {
    QStringList names;
    for (const TGridLookStyleDef& style : GridLookStyleDefs()) names << style.StyleName;
    return names;
}

TGridLookColours GridLookColours(TGridLookStyles style) {
    const int index = style >= 0 && style < kGridLookStyleCount ? style : grs_Default;
    const TGridLookStyleDef& def = GridLookStyleDefs()[static_cast<size_t>(index)];
    const QPalette palette = QApplication::palette();
    const auto either = [](const QColor& own, const QColor& fallback) {
        return own.isValid() ? own : fallback;
    };
    TGridLookColours colours;
    colours.gradientStart = either(def.GradientStartColor, rgb(255, 255, 255));
    colours.gradientEnd = either(def.GradientEndColor, rgb(214, 214, 214));
    colours.titleFont = either(def.TitleFontColor, palette.color(QPalette::WindowText));
    colours.textFont = either(def.TextFontColor, palette.color(QPalette::WindowText));
    colours.background = either(def.TextBkColor, palette.color(QPalette::Base));
    colours.activeRow = either(def.TextBkColorActiveRow, palette.color(QPalette::ToolTipBase));
    colours.oddRow = either(def.TextBkColorOddRow, rgb(192, 220, 192));
    colours.coloredRows = def.TextBkColorOddRow.isValid();
    return colours;
}

// ---- The grid's look style and row heights ----

void TxDBGrid::SetGridLookStyle(TGridLookStyles style) {
    if (style == lookStyle_ || style < 0 || style >= kGridLookStyleCount) return;
    lookStyle_ = style;
    const QModelIndex current = currentIndex();
    const TGridLookColours colours = GridLookColours(style);
    TitleGradientStart = colours.gradientStart;
    TitleGradientEnd = colours.gradientEnd;
    TitleFontColor = colours.titleFont;
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, colours.background);
    palette.setColor(QPalette::Text, colours.textFont);
    viewport()->setPalette(palette);
    QPalette own = this->palette();
    own.setColor(QPalette::Text, colours.textFont);
    setPalette(own);
    ColorActiveRow = colours.activeRow;
    gridModel()->ColorOddRow = colours.oddRow;
    OptionsEx2.Appearance.DrawColoredRow = colours.coloredRows;
    if (current.isValid()) setCurrentIndex(current);
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

void TxDBGrid::SetTitleLines(int lines) {
    if (lines <= 0 || lines == titleLines_) return;
    titleLines_ = lines;
    // The header's height follows its size hint, which counts the lines.
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

void TxDBGrid::SetRowLines(int lines) {
    if (lines <= 0 || lines == rowLines_) return;
    rowLines_ = lines;
    RefreshRowHeight();
    viewport()->update();
}

void TxDBGrid::RefreshRowHeight() {
    verticalHeader()->setDefaultSectionSize(rowLines_ * fontMetrics().height() + 4);
}
