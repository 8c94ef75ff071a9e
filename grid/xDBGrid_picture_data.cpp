#include "grid/xDBGrid_picture_data.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <stdexcept>

TDecodedPicture DecodePicture(const QByteArray& field) {
    TDecodedPicture picture;
    if (field.isEmpty()) return picture;
    const TPictureFile file = PictureFileInField(field);
    QByteArray bytes = file.Bytes;
    const TxGraphicType kind = file.Kind;
    picture.Kind = gtError;
    if (kind == gtEMF) {
        // No metafile renderer: the kind is known, the picture stays empty.
        picture.Kind = gtEMF;
        picture.Encoded = bytes;
        return picture;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (kind == gtOther || !reader.read(&image) || image.isNull()) return picture;
    picture.Kind = kind;
    picture.Image = image;
    picture.Encoded = bytes;
    return picture;
}

QByteArray EncodePicture(const QImage& image, TxGraphicType kind) {
    const char* format = nullptr;
    switch (kind) {
        case gtBMP:
        case gtEMF:
        case gtOther:
            format = "BMP";
            break;
        case gtJPG:
            format = "JPG";
            break;
        case gtPNG:
            format = "PNG";
            break;
        case gtNone:
        case gtError:
            throw std::runtime_error("Bad picture format.");
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (kind == gtJPG) writer.setQuality(100);
    if (!writer.write(image)) throw std::runtime_error("Bad picture format.");
    return bytes;
}
