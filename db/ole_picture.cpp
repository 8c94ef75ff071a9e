#include "db/ole_picture.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

QString GraphicTypeName(TxGraphicType kind) {
    switch (kind) {
        case gtNone:
            return {};
        case gtError:
            return QStringLiteral("Error");
        case gtBMP:
            return QStringLiteral("BMP");
        case gtJPG:
            return QStringLiteral("JPG");
        case gtPNG:
            return QStringLiteral("PNG");
        case gtEMF:
            return QStringLiteral("EMF");
        case gtOther:
            return QStringLiteral("Other");
    }
    return {};
}

TxGraphicType GraphicTypeOfFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"bmp") return gtBMP;
    if (suffix == u"jpg" || suffix == u"jpeg") return gtJPG;
    if (suffix == u"png") return gtPNG;
    if (suffix == u"emf") return gtEMF;
    return gtOther;
}

QString GraphicTypeExtension(TxGraphicType kind) {
    switch (kind) {
        case gtBMP:
            return QStringLiteral(".bmp");
        case gtJPG:
            return QStringLiteral(".jpg");
        case gtPNG:
            return QStringLiteral(".png");
        case gtEMF:
            return QStringLiteral(".emf");
        default:
            return {};
    }
}

namespace {

// A bounds-checked little-endian reader over the field's bytes.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    qsizetype position() const { return at_; }
    void seek(qsizetype at) {
        if (at < 0 || at > bytes_.size())
            ok_ = false;
        else
            at_ = at;
    }
    quint32 u16() {
        return quint32(take(2) ? qFromLittleEndian<quint16>(bytes_.constData() + at_ - 2) : 0);
    }
    quint32 u32() { return take(4) ? qFromLittleEndian<quint32>(bytes_.constData() + at_ - 4) : 0; }
    // `length` bytes as text, a closing NUL dropped.
    QString text(qsizetype length) {
        if (!take(length)) return {};
        QByteArray raw = bytes_.mid(at_ - length, length);
        while (raw.endsWith('\0')) raw.chop(1);
        return QString::fromLatin1(raw);
    }
    // Text up to and including a NUL.
    QString zeroText() {
        const qsizetype end = bytes_.indexOf('\0', at_);
        if (end < 0) {
            ok_ = false;
            return {};
        }
        return text(end - at_ + 1);
    }
    QByteArray bytes(qsizetype length) {
        if (!take(length)) return {};
        return bytes_.mid(at_ - length, length);
    }

private:
    bool take(qsizetype length) {
        if (!ok_ || length < 0 || bytes_.size() - at_ < length) {
            ok_ = false;
            return false;
        }
        at_ += length;
        return true;
    }
    const QByteArray& bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

constexpr quint32 kWrapperSignature = 0x1C15;
constexpr quint32 kOleVersion = 0x0501;
constexpr quint32 kPackageStream = 0x0002;
constexpr quint32 kEmbeddedFile = 0x030000;

// Where a known picture file starts inside `data` (searched in its first
// 4 KiB), for objects whose data is more than the file (compound
// documents of picture programs); -1 when none.
qsizetype findPictureStart(const QByteArray& data) {
    const qsizetype limit = std::min<qsizetype>(data.size(), 4096);
    for (qsizetype i = 0; i + 4 <= limit; ++i) {
        const char* p = data.constData() + i;
        if (p[0] == '\x89' && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') return i;
        if (p[0] == '\xFF' && p[1] == '\xD8' && p[2] == '\xFF') return i;
        if (p[0] == 'B' && p[1] == 'M' && i + 14 <= data.size()) {
            const quint32 size = qFromLittleEndian<quint32>(p + 2);
            if (size > 14 && size <= quint32(data.size() - i + 64)) return i;
        }
    }
    return -1;
}

}  // namespace

TOleObject UnwrapOleObject(const QByteArray& field) {
    TOleObject object;
    object.Data = field;
    Reader r(field);
    if (r.u16() != kWrapperSignature || !r.ok()) return object;
    const quint32 headerSize = r.u16();
    r.u32();  // object type
    const quint32 nameLength = r.u16();
    const quint32 classLength = r.u16();
    const quint32 nameOffset = r.u16();
    const quint32 classOffset = r.u16();
    r.u32();  // object size
    if (!r.ok()) return object;
    Reader names(field);
    names.seek(classOffset);
    const QString className = names.text(classLength);
    names.seek(nameOffset);
    names.text(nameLength);
    r.seek(headerSize);
    if (r.u32() != kOleVersion) return object;
    r.u32();  // format
    const QString typeName = r.text(r.u32());
    r.bytes(8);
    const quint32 dataLength = r.u32();
    const QByteArray data = r.bytes(dataLength);
    if (!r.ok() || !names.ok()) return object;
    object.Wrapped = true;
    object.ClassName = typeName.isEmpty() ? className : typeName;
    object.Data = data;
    if (object.ClassName.compare(u"Package", Qt::CaseInsensitive) != 0) return object;
    // A package: the file's name and path, then the embedded file.
    Reader p(data);
    if (p.u16() != kPackageStream) return object;
    const QString fileName = p.zeroText();
    p.zeroText();  // the path it came from
    if (p.u32() != kEmbeddedFile) return object;
    p.text(p.u32());  // the temporary path
    const QByteArray file = p.bytes(p.u32());
    if (!p.ok()) return object;
    object.FileName = fileName;
    object.Data = file;
    return object;
}

TxGraphicType GraphicTypeOfBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return gtNone;
    if (bytes.startsWith("\x89PNG")) return gtPNG;
    if (bytes.startsWith("\xFF\xD8\xFF")) return gtJPG;
    if (bytes.startsWith("BM")) return gtBMP;
    if (bytes.size() >= 44 && bytes.mid(40, 4) == " EMF") return gtEMF;
    return gtOther;
}

TPictureFile PictureFileInField(const QByteArray& field) {
    TPictureFile file;
    if (field.isEmpty()) return file;
    file.Bytes = UnwrapOleObject(field).Data;
    file.Kind = GraphicTypeOfBytes(file.Bytes);
    if (file.Kind == gtOther) {
        // Data around the file (a picture program's own document).
        const qsizetype start = findPictureStart(file.Bytes);
        if (start > 0) {
            file.Bytes = file.Bytes.mid(start);
            file.Kind = GraphicTypeOfBytes(file.Bytes);
        }
    }
    if (file.Kind == gtNone) file.Kind = gtOther;  // a wrapper around nothing
    return file;
}

namespace {

quint32 bigEndian16(const QByteArray& b, qsizetype at) {
    return quint32(uchar(b[at])) << 8 | uchar(b[at + 1]);
}

// The frame header of a JPEG file holds its size: markers are walked from
// the start, each segment skipped by its length, to the first one of the
// start-of-frame kinds (C0 to CF but C4, C8 and CC).
std::optional<QSize> jpegSize(const QByteArray& b) {
    qsizetype at = 2;
    while (at + 4 <= b.size()) {
        if (uchar(b[at]) != 0xFF) return std::nullopt;
        const uchar marker = uchar(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // no length
            at += 2;
            continue;
        }
        const quint32 length = bigEndian16(b, at + 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            const int height = int(bigEndian16(b, at + 5));
            const int width = int(bigEndian16(b, at + 7));
            if (width <= 0 || height <= 0) return std::nullopt;
            return QSize(width, height);
        }
        at += 2 + qsizetype(length);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QSize> PictureFileSize(const QByteArray& file) {
    switch (GraphicTypeOfBytes(file)) {
        case gtPNG: {
            // Signature, then the IHDR chunk: length, type, width, height.
            if (file.size() < 24 || file.mid(12, 4) != "IHDR") return std::nullopt;
            const quint32 width = qFromBigEndian<quint32>(file.constData() + 16);
            const quint32 height = qFromBigEndian<quint32>(file.constData() + 20);
            if (width == 0 || height == 0 || width > 1u << 24 || height > 1u << 24) return std::nullopt;
            return QSize(int(width), int(height));
        }
        case gtBMP: {
            // The file header (14 bytes), then the info header's width and
            // height (negative for rows stored top down).
            if (file.size() < 26) return std::nullopt;
            const qint32 width = qFromLittleEndian<qint32>(file.constData() + 18);
            const qint32 height = qFromLittleEndian<qint32>(file.constData() + 22);
            if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
            return QSize(width, height < 0 ? -height : height);
        }
        case gtJPG:
            return jpegSize(file);
        default:
            return std::nullopt;
    }
}
