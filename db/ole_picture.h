// Pictures as Access keeps them in OLE Object fields, read without
// decoding them: the picture file a field holds, bare or inside the OLE
// wrapper Access puts around an object inserted in its forms (an outer
// header with signature 0x1C15 and the object's names, an OLE 1.0 header
// with version 0x0501, the class name and the length of the object's data,
// then the data: a bitmap file for "PBrush" objects, a package for
// "Package" objects (the file's name and its bytes), the bytes of the file
// for others), its kind, and its size from the file's own header.
//
// What callers rely on:
// - Every length and offset is checked against the bytes; a wrapper that
//   does not hold together gives the bytes as they are, never a read past
//   their end.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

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

// The kind of a picture file's bytes by their signature (gtOther when none
// is known, gtNone when empty).
TxGraphicType GraphicTypeOfBytes(const QByteArray& bytes);

// The picture file a field holds: unwrapped, and found inside data around
// it (a picture program's own document) when the data is no picture file
// itself. gtNone for an empty field; gtOther (with the data) when no known
// picture file is there.
struct TPictureFile {
    TxGraphicType Kind = gtNone;
    QByteArray Bytes;
};
TPictureFile PictureFileInField(const QByteArray& field);

// Width and height from the header of a PNG, JPEG or bitmap file; nothing
// for other kinds and for headers cut short or holding no size.
std::optional<QSize> PictureFileSize(const QByteArray& file);
