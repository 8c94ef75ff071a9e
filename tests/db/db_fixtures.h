// Fixture paths and temporary copies for the tests of db/. A fixture a test
// only reads is still opened from a copy, one per test process: the data
// layer opens for writing whatever file it may write, which takes the
// file's writer lock and puts a lock file beside it, and test processes
// running side by side must not meet over the shared originals. A test that
// changes a file copies it into a folder of its own.
#pragma once

#include "common/qt_fixture_files.h"

namespace db_test {

inline QString fixture(const QString& relative) {
    static const QTemporaryDir dir;
    const QString name = QString(relative).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString copy = dir.filePath(name);
    if (!QFileInfo::exists(copy)) testing_support::qtCopyFixture(dir, relative, name);
    return copy;
}

// Copies a fixture into `dir` (writable) under `name` (the fixture's own name
// when empty) and returns the copy's path; a failed copy fails the test.
inline QString copyFixture(const QTemporaryDir& dir, const QString& relative,
                           const QString& name = QString()) {
    return testing_support::qtCopyFixture(dir, relative, name);
}

}  // namespace db_test
