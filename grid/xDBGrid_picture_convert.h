// The stored pictures of a grid's picture column converted to another kind
// ("Convert..." of the picture window): the current record's, or, after a
// question, every record's with the progress window and its abort link.
//
// What callers rely on:
// - A field that may not be changed gets "Error: Cannot edit record." and
//   nothing is written.
// - A record is skipped when its field is null, unreadable, a picture that
//   cannot be decoded here (a metafile), or already of the kind.
// - Each converted record is posted on its own (a record already being
//   edited stays in edit mode with the new picture); a failure is reported
//   and stops the walk, leaving the records posted before it converted.
// - After converting all records the record that was current is current
//   again.
#pragma once

#include "db/ole_picture.h"

class TxDBGrid;

// Returns the number of records converted.
int ConvertStoredPictures(TxDBGrid* grid, int column, TxGraphicType kind, bool allRecords);
