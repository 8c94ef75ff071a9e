// Pictures in binary fields: Access's OLE wrapper read as Access writes it
// (and wrappers cut anywhere read safely), the zoom view's arithmetic, file
// kinds, and the grid's picture window storing a JPEG and a PNG in the OLE
// field of a copy of an Access file and saving them back byte for byte.
#include <QBuffer>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QDir>
#include <QImageWriter>
#include <QToolButton>
#include <QtEndian>
#include <cmath>

#include "common/qt_fixture_files.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_picture_convert.h"
#include "grid/xDBGrid_picture_form.h"
#include "grid/xImageEditForm.h"
#include "grid/xImageZoom.h"
#include "grid_test_support.h"
#include "jet/catalog/consistency_check.h"
#include "jet/catalog/database.h"
#include "kit/xdlg_scripted.h"

using namespace grid_test;

namespace {

QByteArray imageFile(const QSize& size, const char* format, QColor colour = Qt::darkCyan) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, x % size.height(), Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// An object in Access's OLE wrapper: the outer header with the object's
// names, the OLE 1.0 header, then `data`.
QByteArray wrap(const QByteArray& className, const QByteArray& data) {
    const QByteArray name = className + '\0';
    QByteArray out;
    put16(out, 0x1C15);
    put16(out, quint16(20 + 2 * name.size()));
    put32(out, 2);
    put16(out, quint16(name.size()));
    put16(out, quint16(name.size()));
    put16(out, 20);
    put16(out, quint16(20 + name.size()));
    put32(out, 0xFFFFFFFF);
    out += name + name;
    put32(out, 0x0501);
    put32(out, 2);
    put32(out, quint32(name.size()));
    out += name;
    out += QByteArray(8, '\0');
    put32(out, quint32(data.size()));
    out += data;
    out += QByteArray::fromHex("0105000000000000");
    return out;
}

// A package: the file's name and path, then its bytes.
QByteArray package(const QByteArray& fileName, const QByteArray& file) {
    QByteArray out;
    put16(out, 2);
    out += fileName + '\0';
    out += "C:\\pictures\\" + fileName + '\0';
    put32(out, 0x030000);
    const QByteArray temp = "C:\\temp\\" + fileName + '\0';
    put32(out, quint32(temp.size()));
    out += temp;
    put32(out, quint32(file.size()));
    out += file;
    return out;
}

TEST(PictureData, AccessWrappersGiveTheirPicture) {
    const QByteArray png = imageFile({40, 30}, "PNG");
    const QByteArray bmp = imageFile({20, 10}, "BMP");
    const TOleObject packaged = UnwrapOleObject(wrap("Package", package("photo.png", png)));
    EXPECT_TRUE(packaged.Wrapped);
    EXPECT_EQ(packaged.FileName, "photo.png");
    EXPECT_EQ(packaged.Data, png);
    const TOleObject paintbrush = UnwrapOleObject(wrap("PBrush", bmp));
    EXPECT_EQ(paintbrush.ClassName, "PBrush");
    EXPECT_EQ(paintbrush.Data, bmp);

    const TDecodedPicture decoded = DecodePicture(wrap("Package", package("photo.png", png)));
    EXPECT_EQ(decoded.Kind, gtPNG);
    EXPECT_EQ(decoded.Image.size(), QSize(40, 30));
    EXPECT_EQ(decoded.Encoded, png);
    EXPECT_EQ(DecodePicture(bmp).Kind, gtBMP);
    EXPECT_EQ(DecodePicture({}).Kind, gtNone);
    EXPECT_EQ(DecodePicture("not a picture at all").Kind, gtError);
    EXPECT_EQ(PictureDescription(wrap("PBrush", bmp)), "BMP: 20 x 10");
}

TEST(PictureData, WrappersCutAnywhereAreReadSafely) {
    const QByteArray whole = wrap("Package", package("photo.jpg", imageFile({8, 8}, "JPG")));
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const QByteArray cut = whole.left(length);
        const TOleObject object = UnwrapOleObject(cut);
        EXPECT_LE(object.Data.size(), cut.size());
        DecodePicture(cut);  // no read past the end (the sanitizer build watches)
    }
}

TEST(PictureData, FileKindsAndEncodings) {
    EXPECT_EQ(GraphicTypeOfFile("a.JPEG"), gtJPG);
    EXPECT_EQ(GraphicTypeOfFile("a.Png"), gtPNG);
    EXPECT_EQ(GraphicTypeOfFile("a.emf"), gtEMF);
    EXPECT_EQ(GraphicTypeOfFile("a.gif"), gtOther);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_EQ(GraphicTypeOfBytes(EncodePicture(image, gtJPG)), gtJPG);
    EXPECT_EQ(GraphicTypeOfBytes(EncodePicture(image, gtPNG)), gtPNG);
    EXPECT_EQ(GraphicTypeOfBytes(EncodePicture(image, gtEMF)), gtBMP);
    EXPECT_THROW(EncodePicture(image, gtError), std::runtime_error);
}

// A picture file's size from its header, without decoding it: PNG, JPEG
// and bitmap files as Qt writes them, a bitmap stored top down, and headers
// cut short or of other kinds.
TEST(PictureData, SizesFromTheFilesHeaders) {
    struct Case {
        const char* format;
        QSize size;
    };
    for (const Case& c : {Case{"PNG", {300, 151}}, Case{"JPG", {64, 48}}, Case{"BMP", {17, 9}}}) {
        SCOPED_TRACE(c.format);
        const QByteArray file = imageFile(c.size, c.format);
        EXPECT_EQ(PictureFileSize(file), std::optional<QSize>(c.size));
        EXPECT_EQ(PictureFileSize(file.left(20)), std::nullopt);
    }
    QByteArray topDown = imageFile({17, 9}, "BMP");
    qToLittleEndian<qint32>(-9, topDown.data() + 22);
    EXPECT_EQ(PictureFileSize(topDown), std::optional<QSize>(QSize(17, 9)));
    EXPECT_EQ(PictureFileSize("GIF89a...."), std::nullopt);
    // A JPEG whose segments run past its end.
    QByteArray jpeg = imageFile({64, 48}, "JPG");
    EXPECT_EQ(PictureFileSize(jpeg.left(30)), std::nullopt);
    // The picture inside Access's wrapper is found as the field's file.
    const TPictureFile inWrapper = PictureFileInField(wrap("PBrush", imageFile({8, 6}, "BMP")));
    EXPECT_EQ(inWrapper.Kind, gtBMP);
    EXPECT_EQ(PictureFileSize(inWrapper.Bytes), std::optional<QSize>(QSize(8, 6)));
}

TEST(ImageZoom, FitZoomAndWheel) {
    TxImageZoom view;
    view.resize(500, 500);
    QImage big(2000, 1000, QImage::Format_RGB32);
    big.fill(Qt::white);
    view.SetPicture({gtBMP, big, {}});
    view.SetAutoFit(true);
    EXPECT_DOUBLE_EQ(view.EffectiveZoom(), 25);
    EXPECT_EQ(view.PictureInfo(), "BMP: 2000 x 1000; Zoom: 25%");
    view.ZoomIn(25, true);
    EXPECT_EQ(view.Zoom(), 32);
    view.SetAutoFit(false);
    view.SetZoom(100);
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    EXPECT_EQ(view.Zoom(), 105);
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &up);
    EXPECT_EQ(view.Zoom(), 99);
    view.Fit();
    EXPECT_EQ(view.Zoom(), 25);
}

TEST(ImageZoom, SavingWithoutExtensionTakesTheKinds) {
    QTemporaryDir dir;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};
    TxImageZoom view;
    const QByteArray png = imageFile({12, 9}, "PNG");
    view.SetPicture(DecodePicture(png));
    ASSERT_TRUE(view.SaveAsFile(dir.filePath("shot")));
    EXPECT_EQ(testing_support::qtFileBytes(dir.filePath("shot.png")), png);
    // Another kind than the picture's is written in that kind.
    ASSERT_TRUE(view.SaveAsFile(dir.filePath("shot.jpg")));
    EXPECT_EQ(GraphicTypeOfBytes(testing_support::qtFileBytes(dir.filePath("shot.jpg"))), gtJPG);
    EXPECT_TRUE(dialogs.asked().empty());
}

// The editor window's arithmetic: sliders at 0 change nothing; contrast 50
// stretches each channel's distance from 127 by e (kept within 0..255); a
// colour slider moves its channel alone.
TEST(ImageEditor, SlidersMoveEachChannelAsTheFormulaSays) {
    QImage source(3, 1, QImage::Format_RGB32);
    source.setPixelColor(0, 0, QColor(0, 127, 255));
    source.setPixelColor(1, 0, QColor(100, 150, 200));
    source.setPixelColor(2, 0, QColor(120, 130, 140));
    const QImage same = AdjustPicture(source, 0, 0, 0, 0);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(same.pixelColor(x, 0), source.pixelColor(x, 0)) << x;

    const QImage stretched = AdjustPicture(source, 50, 0, 0, 0);
    const double e = std::exp(1.0);
    EXPECT_EQ(stretched.pixelColor(0, 0), QColor(0, 127, 255));  // clamped, 127 stays
    EXPECT_EQ(stretched.pixelColor(1, 0).red(), std::lround(e * (100 - 127) + 127));
    EXPECT_EQ(stretched.pixelColor(1, 0).green(), std::lround(e * (150 - 127) + 127));
    EXPECT_EQ(stretched.pixelColor(2, 0).blue(), std::lround(e * (140 - 127) + 127));

    const QImage redder = AdjustPicture(source, 0, 40, 0, 0);
    EXPECT_EQ(redder.pixelColor(1, 0), QColor(140, 150, 200));
    EXPECT_EQ(redder.pixelColor(0, 0).red(), 40);
    EXPECT_EQ(redder.pixelColor(2, 0), QColor(160, 130, 140));
}

// "Change resolution" asks for the percentage; out-of-range answers and a
// read-only view change nothing.
TEST(ImageZoom, ChangeResolutionAsksAndResamples) {
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};
    TxImageZoom view;
    QImage picture(200, 101, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    view.SetPicture({gtPNG, picture, {}});
    int changes = 0;
    QObject::connect(&view, &TxImageZoom::PictureChanged, [&] { ++changes; });

    dialogs.answerInput(QStringLiteral("50"));
    ASSERT_TRUE(view.ResizePic(0));
    EXPECT_EQ(view.Picture().size(), QSize(100, 50));
    EXPECT_EQ(view.Kind(), gtPNG);
    dialogs.answerInput(QStringLiteral("501"));
    EXPECT_FALSE(view.ResizePic(0));
    EXPECT_TRUE(view.ResizePic(300));
    EXPECT_EQ(view.Picture().size(), QSize(300, 150));
    EXPECT_EQ(changes, 2);
    view.ReadOnly = true;
    EXPECT_FALSE(view.ResizePic(50));
    EXPECT_EQ(view.Picture().size(), QSize(300, 150));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A grid over the OLE field of a copy of an Access file, on its first
// record's picture cell, with scripted dialogs.
class PictureWindow : public testing::Test {
protected:
    void SetUp() override {
        path = testing_support::qtCopyFixture(dir, "V2000/test2V2000.mdb");
        connection.setConnectionString(
            db::buildAccessConnectionString(db::providerForFile(path, true), path, QString()));
        query.SetConnection(&connection);
        query.SetSQL("SELECT PROJ_NAME, RESERVED_BINARY_DATA FROM MSP_PROJECTS");
        query.Open();
        grid.SetDataSet(&query);
        column = grid.ColumnByFieldName("RESERVED_BINARY_DATA");
        grid.setCurrentIndex(grid.gridModel()->index(0, column));
    }
    QTemporaryDir dir;
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};
    QString path;
    TConnectionUDB connection;
    TQueryUDB query;
    TxDBGrid grid;
    int column = -1;
};

// A JPEG and a PNG loaded from files through the picture window, posted,
// read again and saved to files byte for byte; a field the grid may not
// change still shows its picture.
TEST_F(PictureWindow, StoresFilesInAnAccessOleFieldByteForByte) {
    ASSERT_EQ(grid.gridModel()->cellKind(column), TxDBGridModel::ckPicture);

    for (const char* format : {"JPG", "PNG"}) {
        SCOPED_TRACE(format);
        const QByteArray original = imageFile({64, 48}, format, QColor(30, 60, 90));
        const QString source =
            dir.filePath(QStringLiteral("in.") + QString::fromLatin1(format).toLower());
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
        file.close();
        grid.runPictureForm = [&](TxDBGridPictureForm& form) {
            dialogs.answerFile(source);
            form.btLoad->click();
            EXPECT_TRUE(form.Stored());
            return 0;
        };
        ASSERT_TRUE(grid.ShowGraphic(column));
        query.Post();

        // Read again from the file through a new query.
        TQueryUDB again;
        again.SetConnection(&connection);
        again.SetSQL("SELECT RESERVED_BINARY_DATA FROM MSP_PROJECTS");
        again.Open();
        EXPECT_EQ(again.Fields(0).AsVariant().toByteArray(), original);
        const QString saved = dir.filePath("out");
        grid.runPictureForm = [&](TxDBGridPictureForm& form) {
            EXPECT_EQ(form.DBImg->Kind(), GraphicTypeOfBytes(original));
            dialogs.answerFile(saved);
            form.btSave->click();
            return 0;
        };
        ASSERT_TRUE(grid.ShowGraphic(column));
        EXPECT_EQ(testing_support::qtFileBytes(saved +
                                               GraphicTypeExtension(GraphicTypeOfBytes(original))),
                  original);
    }

    // Not editable: shown, read-only.
    grid.EditingOption = false;
    grid.runPictureForm = [&](TxDBGridPictureForm& form) {
        EXPECT_TRUE(form.DBImg->ReadOnly);
        EXPECT_FALSE(form.btLoad->isEnabled());
        EXPECT_TRUE(form.DBImg->HasPicture());
        EXPECT_FALSE(form.DBImg->CutImageToClipboard());
        return 0;
    };
    ASSERT_TRUE(grid.ShowGraphic(column));
    EXPECT_TRUE(dialogs.allAnswersUsed());
    query.Close();
    const auto file = jet::Database::open(path.toStdString());
    const jet::CheckReport report = jet::checkDatabase(*file);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

// The picture window's "Edit": the editor window opened on the field's
// picture, a brightness chosen, "Ok" storing the edited picture in the
// field in its own kind; "Cancel" leaves the field as it was; and "Store in
// JPG format" stores the picture again as a JPEG.
TEST_F(PictureWindow, EditedPicturesGoBackIntoTheField) {
    const QString source = dir.filePath("in.png");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imageFile({40, 30}, "PNG", QColor(100, 100, 100)));
    }
    auto stored = [&] {
        return DecodePicture(query.FieldByName("RESERVED_BINARY_DATA").AsVariant().toByteArray());
    };

    grid.runPictureForm = [&](TxDBGridPictureForm& form) {
        dialogs.answerFile(source);
        form.btLoad->click();
        // Cancelled: nothing changes.
        form.DBImg->runEditorWindow = [](TxImageEditForm& editor) {
            editor.tbBrightness->setValue(60);
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(form.DBImg->ShowEditorWindow());
        EXPECT_EQ(stored().Image.pixelColor(0, 10), QColor(100, 100, 100));
        // Brightness 60 moves the colour sliders with it; "Ok" stores.
        form.DBImg->runEditorWindow = [](TxImageEditForm& editor) {
            EXPECT_TRUE(editor.btOk->isVisibleTo(&editor));
            editor.tbBrightness->setValue(60);
            EXPECT_EQ(editor.tbR->value(), 60);
            EXPECT_EQ(editor.tbB->value(), 60);
            return int(QDialog::Accepted);
        };
        form.btEdit->click();
        EXPECT_TRUE(form.Stored());
        const TDecodedPicture edited = stored();
        EXPECT_EQ(edited.Kind, gtPNG);
        EXPECT_EQ(edited.Image.pixelColor(0, 10), QColor(160, 160, 160));
        // Stored again as a JPEG.
        form.DBImg->ChooseJpeg(true);
        EXPECT_EQ(stored().Kind, gtJPG);
        return 0;
    };
    ASSERT_TRUE(grid.ShowGraphic(column));
    query.Post();
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// "Convert..." over a table of pictures: refused for a field that may not
// change; the current record alone; all records after the question, the
// null, unreadable and already converted ones left as they are, and the
// file still whole.
TEST(PictureConvert, StoredPicturesBecomeTheChosenKind) {
    const auto blob = [](const QByteArray& bytes) {
        return jet::Value::binary(jet::Blob(bytes.begin(), bytes.end()));
    };
    const QByteArray jpeg = imageFile({20, 10}, "JPG");
    const QByteArray bad("not a picture at all");
    GridOnTable t({{"Id", Long}, {"Pic", Ole}},
                  {{I(1), blob(imageFile({20, 10}, "PNG"))},
                   {I(2), blob(imageFile({20, 10}, "BMP"))},
                   {I(3), N()},
                   {I(4), blob(bad)},
                   {I(5), blob(jpeg)}});
    kit::ScriptedDialogService dialogs;
    kit::ScopedDialogService use{dialogs};
    TxDBGrid& grid = t.grid;
    const int column = grid.ColumnByFieldName("Pic");
    const auto stored = [&](int row) { return grid.gridModel()->cellVariant(row, column).toByteArray(); };
    const auto kind = [&](int row) { return DecodePicture(stored(row)).Kind; };

    grid.EditingOption = false;
    dialogs.answerMessage(mrOk);
    EXPECT_EQ(ConvertStoredPictures(&grid, column, gtJPG, true), 0);
    EXPECT_EQ(kind(0), gtPNG);
    grid.EditingOption = true;

    // The picture window's menu offers it when asked to.
    grid.setCurrentIndex(grid.gridModel()->index(0, column));
    grid.runPictureForm = [&](TxDBGridPictureForm& form) {
        const auto convertItem = [&] {
            for (QAction* action : form.DBImg->PopupMenu()->actions())
                if (action->text() == "Convert...") return action;
            return static_cast<QAction*>(nullptr);
        };
        EXPECT_FALSE(convertItem()->isVisible());
        form.DBImg->ShowConvertMenu = true;
        QAction* convert = convertItem();
        EXPECT_TRUE(convert->isVisible());
        EXPECT_EQ(form.DBImg->PopupMenu()->actions().indexOf(convert), 3);
        convert->menu()->actions().at(0)->trigger();  // "current record to JPG"
        EXPECT_EQ(form.DBImg->Kind(), gtJPG);  // shown as stored
        return 0;
    };
    ASSERT_TRUE(grid.ShowGraphic(column));
    EXPECT_EQ(kind(0), gtJPG);
    EXPECT_EQ(kind(1), gtBMP);

    // All records to bitmaps; a "No" first changes nothing.
    dialogs.answerMessage(mrNo);
    EXPECT_EQ(ConvertStoredPictures(&grid, column, gtBMP, true), 0);
    EXPECT_EQ(kind(0), gtJPG);
    grid.setCurrentIndex(grid.gridModel()->index(2, column));
    dialogs.answerMessage(mrYes);
    EXPECT_EQ(ConvertStoredPictures(&grid, column, gtBMP, true), 2);
    EXPECT_EQ(grid.gridModel()->currentRow(), 2);
    EXPECT_EQ(kind(0), gtBMP);
    EXPECT_EQ(kind(1), gtBMP);
    EXPECT_TRUE(stored(2).isEmpty());
    EXPECT_EQ(stored(3), bad);
    EXPECT_EQ(kind(4), gtBMP);
    EXPECT_EQ(DecodePicture(stored(4)).Image.size(), QSize(20, 10));
    // To JPEG: the bitmaps change, nothing else does.
    dialogs.answerMessage(mrYes);
    EXPECT_EQ(ConvertStoredPictures(&grid, column, gtJPG, true), 3);
    EXPECT_EQ(stored(3), bad);
    EXPECT_TRUE(dialogs.allAnswersUsed());

    t.query.Close();
    const auto file = jet::Database::open(t.path.toStdString());
    const jet::CheckReport report = jet::checkDatabase(*file);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

}  // namespace
