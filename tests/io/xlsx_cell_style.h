// The look an .xlsx workbook gives one cell, read from the sheet's style
// index and the styles part.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace io_test {

// The look the workbook gives cell `ref`: its fill colour, font colour and
// weight, read from the sheet's style index and the styles part.
struct CellStyle {
    QString fill;        // "FFRRGGBB"; empty: no fill
    QString fontColour;  // "FFRRGGBB"; empty: the default
    bool bold = false;
};

inline QStringList parts(const QString& xml, const QString& list, const QString& item) {
    const qsizetype start = xml.indexOf(u'<' + list);
    const qsizetype end = xml.indexOf(QStringLiteral("</") + list + u'>', start);
    QStringList found;
    // An element closed at once or with its content.
    const QRegularExpression each(u'<' + item + QStringLiteral("(?: [^>]*)?(?:/>|>.*?</") + item + QStringLiteral(">)"),
                                  QRegularExpression::DotMatchesEverythingOption);
    for (auto it = each.globalMatch(xml.mid(start, end - start)); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

inline QString attribute(const QString& element, const QString& name) {
    const QRegularExpressionMatch m =
        QRegularExpression(u' ' + name + QStringLiteral("=\"([^\"]*)\"")).match(element);
    return m.hasMatch() ? m.captured(1) : QString();
}

inline CellStyle cellStyle(const QString& sheet, const QString& styles, const QString& ref) {
    const QRegularExpressionMatch cell =
        QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*>").arg(ref)).match(sheet);
    EXPECT_TRUE(cell.hasMatch()) << ref.toStdString();
    const int xf = attribute(cell.captured(0), QStringLiteral("s")).toInt();
    const QString format = parts(styles, QStringLiteral("cellXfs"), QStringLiteral("xf")).value(xf);
    const QString fill = parts(styles, QStringLiteral("fills"), QStringLiteral("fill"))
                             .value(attribute(format, QStringLiteral("fillId")).toInt());
    const QString font = parts(styles, QStringLiteral("fonts"), QStringLiteral("font"))
                             .value(attribute(format, QStringLiteral("fontId")).toInt());
    CellStyle style;
    if (fill.contains(QStringLiteral("solid")))
        style.fill = attribute(fill.mid(fill.indexOf(QStringLiteral("<fgColor"))), QStringLiteral("rgb"));
    style.fontColour = attribute(font.mid(font.indexOf(QStringLiteral("<color"))), QStringLiteral("rgb"));
    style.bold = font.contains(QStringLiteral("<b/>"));
    return style;
}

}  // namespace io_test
