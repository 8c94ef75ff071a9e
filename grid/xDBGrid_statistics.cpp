// TxDBGrid: column statistics and the title statistics menu. Results are
// kept per column until the rows, a value, the filter or the selection
// change; the menu computes only its own column, once per change.
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "db/query_value.h"
#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_model.h"

bool TxDBGrid::IsRecordSelected(int) const {
    return false;
}

void TxDBGrid::SummaryDataChanged() {
    summaries_.clear();
    summariesForPopup_ = false;
}

TSummaryKind TxDBGrid::summaryKind(int column) const {
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field) return TSummaryKind::Other;
    if (field->DataType() == db::DataType::Boolean) return TSummaryKind::Boolean;
    if (IsDateField(field)) return TSummaryKind::Date;
    if (IsNumericField(field)) return TSummaryKind::Number;
    return TSummaryKind::Other;
}

void TxDBGrid::computeSummaries(const QList<int>& columns, bool distinct) {
    std::vector<TSummaryAccumulator> sums;
    QList<int> scanned;
    for (int column : columns) {
        const std::optional<TQueryField> field = ColumnField(column);
        if (!field) continue;
        std::function<QString(const db::Value&)> text;
        if (distinct) {
            const bool picture = model_->cellKind(column) == TxDBGridModel::ckPicture;
            text = [field, picture](const db::Value& value) {
                return CellDisplayText(*field, value, picture);
            };
        }
        sums.emplace_back(field->FieldName(), summaryKind(column), std::move(text));
        scanned.append(column);
    }
    if (scanned.isEmpty() || !IsActive()) return;
    // The selection as one flag per record, worked out once.
    std::vector<char> mask;
    if (HasSelectedRecords()) {
        mask.assign(DataSet()->RecordCount(), 0);
        for (size_t position : SelectedPositions())
            if (position < mask.size()) mask[position] = 1;
    }
    const auto selected = [&](int position) {
        return size_t(position) < mask.size() && mask[size_t(position)];
    };
    if (scanned.size() == 1) {
        TSummaryAccumulator& sum = sums.front();
        ScanColumnValues(
            scanned.front(),
            [&](int position, const db::Value& value) {
                sum.add(value, selected(position));
                return true;
            },
            false);
    } else {
        ScanColumnsValues(
            scanned,
            [&](int position, const std::vector<db::Value>& values) {
                const bool isSelected = selected(position);
                for (int i = 0; i < scanned.size(); ++i)
                    sums[size_t(i)].add(values[size_t(scanned[i])], isSelected);
                return true;
            },
            false);
    }
    for (int i = 0; i < scanned.size(); ++i) summaries_[scanned[i]] = sums[size_t(i)].finish();
}

TSummaryResults TxDBGrid::SummaryResults(int column, bool recalculate) {
    if (!ColumnField(column) || !IsActive()) return {};
    const bool distinct = OptionsEx2.FixedCell.TitlePopupDistinctValues;
    const auto kept = summaries_.constFind(column);
    if (recalculate || kept == summaries_.cend() || (distinct && !kept->DistinctCounted))
        computeSummaries({column}, distinct);
    return summaries_.value(column);
}

void TxDBGrid::RecalculateSummaryResults(bool useForPopup) {
    summaries_.clear();
    QList<int> columns;
    for (int c = 0; c < model_->columnCount(); ++c) columns.append(c);
    const bool distinct = OptionsEx2.FixedCell.TitlePopupDistinctValues &&
                          TitlePopupItems.join(u'\n').contains(QStringLiteral("%DISTINCTVALUES"),
                                                               Qt::CaseInsensitive);
    computeSummaries(columns, distinct);
    summariesForPopup_ = useForPopup;
    footerResults_ = summaries_;
    RefreshFooter();
}

TFilledSummary TxDBGrid::SummaryText(int column, const QString& pattern) const {
    TSummaryResults results = summaries_.value(column);
    if (results.Field.isEmpty()) results.Kind = summaryKind(column);
    return SummaryText(column, pattern, results);
}

TFilledSummary TxDBGrid::SummaryText(int, const QString& pattern,
                                     const TSummaryResults& results) const {
    const qint64 recNo = IsActive() ? qint64(DataSet()->RecNo()) : 0;
    const auto dateText = [](double days) {
        return DateTimeDisplayText(QVariant(db::accessDaysToDateTime(days)));
    };
    return FillSummaryTemplate(pattern, results, recNo, {}, dateText);
}

QMenu* TxDBGrid::TitleStatisticsMenu(int column) {
    if (!titleMenu_) titleMenu_ = new QMenu(this);
    titleMenu_->clear();
    const bool enabled = OptionsEx2.FixedCell.TitlePopup;
    if (enabled && TitlePopupItems.isEmpty()) TitlePopupItems = DefaultTitlePopupItems();
    if (TitlePopupItems.join(QString()).trimmed().isEmpty() || !enabled) return nullptr;
    const std::optional<TQueryField> field = ColumnField(column);
    if (!field) return nullptr;
    const bool distinct = OptionsEx2.FixedCell.TitlePopupDistinctValues &&
                          TitlePopupItems.join(u'\n').contains(QStringLiteral("%DISTINCTVALUES"),
                                                               Qt::CaseInsensitive);
    // The menu's own column once per change of the data, unless the last
    // recalculation of all columns is to be used.
    const auto kept = summaries_.constFind(column);
    if (kept == summaries_.cend() || (distinct && !kept->DistinctCounted && !summariesForPopup_))
        computeSummaries({column}, distinct);

    const auto copyAction = [this, column](QAction* action, const QString& copyText) {
        connect(action, &QAction::triggered, this, [this, column, copyText] {
            if (OnTitlePopupItemClick)
                OnTitlePopupItemClick(column, copyText);
            else
                QApplication::clipboard()->setText(copyText);
        });
    };
    copyAction(titleMenu_->addAction(GetTitleText(column) + u':'), field->FieldName());
    titleMenu_->addSeparator();
    const TSummaryResults results = summaries_.value(column);
    for (const QString& raw : TitlePopupItems) {
        const QString line = raw.trimmed();
        if (line == u"-") {
            titleMenu_->addSeparator();
            continue;
        }
        const bool distinctLine =
            line.contains(QStringLiteral("%DISTINCTVALUES"), Qt::CaseInsensitive);
        if (distinctLine && !OptionsEx2.FixedCell.TitlePopupDistinctValues) continue;
        const TFilledSummary filled = SummaryText(column, line);
        if (!distinctLine) {
            copyAction(titleMenu_->addAction(filled.Text),
                       filled.Values.join(QStringLiteral("; ")));
            continue;
        }
        // The distinct values as a submenu; an entry copies its value.
        QMenu* values = titleMenu_->addMenu(filled.Text);
        for (const TDistinctValues& value : results.DistinctValues)
            copyAction(
                values->addAction(QStringLiteral("%1 (%2)").arg(value.Value).arg(value.Count)),
                value.Value);
    }
    return titleMenu_;
}
