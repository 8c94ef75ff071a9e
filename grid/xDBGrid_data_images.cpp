#include "grid/xDBGrid_data_images.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

bool isSection(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']')) return false;
    if (name) *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

std::optional<double> numberOf(const QString& text, TCellCondValue::Kind kind) {
    const QString t = text.trimmed();
    bool ok = false;
    if (kind == TCellCondValue::vkDate) {
        const QLocale locale;
        for (const QString& format : {locale.dateFormat(QLocale::ShortFormat),
                                      QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yyyy")}) {
            const QDate date = locale.toDate(t, format);
            if (date.isValid()) return double(QDate(1899, 12, 30).daysTo(date));
        }
    }
    double value = QLocale().toDouble(t, &ok);
    if (ok) return value;
    value = QLocale::c().toDouble(t, &ok);
    if (ok) return value;
    return std::nullopt;
}

// Whether the comparison key ("<5", ">~10", ...) holds for `value`.
bool comparisonHolds(const QString& key, const TCellCondValue& value) {
    static const QStringList operators = {QStringLiteral("<>"), QStringLiteral("<~"),
                                          QStringLiteral(">~"), QStringLiteral("<"),
                                          QStringLiteral(">")};
    for (const QString& op : operators) {
        if (!key.startsWith(op)) continue;
        const std::optional<double> bound = numberOf(key.mid(op.size()), value.ValueKind);
        if (!bound) return false;
        const double v = value.Number;
        if (op == u"<>") return v != *bound;
        if (op == u"<~") return v <= *bound;
        if (op == u">~") return v >= *bound;
        if (op == u"<") return v < *bound;
        return v > *bound;
    }
    return false;
}

TDataImageChoice choiceOf(const QString& image, const TCellCondValue& value,
                          const QString& alignment) {
    TDataImageChoice choice;
    choice.Alignment = alignment;
    const QString t = image.trimmed();
    bool number = false;
    const int index = t.toInt(&number);
    if (t == u"#") {
        choice.ImageIndex = int(std::lround(
            value.ValueKind == TCellCondValue::vkText ? value.Text.toDouble() : value.Number));
    } else if (number) {
        choice.ImageIndex = index;
    } else {
        choice.Text = image;
    }
    return choice;
}

}  // namespace

QStringList DataImages_GetSettings(const QStringList& ini, const QString& fieldName) {
    QStringList entries;
    bool inside = false;
    for (const QString& line : ini) {
        QString name;
        if (isSection(line, &name)) {
            inside = name.compare(fieldName, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inside && line.contains(u'=')) entries << line;
    }
    return entries;
}

QStringList DataImages_SetSettings(const QStringList& ini, const QString& fieldName,
                                   const QStringList& entries) {
    QStringList result;
    bool inside = false;
    for (const QString& line : ini) {
        QString name;
        if (isSection(line, &name)) inside = name.compare(fieldName, Qt::CaseInsensitive) == 0;
        if (!inside) result << line;
    }
    if (!entries.isEmpty()) {
        result << QStringLiteral("[%1]").arg(fieldName);
        result << entries;
    }
    return result;
}

std::optional<TDataImageChoice> FindDataImage(const QStringList& ini, const QString& fieldName,
                                              const TCellCondValue& value) {
    const QStringList entries = DataImages_GetSettings(ini, fieldName);
    if (entries.isEmpty()) return std::nullopt;
    QString alignment;
    QList<std::pair<QString, QString>> pairs;
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = entry.left(eq).trimmed();
        const QString image = entry.mid(eq + 1);
        if (key.compare(u"Cfg_Align", Qt::CaseInsensitive) == 0)
            alignment = image.trimmed();
        else
            pairs.push_back({key, image});
    }
    if (!value.IsNull)
        for (const auto& [key, image] : pairs)
            if (key == value.Text) return choiceOf(image, value, alignment);
    const bool ordered =
        value.ValueKind == TCellCondValue::vkNumber || value.ValueKind == TCellCondValue::vkDate;
    if (ordered && !value.IsNull)
        for (const auto& [key, image] : pairs)
            if (comparisonHolds(key, value)) return choiceOf(image, value, alignment);
    for (const auto& [key, image] : pairs)
        if (key == u"*") return choiceOf(image, value, alignment);
    return std::nullopt;
}

int DataImageCount() {
    return 10;
}

void DrawDataImage(QPainter* p, const QRect& rect, int index) {
    if (index < 0 || index >= DataImageCount()) return;
    const int size = std::min({rect.width(), rect.height(), 14}) - 2;
    if (size <= 2) return;
    const QRectF r(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0, size, size);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    static const QColor dots[] = {QColor(40, 170, 60), QColor(240, 190, 20), QColor(210, 40, 40),
                                  QColor(40, 100, 210), QColor(150, 150, 150)};
    if (index < 5) {
        p->setPen(dots[index].darker(140));
        p->setBrush(dots[index]);
        p->drawEllipse(r);
    } else if (index == 5 || index == 6) {
        p->setPen(QPen(index == 5 ? QColor(30, 150, 50) : QColor(200, 30, 30), 2));
        if (index == 5) {
            QPainterPath tick;
            tick.moveTo(r.left() + size * 0.15, r.top() + size * 0.55);
            tick.lineTo(r.left() + size * 0.4, r.bottom() - size * 0.15);
            tick.lineTo(r.right() - size * 0.1, r.top() + size * 0.15);
            p->drawPath(tick);
        } else {
            p->drawLine(r.topLeft() + QPointF(2, 2), r.bottomRight() - QPointF(2, 2));
            p->drawLine(r.topRight() + QPointF(-2, 2), r.bottomLeft() + QPointF(2, -2));
        }
    } else {
        // Arrows: up (green), down (red), right (grey), a star (gold).
        p->setPen(Qt::NoPen);
        QPolygonF shape;
        const double x = r.left(), y = r.top(), w = size;
        if (index == 7) {
            p->setBrush(QColor(40, 170, 60));
            shape << QPointF(x + w / 2, y) << QPointF(x + w, y + w * 0.6)
                  << QPointF(x, y + w * 0.6);
            p->drawRect(QRectF(x + w * 0.35, y + w * 0.55, w * 0.3, w * 0.45));
        } else if (index == 8) {
            p->setBrush(QColor(210, 40, 40));
            shape << QPointF(x + w / 2, y + w) << QPointF(x + w, y + w * 0.4)
                  << QPointF(x, y + w * 0.4);
            p->drawRect(QRectF(x + w * 0.35, y, w * 0.3, w * 0.45));
        } else {
            p->setBrush(QColor(230, 180, 20));
            for (int i = 0; i < 10; ++i) {
                const double angle = -M_PI / 2 + i * M_PI / 5;
                const double radius = (i % 2 == 0 ? w / 2 : w / 4.5);
                shape << QPointF(r.center().x() + radius * std::cos(angle),
                                 r.center().y() + radius * std::sin(angle));
            }
        }
        p->drawPolygon(shape);
    }
    p->restore();
}
