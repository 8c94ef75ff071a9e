#include "io/xlsx_picture_shadows.h"

#include <zip.h>

#include <QFile>
#include <memory>
#include <vector>

namespace {

// DrawingML's outer shadow: 4 pt blur, 3 pt away, at 45 degrees down right.
constexpr char kShadow[] =
    "<a:effectLst><a:outerShdw blurRad=\"50800\" dist=\"38100\" dir=\"2700000\" algn=\"tl\" "
    "rotWithShape=\"0\"><a:prstClr val=\"black\"><a:alpha val=\"40000\"/></a:prstClr>"
    "</a:outerShdw></a:effectLst>";

// The drawing part with a shadow in each picture's shape properties that
// has none yet (the effect list comes after the geometry, fill and line,
// so it goes last).
QByteArray withShadows(const QByteArray& drawing) {
    QByteArray out;
    out.reserve(drawing.size() + 256);
    qsizetype from = 0;
    for (;;) {
        const qsizetype pic = drawing.indexOf("<xdr:pic>", from);
        if (pic < 0) break;
        const qsizetype end = drawing.indexOf("</xdr:spPr>", pic);
        const qsizetype picEnd = drawing.indexOf("</xdr:pic>", pic);
        if (end < 0 || (picEnd >= 0 && end > picEnd)) break;
        out += drawing.mid(from, end - from);
        if (!drawing.mid(pic, end - pic).contains("<a:effectLst")) out += kShadow;
        from = end;
    }
    out += drawing.mid(from);
    return out;
}

QString zipMessage(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

}  // namespace

bool addPictureShadows(const QString& path, QString* error) {
    int code = 0;
    const QByteArray name = QFile::encodeName(path);
    zip_t* archive = zip_open(name.constData(), 0, &code);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        if (error) *error = QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return false;
    }
    // Each replaced part's bytes must live until the archive is closed.
    std::vector<std::unique_ptr<QByteArray>> parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(archive, zip_uint64_t(i), 0);
        const QByteArray entryName = entry ? QByteArray(entry) : QByteArray();
        if (!entryName.startsWith("xl/drawings/drawing") || !entryName.endsWith(".xml")) continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_file_t* file = nullptr;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > (64u << 20) || !(file = zip_fopen_index(archive, zip_uint64_t(i), 0))) {
            if (error) *error = zipMessage(archive);
            zip_discard(archive);
            return false;
        }
        QByteArray drawing(qsizetype(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, drawing.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size)) {
            if (error) *error = zipMessage(archive);
            zip_discard(archive);
            return false;
        }
        parts.push_back(std::make_unique<QByteArray>(withShadows(drawing)));
        zip_source_t* source = zip_source_buffer(archive, parts.back()->constData(),
                                                 zip_uint64_t(parts.back()->size()), 0);
        if (!source || zip_file_replace(archive, zip_uint64_t(i), source, 0) != 0) {
            if (source) zip_source_free(source);
            if (error) *error = zipMessage(archive);
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        if (error) *error = zipMessage(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}
