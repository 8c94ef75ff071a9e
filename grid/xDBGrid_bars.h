// Cells drawn as bars: a data bar (a bar as long as the value's place
// between a minimum and a maximum) and a status bar (a value counted in
// steps: segments, dots, circles, ellipses, signal bars or a pie). A field
// takes one of these looks through its entry in FieldsAsDataBar or
// FieldsAsStatusBar, "FIELD=settings", the settings written and read here:
//   data bar:   minimum;maximum;text;bar colour;border colour
//               ("0;1000;dbtPercent;Green;Custom...")
//   status bar: steps;kind;lit colour;unlit colour
//               ("5;sbtSignalStrength;Navy;Silver")
// Colours are colour texts (kit/colour_names.h), "Custom..." for none.
// Missing or unreadable parts keep their defaults, so a hand-written entry
// of a field name alone gives the default look.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

enum TDataBarText { dbtValue, dbtPercent, dbtNothing };

struct TDataBarSettings {
    // Both 0: the column's own smallest and largest value.
    double MinValue = 0;
    double MaxValue = 0;
    TDataBarText TextKind = dbtValue;
    QColor BarColor = QColor(99, 142, 198);
    QColor BorderColor;  // invalid: no border
    bool operator==(const TDataBarSettings&) const = default;
};

enum TStatusBarKind { sbtProgressBar, sbtDots, sbtCircles, sbtEllipses, sbtSignalStrength, sbtPie };

struct TStatusBarSettings {
    int Steps = 5;  // 1..20; a value counts lit steps from 0 to Steps
    TStatusBarKind Kind = sbtProgressBar;
    QColor OnColor = QColor(60, 140, 60);
    QColor OffColor = QColor(210, 210, 210);
    bool operator==(const TStatusBarSettings&) const = default;
};

TDataBarSettings DataBarSettingsFromText(const QString& text);
QString DataBarSettingsText(const TDataBarSettings& settings);
TStatusBarSettings StatusBarSettingsFromText(const QString& text);
QString StatusBarSettingsText(const TStatusBarSettings& settings);

// Where `value` lies between the minimum and the maximum, 0..1 (0 when
// they are equal).
double DataBarFraction(double value, double minimum, double maximum);
// The cell text beside a bar: the value's own text, its place in percent
// ("45 %") or nothing.
QString DataBarText(TDataBarText kind, const QString& valueText, double fraction);
// The lit steps of a value: rounded, within 0..Steps.
int StatusBarLitSteps(double value, int steps);

void DrawDataBar(QPainter* painter, const QRect& cell, double fraction, const TDataBarSettings& settings);
void DrawStatusBar(QPainter* painter, const QRect& cell, int lit, const TStatusBarSettings& settings);
