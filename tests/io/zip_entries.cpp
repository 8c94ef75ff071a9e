#include "zip_entries.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace io_test {
namespace {

quint32 u32(const QByteArray& b, qsizetype at) {
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint32 u16(const QByteArray& b, qsizetype at) {
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

QByteArray inflateRaw(const QByteArray& in, qsizetype size) {
    QByteArray out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

}  // namespace

QMap<QString, QByteArray> zipEntries(const QString& path) {
    QMap<QString, QByteArray> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    const QByteArray zip = file.readAll();
    // The end record: its signature within the last 64 KiB and 22 bytes.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(zip, end) != 0x06054b50) --end;
    if (end < 0) return entries;
    const quint32 count = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    for (quint32 i = 0; i < count; ++i) {
        if (u32(zip, at) != 0x02014b50) return {};
        const quint32 method = u16(zip, at + 10);
        const quint32 packed = u32(zip, at + 20), size = u32(zip, at + 24);
        const quint32 nameLength = u16(zip, at + 28);
        const quint32 extra = u16(zip, at + 30), comment = u16(zip, at + 32);
        const quint32 local = u32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype data = qsizetype(local) + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        const QByteArray raw = zip.mid(data, packed);
        entries[name] = method == 0 ? raw : inflateRaw(raw, size);
        at += 46 + nameLength + extra + comment;
    }
    return entries;
}

}  // namespace io_test
