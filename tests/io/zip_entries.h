// The entries of a zip file (an .xlsx workbook) by name, stored or
// deflated, read with zlib: what a test needs to look inside a workbook at
// the parts a spreadsheet program does not show as cells (pictures and
// their anchors). Empty when the file is no zip it can read.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace io_test {

QMap<QString, QByteArray> zipEntries(const QString& path);

}  // namespace io_test
