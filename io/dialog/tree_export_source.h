// The export source of a tree view (stTreeView): one node per record, in
// tree order from the first top-level node, depth first, descending only
// into expanded nodes (what the user sees when every node is scrolled to).
// A tree has no columns; writers take each node's level and text.
#pragma once

#include <QModelIndex>

#include "io/export_source.h"

class QTreeView;

class TreeExportSource : public ExportSource {
public:
    explicit TreeExportSource(const QTreeView& view) : view_(view) {}

    TSourceType sourceType() const override { return stTreeView; }
    bool usable() const override;
    std::vector<ExportColumn> columns() const override { return {}; }
    size_t recordCount() const override;
    bool scan(bool useDisableControl, const std::function<bool(size_t recIdx)>& visit) override;
    const db::Value& value(int columnIndex) const override;
    const ExportTreeNode* treeNode() const override { return &node_; }

private:
    // Calls `visit` for each written node with its level; stops when it
    // returns false, and then returns false itself.
    bool walk(const QModelIndex& parent, int level,
              const std::function<bool(const QModelIndex&, int level)>& visit) const;

    const QTreeView& view_;
    ExportTreeNode node_;
};
