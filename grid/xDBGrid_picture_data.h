// Pictures in binary fields: what a field's bytes hold and how a picture is
// written back. A field holds the picture file's bytes as they are, or the
// OLE wrapper Access puts around an object inserted in its forms: an outer
// header (signature 0x1C15, the object's names), an OLE 1.0 header (version
// 0x0501, the class name, the length of the object's data), then the data:
// a bitmap file for "PBrush" objects, a package for "Package" objects (the
// file's name and its bytes), the bytes of the file for others.
//
// What callers rely on:
// - Every length and offset is checked against the bytes; a wrapper that
//   does not hold together gives the bytes as they are, never a read past
//   their end.
// - DecodePicture keeps the encoded bytes of the picture file it found, so
//   an unchanged picture is saved and stored byte for byte.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

enum TxGraphicType { gtNone, gtError, gtBMP, gtJPG, gtPNG, gtEMF, gtOther };

// "Error", "BMP", "JPG", "PNG", "EMF", "Other"; empty for gtNone.
QString GraphicTypeName(TxGraphicType kind);
// By the file name's extension, letter case ignored: ".bmp", ".jpg" and
// ".jpeg", ".png", ".emf", anything else gtOther.
TxGraphicType GraphicTypeOfFile(const QString& fileName);
// ".bmp", ".jpg", ".png", ".emf"; empty for other kinds.
QString GraphicTypeExtension(TxGraphicType kind);

// The object inside Access's OLE wrapper.
struct TOleObject {
    bool Wrapped = false;  // the bytes had a wrapper that held together
    QString ClassName;     // "PBrush", "Package", ...
    QString FileName;      // a package's file name
    QByteArray Data;       // the object's data (the field's bytes when not wrapped)
};
TOleObject UnwrapOleObject(const QByteArray& field);

struct TDecodedPicture {
    TxGraphicType Kind = gtNone;
    QImage Image;
    // The picture file's bytes as found (empty for gtNone and gtError).
    QByteArray Encoded;
};
// Null or empty bytes give gtNone; bytes no decoder takes give gtError.
TDecodedPicture DecodePicture(const QByteArray& field);
// The kind of a picture file's bytes by their signature (gtOther when none
// is known, gtNone when empty).
TxGraphicType GraphicTypeOfBytes(const QByteArray& bytes);

// `image` as a file of `kind`: a bitmap, a JPEG at quality 100, a PNG; EMF
// and other kinds as a bitmap. Throws std::runtime_error("Bad picture
// format.") for gtNone and gtError.
QByteArray EncodePicture(const QImage& image, TxGraphicType kind);
