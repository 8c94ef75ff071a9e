#include "io/dialog/tree_export_source.h"

#include <QTreeView>

bool TreeExportSource::usable() const {
    return view_.model() != nullptr;
}

bool TreeExportSource::walk(const QModelIndex& parent, int level,
                            const std::function<bool(const QModelIndex&, int)>& visit) const {
    const QAbstractItemModel* model = view_.model();
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (!visit(index, level)) return false;
        // Collapsed nodes keep their children out of the export.
        if (view_.isExpanded(index) && !walk(index, level + 1, visit)) return false;
    }
    return true;
}

size_t TreeExportSource::recordCount() const {
    if (!usable()) return 0;
    size_t count = 0;
    walk(view_.rootIndex(), 0, [&count](const QModelIndex&, int) {
        ++count;
        return true;
    });
    return count;
}

bool TreeExportSource::scan(bool, const std::function<bool(size_t recIdx)>& visit) {
    if (!usable()) return true;
    size_t recIdx = 0;
    const bool completed = walk(view_.rootIndex(), 0, [&](const QModelIndex& index, int level) {
        node_.level = level;
        node_.text = index.data(Qt::DisplayRole).toString();
        return visit(++recIdx);
    });
    node_ = {};
    return completed;
}

const db::Value& TreeExportSource::value(int) const {
    static const db::Value kNone;
    return kNone;
}
