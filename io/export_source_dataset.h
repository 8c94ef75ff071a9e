// The export sources of a dataset (stDataset): the records of a TQueryUDB in
// its present order, filter and sort; its columns are the query's fields.
#pragma once

#include "db/xDBComponents_UDB_query.h"
#include "io/export_source.h"

class DatasetExportSource : public ExportSource {
public:
    explicit DatasetExportSource(TCustomQueryUDB& query) : query_(query) {}

    TSourceType sourceType() const override { return stDataset; }
    bool usable() const override { return query_.Active(); }
    std::vector<ExportColumn> columns() const override;
    size_t recordCount() const override { return query_.RecordCount(); }
    bool scan(bool useDisableControl, const std::function<bool(size_t recIdx)>& visit) override;
    const db::Value& value(int columnIndex) const override;

protected:
    TCustomQueryUDB& query_;
};

// The export source of a single-record view (stRecView): the current record
// of a dataset alone, under all the dataset's fields.
class RecordViewExportSource : public DatasetExportSource {
public:
    using DatasetExportSource::DatasetExportSource;

    TSourceType sourceType() const override { return stRecView; }
    size_t recordCount() const override { return usable() && !query_.IsEmpty() && query_.RecNo() > 0 ? 1 : 0; }
    // Visits the current record once, without moving; none when there is no
    // current record.
    bool scan(bool useDisableControl, const std::function<bool(size_t recIdx)>& visit) override;
};
