// TxDBGrid: cell conditions while drawing. The rules read the drawn row's
// values through the model (by position, no record moves); their cached
// results and statistics are dropped whenever the rows, a value or the
// filter change.
#include <QDateTime>
#include <QTimer>
#include <cmath>

#include "db/query_value.h"
#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_data_images.h"
#include "grid/xDBGrid_model.h"
#include "kit/xHTMLLabel.h"
#include "kit/xdlg.h"

void TxDBGrid::setupCellConditions() {
    const auto changed = [this] {
        CellParamsConds.DataChanged();
        SummaryDataChanged();
        // The footer follows the records shown: after an open, an edit or a
        // delete with RecalculateAfterOpen.
        if (FooterRow.RecalculateAfterOpen) scheduleFooterRecalc();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, changed);
    connect(model_, &QAbstractItemModel::dataChanged, this, changed);
    connect(model_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model_, &QAbstractItemModel::layoutChanged, this, changed);
    connect(this, &TxDBGrid::FilterChanged, this, changed);
    connect(this, &TxDBGrid::FilterChanged, this, [this] {
        if (FooterRow.RecalculateAfterFilter) scheduleFooterRecalc();
    });
    CellParamsConds.SummaryValue = [this](const QString& function, const QString& fieldName) {
        return ColumnStatistic(function, ColumnByFieldName(fieldName));
    };
    // The message waits until the paint that found the fault is over.
    CellParamsConds.OnError = [this](const QString& message) {
        QTimer::singleShot(0, this, [message] { MsgError(htmlEscape(message)); });
    };
}

std::optional<TCellCondValue> TxDBGrid::cellCondValue(int row, const QString& fieldName) const {
    const int column = ColumnByFieldName(fieldName);
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field) return std::nullopt;
    TCellCondValue v;
    const QVariant value = model_->cellVariant(row, column);
    v.IsNull = !value.isValid() || value.isNull();
    v.Text = model_->cellText(row, column);
    if (field->DataType() == db::DataType::Boolean) {
        v.ValueKind = TCellCondValue::vkBoolean;
        v.Truth = value.toBool();
    } else if (IsDateField(field)) {
        v.ValueKind = TCellCondValue::vkDate;
        const QDateTime at = value.toDateTime();
        static const QDate base(1899, 12, 30);
        if (at.isValid())
            v.Number =
                double(base.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
    } else if (IsNumericField(field)) {
        v.ValueKind = TCellCondValue::vkNumber;
        v.Number = value.toDouble();
    }
    return v;
}

void TxDBGrid::GetCellParams(int row, int column, TCellFormat& format, bool highlight) {
    if (!IsActive()) return;
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field) return;
    if (!DataImages.isEmpty()) {
        if (const std::optional<TCellCondValue> value = cellCondValue(row, field->FieldName())) {
            if (const std::optional<TDataImageChoice> image =
                    FindDataImage(DataImages, field->FieldName(), *value)) {
                format.ImageDef.UseDataImage = true;
                format.ImageDef.ImageIndex = image->ImageIndex;
                format.ImageDef.ImageAlignment = image->Alignment;
                format.ImageDef.ShowText = image->Text;
            }
        }
    }
    if (OptionsEx2.CellCondition.Active && !CellParamsConds.Items.isEmpty())
        CellParamsConds.GetFieldCond(
            field->FieldName(), format, row, highlight, false,
            [this, row](const QString& name) { return cellCondValue(row, name); });
    // "#": the cell's own value is the image.
    if (format.ImageDef.UseDataImage && format.ImageDef.ImageIndex == -3) {
        const std::optional<TCellCondValue> value = cellCondValue(row, field->FieldName());
        format.ImageDef.ImageIndex = value && !value->IsNull ? int(std::lround(value->Number)) : -1;
    }
}

void TxDBGrid::RefreshCellParamsCond() {
    CellParamsConds.DataChanged();
    viewport()->update();
}

std::optional<double> TxDBGrid::ColumnStatistic(const QString& function, int column) {
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field || !IsActive()) return std::nullopt;
    const bool numeric = IsNumericField(field) || IsDateField(field);
    const bool boolean = field->DataType() == db::DataType::Boolean;
    double sum = 0, minimum = 0, maximum = 0;
    long long values = 0, empty = 0;
    ScanColumnValues(
        column,
        [&](int, const db::Value& value) {
            if (value.isNull()) {
                ++empty;
                return true;
            }
            double number = 0;
            if (numeric || boolean) {
                const QVariant v = db::valueToVariant(value);
                if (v.typeId() == QMetaType::QDateTime) {
                    static const QDate base(1899, 12, 30);
                    const QDateTime at = v.toDateTime();
                    number = double(base.daysTo(at.date())) +
                             at.time().msecsSinceStartOfDay() / 86400000.0;
                } else {
                    number = boolean ? (v.toBool() ? 1 : 0) : v.toDouble();
                }
                if (values == 0 || number < minimum) minimum = number;
                if (values == 0 || number > maximum) maximum = number;
                sum += number;
            }
            ++values;
            return true;
        },
        false);
    const QString f = function.toUpper();
    if (f == u"COUNTVAL") return double(values);
    if (f == u"COUNTNULL") return double(empty);
    if (f == u"COUNTALL") return double(values + empty);
    if (!numeric && !boolean) return std::nullopt;
    if (f == u"SUM") return sum;
    if (values == 0) return std::nullopt;
    if (f == u"MIN") return minimum;
    if (f == u"MAX") return maximum;
    if (f == u"AVG") return sum / double(values);
    return std::nullopt;
}
