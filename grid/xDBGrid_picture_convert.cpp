#include "grid/xDBGrid_picture_convert.h"

#include <QElapsedTimer>
#include <exception>
#include <stdexcept>
#include <vector>

#include "db/query_value.h"
#include "db/xDBComponents_UDB_query.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_model.h"
#include "grid/xDBGrid_picture_data.h"
#include "kit/xdlg.h"

namespace {

// Converts the current record's picture; false when it was skipped.
bool convertCurrent(TxDBGrid* grid, int column, TxGraphicType kind) {
    TxDBGridModel* model = grid->gridModel();
    const int row = model->currentRow();
    if (row < 0) return false;
    const TDecodedPicture picture = DecodePicture(model->cellVariant(row, column).toByteArray());
    if (picture.Kind == gtNone || picture.Kind == gtError || picture.Kind == kind ||
        picture.Image.isNull())
        return false;
    const QByteArray bytes = EncodePicture(picture.Image, kind);
    TCustomQueryUDB* query = grid->DataSet();
    const bool entered = !query->IsEditing();
    if (!grid->BeginCellEdit(column)) return false;
    try {
        if (!model->writeCell(column, db::Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()))))
            throw std::runtime_error("The picture was not stored.");
        if (entered) query->Post();
    } catch (...) {
        if (entered && query->IsEditing()) query->Cancel();
        throw;
    }
    return true;
}

}  // namespace

int ConvertStoredPictures(TxDBGrid* grid, int column, TxGraphicType kind, bool allRecords) {
    if (!grid || !grid->DataSet() || !grid->IsActive()) return 0;
    if (!grid->CanEditColumn(column)) {
        MsgError(QStringLiteral("Error: Cannot edit record."));
        return 0;
    }
    int converted = 0;
    TCustomQueryUDB* query = grid->DataSet();
    const size_t current = query->RecNo();
    try {
        if (!allRecords) return convertCurrent(grid, column, kind) ? 1 : 0;
        if (MsgQuestionEx(QStringLiteral("Continue?"),
                          QStringLiteral("This action change format of this field for all records in table.")) !=
            mrYes)
            return 0;
        const size_t count = query->RecordCount();
        bool aborted = false;
        QElapsedTimer shown;
        shown.start();
        for (size_t recNo = 1; recNo <= count && !aborted; ++recNo) {
            query->SetRecNo(recNo);
            if (convertCurrent(grid, column, kind)) ++converted;
            // Drawn at most ten times a second: each update repaints.
            if (recNo == 1 || shown.elapsed() >= 100) {
                shown.restart();
                ShowProgress(QStringLiteral("Converting..."), grid, int((recNo - 1) * 100 / count),
                             [&] { aborted = true; });
            }
        }
        ShowProgress(QString());
    } catch (const std::exception& error) {
        ShowProgress(QString());
        ShowErrorReport(QStringLiteral("Cannot convert the picture."), error);
    }
    if (allRecords && current > 0 && query->RecNo() != current) query->SetRecNo(current);
    return converted;
}
