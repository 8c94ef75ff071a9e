// Shadows under the pictures of a workbook written by the Excel writer. The
// writer's library draws no shadows, so the finished file's drawing parts
// get them afterwards: each picture's shape properties receive an outer
// shadow (down and to the right, 40 % black), as Excel's own picture
// shadow looks.
#pragma once

#include <QString>

// Rewrites the drawing parts of the .xlsx at `path` in place; false with
// `error` set when the file cannot be read or written (it may then be
// damaged: callers work on a temporary copy).
bool addPictureShadows(const QString& path, QString* error);
