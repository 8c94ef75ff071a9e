// Pictures of a picture column in an .xlsx workbook: each placed over its
// cell as the field's own file, scaled down into the picture box, kept the
// margin from the cell's edges; the row and column made to hold it; an
// unreadable picture written as "Bad picture format."; a null left empty.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "io/xlsx_export.h"
#include "io_test_support.h"
#include "table_source.h"
#include "zip_entries.h"

namespace {

QByteArray pictureFile(const QSize& size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

db::Value blob(const QByteArray& bytes) {
    return db::Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(XlsxPictures, PlacedOverTheirCellsScaledIntoTheBox) {
    QTemporaryDir dir;
    const QByteArray png = pictureFile({300, 150}, "PNG");
    const QByteArray jpeg = pictureFile({50, 40}, "JPG");
    io_test::TableSource source(
        {{"Name", db::DataType::Text, 20}, {"Picture", db::DataType::LongBinary}},
        {{io_test::text("wide"), blob(png)},
         {io_test::text("small"), blob(jpeg)},
         {io_test::text("broken"), blob("not a picture at all")},
         {io_test::text("none"), db::Value()}});
    TxXLSExport excel;
    excel.ExportFile = dir.filePath("pictures.xlsx");
    excel.ActionAfter = aaNone;
    excel.Options = xleExportTitles | xleExportPictures | xleSetColumnWidth;
    ASSERT_TRUE(excel.ExportDBTable(source)) << excel.ErrorText().toStdString();

    const QMap<QString, QByteArray> parts = io_test::zipEntries(excel.ExportFile);
    ASSERT_FALSE(parts.isEmpty());
    // The fields' own files, byte for byte.
    EXPECT_EQ(parts.value("xl/media/image1.png"), png);
    EXPECT_EQ(parts.value("xl/media/image2.jpeg"), jpeg);
    EXPECT_FALSE(parts.contains("xl/media/image3.png"));
    // Anchored in the picture column (the second, 0-based 1) of the first
    // two data rows, 5 pixels in (EMU: 9,525 a pixel); the wide one scaled
    // to 200 x 100 pixels (as the file's resolution rounds), the small one
    // as it is.
    const QString drawing = QString::fromUtf8(parts.value("xl/drawings/drawing1.xml"));
    EXPECT_TRUE(drawing.contains("<xdr:col>1</xdr:col><xdr:colOff>47625</xdr:colOff><xdr:row>1</xdr:row>"))
        << drawing.toStdString();
    EXPECT_TRUE(drawing.contains("<xdr:row>2</xdr:row>"));
    EXPECT_TRUE(drawing.contains("<a:ext cx=\"19047")) << drawing.toStdString();
    EXPECT_TRUE(drawing.contains("cy=\"9523"));
    EXPECT_TRUE(drawing.contains("<a:ext cx=\"476250\" cy=\"381000\"/>"));
    // Rows as high as their pictures and the margins (110 and 50 pixels,
    // in points), the column as wide as the widest (210 pixels).
    const QString sheet = QString::fromUtf8(parts.value("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<row r=\"2\" ht=\"82.5\" customHeight=\"1\">")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<row r=\"3\" ht=\"37.5\" customHeight=\"1\">"));
    EXPECT_TRUE(sheet.contains("<row r=\"4\">"));
    // 210 pixels: 29.29 characters and the cell padding.
    EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"2\" width=\"30\" customWidth=\"1\"/>"));
    EXPECT_TRUE(sheet.contains("Bad picture format."));
    EXPECT_FALSE(drawing.contains("outerShdw"));

    // With shadows: each picture's shape gets one; the rest of the file is
    // as before, and LibreOffice still reads it.
    excel.PictureUseShadow = true;
    excel.ExportFile = dir.filePath("shadows.xlsx");
    ASSERT_TRUE(excel.ExportDBTable(source)) << excel.ErrorText().toStdString();
    const QMap<QString, QByteArray> shaded = io_test::zipEntries(excel.ExportFile);
    const QString shadedDrawing = QString::fromUtf8(shaded.value("xl/drawings/drawing1.xml"));
    EXPECT_EQ(shadedDrawing.count("<a:outerShdw "), 2) << shadedDrawing.toStdString();
    EXPECT_TRUE(shadedDrawing.contains("</a:prstGeom><a:effectLst>")) << shadedDrawing.toStdString();
    EXPECT_EQ(shaded.value("xl/media/image1.png"), png);
    EXPECT_EQ(shaded.value("xl/worksheets/sheet1.xml"), parts.value("xl/worksheets/sheet1.xml"));
    const QMap<QString, QString> csv = io_test::libreOfficeCsv({excel.ExportFile}, dir.filePath("out"));
    EXPECT_TRUE(csv.value(excel.ExportFile).contains("Bad picture format.")) << csv.value(excel.ExportFile).toStdString();
}

}  // namespace
