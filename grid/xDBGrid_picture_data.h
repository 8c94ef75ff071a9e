// Pictures in binary fields decoded and encoded: the picture file a field
// holds (bare or in Access's OLE wrapper, db/ole_picture.h) as an image,
// and an image as a file of a kind.
//
// What callers rely on:
// - DecodePicture keeps the encoded bytes of the picture file it found, so
//   an unchanged picture is saved and stored byte for byte.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "db/ole_picture.h"

struct TDecodedPicture {
    TxGraphicType Kind = gtNone;
    QImage Image;
    // The picture file's bytes as found (empty for gtNone and gtError).
    QByteArray Encoded;
};
// Null or empty bytes give gtNone; bytes no decoder takes give gtError.
TDecodedPicture DecodePicture(const QByteArray& field);

// `image` as a file of `kind`: a bitmap, a JPEG at quality 100, a PNG; EMF
// and other kinds as a bitmap. Throws std::runtime_error("Bad picture
// format.") for gtNone and gtError.
QByteArray EncodePicture(const QImage& image, TxGraphicType kind);
