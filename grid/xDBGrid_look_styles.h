// The grid's look styles: fourteen colour sets for the titles, the cells,
// the background and the active and alternate rows, chosen by name in the
// grid's properties dialog ("Set colors from style:").
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

enum TGridLookStyles {
    grs_Default,
    grsBlueOffice,
    grsBlueNavy,
    grsBlueVista,
    grsSilverLight,
    grsSilverDark,
    grsSilverMonochrome,
    grsBlackOffice,
    grsOlive,
    grsYellow,
    grsOrange,
    grsGreen,
    grsBrown,
    grsKhaki
};
constexpr int kGridLookStyleCount = 14;

// One style; an invalid colour is "none" (see GridLookColours).
struct TGridLookStyleDef {
    QString StyleName;
    QColor GradientStartColor, GradientEndColor;
    QColor TitleFontColor, TextFontColor;
    QColor TextBkColor, TextBkColorActiveRow, TextBkColorOddRow;
};

// The styles in the order of TGridLookStyles.
const std::array<TGridLookStyleDef, kGridLookStyleCount>& GridLookStyleDefs();
// Their names in that order, as the properties dialog lists them.
QStringList GridLookStyleNames();

// What a style sets, each "none" replaced: white and RGB(214,214,214) for
// the title gradient, the window text colour for title and cell text, the
// window colour for the background, the tooltip background for the active
// row and RGB(192,220,192) for alternate rows, which are coloured only when
// the style has a colour of its own for them.
struct TGridLookColours {
    QColor gradientStart, gradientEnd, titleFont, textFont, background, activeRow, oddRow;
    bool coloredRows = false;
};
TGridLookColours GridLookColours(TGridLookStyles style);
