#include "grid/xDBGrid_bars.h"

#include <QLocale>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/colour_names.h"

namespace {

constexpr const char* kDataBarTexts[] = {"dbtValue", "dbtPercent", "dbtNothing"};
constexpr const char* kStatusBarKinds[] = {"sbtProgressBar", "sbtDots",           "sbtCircles",
                                           "sbtEllipses",    "sbtSignalStrength", "sbtPie"};
constexpr int kMaxSteps = 20;

// The index of `text` among `names` (any letter case), or -1.
template <size_t N>
int nameIndex(const char* const (&names)[N], const QString& text) {
    for (size_t i = 0; i < N; ++i)
        if (text.trimmed().compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A colour part: "Custom..." (or an empty part) is no colour; an
// unreadable one keeps `current`.
QColor colourPart(const QString& text, const QColor& current) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return current;
    if (const std::optional<int> index = kit::findColourName(trimmed);
        index && !kit::colourNameTable()[size_t(*index)].value)
        return QColor();
    const std::optional<QColor> colour = kit::colourFromText(trimmed);
    return colour ? *colour : current;
}

QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

}  // namespace

TDataBarSettings DataBarSettingsFromText(const QString& text) {
    TDataBarSettings s;
    const QStringList parts = text.split(u';');
    if (parts.size() > 0) s.MinValue = number(parts[0]).value_or(s.MinValue);
    if (parts.size() > 1) s.MaxValue = number(parts[1]).value_or(s.MaxValue);
    if (parts.size() > 2)
        if (const int kind = nameIndex(kDataBarTexts, parts[2]); kind >= 0) s.TextKind = TDataBarText(kind);
    if (parts.size() > 3) s.BarColor = colourPart(parts[3], s.BarColor);
    if (parts.size() > 4) s.BorderColor = colourPart(parts[4], s.BorderColor);
    return s;
}

QString DataBarSettingsText(const TDataBarSettings& s) {
    return QStringList{numberText(s.MinValue), numberText(s.MaxValue),
                       QLatin1String(kDataBarTexts[s.TextKind]), kit::colourToText(s.BarColor),
                       kit::colourToText(s.BorderColor)}
        .join(u';');
}

TStatusBarSettings StatusBarSettingsFromText(const QString& text) {
    TStatusBarSettings s;
    const QStringList parts = text.split(u';');
    if (parts.size() > 0)
        if (const std::optional<double> steps = number(parts[0]))
            s.Steps = std::clamp(int(std::lround(*steps)), 1, kMaxSteps);
    if (parts.size() > 1)
        if (const int kind = nameIndex(kStatusBarKinds, parts[1]); kind >= 0) s.Kind = TStatusBarKind(kind);
    if (parts.size() > 2) s.OnColor = colourPart(parts[2], s.OnColor);
    if (parts.size() > 3) s.OffColor = colourPart(parts[3], s.OffColor);
    return s;
}

QString StatusBarSettingsText(const TStatusBarSettings& s) {
    return QStringList{QString::number(s.Steps), QLatin1String(kStatusBarKinds[s.Kind]),
                       kit::colourToText(s.OnColor), kit::colourToText(s.OffColor)}
        .join(u';');
}

double DataBarFraction(double value, double minimum, double maximum) {
    if (!(maximum > minimum) || !std::isfinite(value)) return 0;
    return std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
}

QString DataBarText(TDataBarText kind, const QString& valueText, double fraction) {
    switch (kind) {
        case dbtValue: return valueText;
        case dbtPercent: return QLocale().toString(std::lround(fraction * 100)) + QStringLiteral(" %");
        case dbtNothing: return QString();
    }
    return valueText;
}

int StatusBarLitSteps(double value, int steps) {
    if (!std::isfinite(value)) return 0;
    return int(std::clamp<double>(std::round(value), 0, std::max(1, steps)));
}

void DrawDataBar(QPainter* painter, const QRect& cell, double fraction, const TDataBarSettings& s) {
    const QRect area = cell.adjusted(2, 2, -2, -2);
    if (area.width() <= 0 || area.height() <= 0) return;
    const int length = int(std::lround(area.width() * std::clamp(fraction, 0.0, 1.0)));
    if (length <= 0) return;
    const QRect bar(area.left(), area.top(), length, area.height());
    // Fading to the right, as spreadsheets draw their gradient bars.
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    fill.setColorAt(0, s.BarColor);
    fill.setColorAt(1, s.BarColor.lighter(170));
    painter->save();
    painter->fillRect(bar, fill);
    if (s.BorderColor.isValid()) {
        painter->setPen(s.BorderColor);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void DrawStatusBar(QPainter* painter, const QRect& cell, int lit, const TStatusBarSettings& s) {
    const QRect area = cell.adjusted(2, 2, -2, -2);
    const int steps = std::clamp(s.Steps, 1, kMaxSteps);
    if (area.width() < steps || area.height() <= 0) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (s.Kind == sbtPie) {
        const int size = std::min(area.width(), area.height());
        const QRect circle(area.left() + (area.width() - size) / 2, area.top() + (area.height() - size) / 2,
                           size, size);
        painter->setBrush(s.OffColor);
        painter->drawEllipse(circle);
        painter->setBrush(s.OnColor);
        // Qt counts angles in sixteenths of a degree, anticlockwise from 3 o'clock.
        painter->drawPie(circle, 90 * 16, -lit * 360 * 16 / steps);
        painter->restore();
        return;
    }
    const int gap = s.Kind == sbtProgressBar ? 1 : 2;
    const int pitch = std::max(1, (area.width() + gap) / steps);
    const int width = std::max(1, pitch - gap);
    for (int i = 0; i < steps; ++i) {
        painter->setBrush(i < lit ? s.OnColor : s.OffColor);
        const int left = area.left() + i * pitch;
        switch (s.Kind) {
            case sbtProgressBar: painter->drawRect(QRect(left, area.top(), width, area.height())); break;
            case sbtDots: {
                const int d = std::min({width, area.height(), 8});
                painter->drawEllipse(QRect(left + (width - d) / 2, area.top() + (area.height() - d) / 2, d, d));
                break;
            }
            case sbtCircles: {
                const int d = std::min(width, area.height());
                painter->drawEllipse(QRect(left + (width - d) / 2, area.top() + (area.height() - d) / 2, d, d));
                break;
            }
            case sbtEllipses: {
                const int h = std::max(2, std::min(area.height(), width * 2 / 3));
                painter->drawEllipse(QRect(left, area.top() + (area.height() - h) / 2, width, h));
                break;
            }
            case sbtSignalStrength: {
                // Bars rising step by step to the whole height.
                const int h = std::max(1, area.height() * (i + 1) / steps);
                painter->drawRect(QRect(left, area.bottom() + 1 - h, width, h));
                break;
            }
            case sbtPie: break;
        }
    }
    painter->restore();
}
