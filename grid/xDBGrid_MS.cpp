#include "grid/xDBGrid_MS.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <exception>
#include <memory>

#include "db/wait_cursor.h"
#include "grid/xDBGrid_model.h"
#include "kit/xdlg.h"

TxDBGrid_MS::TxDBGrid_MS(QWidget* parent) : TxDBGrid(parent) {
    SelectedRowsBkColor = QApplication::palette().color(QPalette::Highlight);
    SelectedRowsFontColor = QApplication::palette().color(QPalette::HighlightedText);
    verticalHeader()->viewport()->installEventFilter(this);
    // Records a filter hides leave the selection.
    connect(this, &TxDBGrid::FilterChanged, this, [this] {
        if (IsActive() && selection_.Refresh(*DataSet())) changed();
    });
    connect(gridModel(), &TxDBGridModel::dataSetReset, this, [this] {
        const bool active = IsActive();
        const size_t count = active ? DataSet()->RecordCount() : 0;
        if (!active || DataSet() != lastDataSet_) {
            // Opening or closing the query starts a new selection.
            anchor_.reset();
            if (!selection_.IsEmpty()) {
                selection_.Clear();
                changed();
            }
        } else if (count < lastRecordCount_ && !selection_.IsEmpty() &&
                   selection_.Refresh(*DataSet())) {
            changed();  // deleted records leave it
        }
        lastDataSet_ = active ? DataSet() : nullptr;
        lastRecordCount_ = count;
    });
}

std::optional<quint64> TxDBGrid_MS::keyAt(int row) const {
    if (!IsActive() || row < 0 || row == gridModel()->newRecordRow()) return std::nullopt;
    try {
        return DataSet()->RecordKey(size_t(row));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool TxDBGrid_MS::IsRecordSelected(int position) const {
    if (!IsActive() || position < 0 || selection_.IsEmpty()) return false;
    return selection_.ContainsPosition(*DataSet(), size_t(position));
}

bool TxDBGrid_MS::HasSelectedRecords() const {
    return !selection_.IsEmpty();
}

std::vector<size_t> TxDBGrid_MS::SelectedPositions() const {
    if (!IsActive() || selection_.IsEmpty()) return {};
    return selection_.Positions(*DataSet());
}

bool TxDBGrid_MS::IsActiveSelected() const {
    return IsActive() && IsRecordSelected(gridModel()->currentRow());
}

void TxDBGrid_MS::repaintRow(int row) {
    if (row < 0) return;
    const QModelIndex first = gridModel()->index(row, 0);
    const QRect rect = visualRect(first);
    viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height()));
}

void TxDBGrid_MS::changed() {
    SummaryDataChanged();  // the selected records' figures differ now
    if (FooterRow.RecalculateAfterMultiSelect) scheduleFooterRecalc();
    if (OnSelectionChanged) OnSelectionChanged();
    emit SelectionChanged();
}

void TxDBGrid_MS::SelectActive() {
    const int row = gridModel()->currentRow();
    const std::optional<quint64> key = keyAt(row);
    if (!key) return;
    selection_.Insert(*key);
    anchor_ = key;
    repaintRow(row);
    changed();
}

void TxDBGrid_MS::DeSelectActive() {
    const int row = gridModel()->currentRow();
    const std::optional<quint64> key = keyAt(row);
    if (!key) return;
    selection_.Remove(*key);
    repaintRow(row);
    changed();
}

void TxDBGrid_MS::DeSelectAll() {
    if (selection_.IsEmpty()) return;
    selection_.Clear();
    viewport()->update();
    changed();
}

void TxDBGrid_MS::SelectAll() {
    bulkSelect(false);
}

void TxDBGrid_MS::ReverseSelection() {
    bulkSelect(true);
}

void TxDBGrid_MS::bulkSelect(bool toggle) {
    if (!IsActive()) return;
    TCustomQueryUDB* query = DataSet();
    selection_.Refresh(*query);
    db::WaitCursor wait(true);
    const size_t count = query->RecordCount();
    const size_t current = query->RecNo();
    selection_.Reserve(toggle ? selection_.Count() : count);
    bool asked = false;
    size_t selectedSoFar = 0;
    {
        // Records are made current only for OnSelectingRecords; then the
        // grid stays quiet until the walk is over.
        std::unique_ptr<ScopedControlsOff> quiet;
        if (OnSelectingRecords) quiet = std::make_unique<ScopedControlsOff>(*query);
        const std::vector<quint64> keys = query->RecordKeys();
        for (size_t position = 0; position < count && position < keys.size(); ++position) {
            const quint64 key = keys[position];
            const bool selected = toggle ? selection_.Toggle(key) : (selection_.Insert(key), true);
            if (!selected) continue;
            if (OnSelectingRecords) {
                query->SetRecNo(position + 1);
                OnSelectingRecords();
            }
            ++selectedSoFar;
            // One question for the whole walk, once it has reached the count.
            if (!asked && SelectingConfirmRecCount > 0 &&
                selectedSoFar == size_t(SelectingConfirmRecCount) && position + 1 < count) {
                asked = true;
                if (MsgQuestion(QStringLiteral("There was already selected %1 records, continue?")
                                    .arg(selectedSoFar)) != mrYes)
                    break;
            }
        }
        if (OnSelectingRecords && current > 0) query->SetRecNo(current);
    }
    viewport()->update();
    changed();
}

void TxDBGrid_MS::selectRange(int fromRow, int toRow) {
    // From the clicked record towards the anchor, one record at a time.
    const int step = fromRow <= toRow ? 1 : -1;
    bool asked = false;
    int selectedSoFar = 0;
    for (int row = fromRow;; row += step) {
        if (const std::optional<quint64> key = keyAt(row)) {
            selection_.Insert(*key);
            ++selectedSoFar;
        } else {
            break;  // the data ended
        }
        if (row == toRow) break;
        if (!asked && SelectingConfirmRecCount > 0 && selectedSoFar == SelectingConfirmRecCount) {
            asked = true;
            if (MsgQuestion(QStringLiteral("There was already selected %1 records, continue?")
                                .arg(selectedSoFar)) != mrYes)
                break;
        }
    }
    viewport()->update();
}

void TxDBGrid_MS::indicatorClick(int row, bool shift, std::optional<quint64> anchor) {
    if (!IsActive() || row < 0) return;
    if (row != gridModel()->currentRow() && row != gridModel()->newRecordRow()) {
        try {
            DataSet()->SetRecNo(size_t(row) + 1);  // posts a pending edit first
        } catch (const std::exception& error) {
            MsgError(QString::fromUtf8(error.what()).toHtmlEscaped());
            return;
        }
    }
    const int current = gridModel()->currentRow();
    const std::optional<size_t> anchorAt =
        anchor && IsActive() ? DataSet()->PositionOfRecordKey(*anchor) : std::nullopt;
    if (shift && !SingleSelect && anchorAt) {
        selectRange(current, int(*anchorAt));
    } else if (const std::optional<quint64> key = keyAt(current)) {
        selection_.Toggle(*key);
        anchor_ = key;
        repaintRow(current);
    }
    changed();
}

bool TxDBGrid_MS::CanDeleteSelected() const {
    if (!IsActive() || !EditingOption || !DataSet()->CanModify()) return false;
    bool can = true;
    if (OnCanDeleteSelected) OnCanDeleteSelected(can);
    return can;
}

bool TxDBGrid_MS::DeleteSelected() {
    if (OnDeleteSelected) {
        OnDeleteSelected();
        return false;
    }
    if (!IsActive()) return false;
    TCustomQueryUDB* query = DataSet();
    if (query->IsNewRec()) {
        query->Cancel();  // the record being added is dropped, not deleted
        return true;
    }
    if (!EditingOption || query->RecNo() == 0 || !query->CanModify()) return false;
    selection_.Refresh(*query);
    if (DeleteOnlySelected && selection_.IsEmpty()) {
        MsgInfo(QStringLiteral("No record selected."));
        return false;
    }
    if (ConfirmDeleteOption) {
        const QString question = selection_.Count() < 2
                                     ? QStringLiteral("Delete selected record?")
                                     : QStringLiteral("Delete all selected records?");
        if (MsgQuestion(question) != mrYes) return false;
    }
    const std::vector<size_t> positions = selection_.IsEmpty()
                                              ? std::vector<size_t>{query->RecNo() - 1}
                                              : selection_.Positions(*query);
    try {
        db::WaitCursor wait(positions.size() > 1);
        query->DeleteRecords(positions);
    } catch (const std::exception& error) {
        // Nothing was deleted; the selection stays for another try.
        MsgError(QString::fromUtf8(error.what()).toHtmlEscaped());
        return false;
    }
    const bool hadSelection = !selection_.IsEmpty();
    selection_.Clear();
    anchor_.reset();
    viewport()->update();
    if (hadSelection) changed();
    return true;
}

int TxDBGrid_MS::GetScopeRecCount(TRecordScope scope) const {
    if (!IsActive()) return 0;
    const TCustomQueryUDB* query = DataSet();
    const int selected = int(selection_.Positions(*query).size());
    const int current = query->RecNo() > 0 ? 1 : 0;
    switch (scope) {
        case rsSelectedRecOnly:
            return selected;
        case rsSelectedOrActiveRec:
            return selected > 0 ? selected : current;
        case rsSelectedOrAllRec:
            return selected > 0 ? selected : int(query->RecordCount());
        case rsActiveRecOnly:
            return current;
        case rsAllRec:
            return int(query->RecordCount());
    }
    return 0;
}

std::vector<size_t> TxDBGrid_MS::ScopePositions(TRecordScope scope) const {
    std::vector<size_t> positions;
    if (!IsActive()) return positions;
    const TCustomQueryUDB* query = DataSet();
    const bool useSelection =
        scope == rsSelectedRecOnly || scope == rsSelectedOrActiveRec || scope == rsSelectedOrAllRec;
    if (useSelection) positions = selection_.Positions(*query);
    if (!positions.empty() || scope == rsSelectedRecOnly) return positions;
    if (scope == rsSelectedOrActiveRec || scope == rsActiveRecOnly) {
        if (query->RecNo() > 0) positions.push_back(query->RecNo() - 1);
        return positions;
    }
    positions.resize(query->RecordCount());
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    return positions;
}

void TxDBGrid_MS::ProcScopeRecords(TRecordScope scope,
                                   const std::function<void(TxDBGrid_MS&)>& callBack) {
    if (!IsActive()) return;
    db::WaitCursor wait(true);
    for (size_t position : ScopePositions(scope)) {
        DataSet()->SetRecNo(position + 1);
        callBack(*this);
    }
}

QMenu* TxDBGrid_MS::MultiselectPopup() {
    if (!popup_) popup_ = new QMenu(this);
    popup_->clear();
    popup_->addAction(QStringLiteral("Select all records"), this, &TxDBGrid_MS::SelectAll);
    popup_->addAction(QStringLiteral("Deselect all records"), this, &TxDBGrid_MS::DeSelectAll);
    popup_->addAction(QStringLiteral("Reverse selection"), this, &TxDBGrid_MS::ReverseSelection);
    popup_->addSeparator();
    if (IsActive()) selection_.Refresh(*DataSet());
    QAction* remove =
        popup_->addAction(QStringLiteral("Delete selected records (%1)").arg(selection_.Count()),
                          this, [this] { DeleteSelected(); });
    remove->setEnabled(CanDeleteSelected() && !selection_.IsEmpty());
    return popup_;
}

void TxDBGrid_MS::GetCellParams(int row, int column, TCellFormat& format, bool highlight) {
    if (!skipSelection_ && !highlight && IsRecordSelected(row)) {
        format.Background = SelectedRowsBkColor;
        format.FontColor = SelectedRowsFontColor;
    }
    TxDBGrid::GetCellParams(row, column, format, highlight);
}

void TxDBGrid_MS::GetCellParamsAsNotSelected(int row, int column, TCellFormat& format,
                                             bool highlight) {
    skipSelection_ = true;
    GetCellParams(row, column, format, highlight);
    skipSelection_ = false;
}

void TxDBGrid_MS::TitleExClick() {
    if (MultiSelect && OptionsEx2.FixedCell.TitleExBtnSelectAll && IsActive()) {
        SelectAll();
        return;
    }
    TxDBGrid::TitleExClick();
}

void TxDBGrid_MS::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!MultiSelect || event->button() != Qt::LeftButton || !at.isValid()) {
        TxDBGrid::mousePressEvent(event);
        return;
    }
    const std::optional<quint64> before = keyAt(gridModel()->currentRow());
    const Qt::KeyboardModifiers mods = event->modifiers();
    TxDBGrid::mousePressEvent(event);
    const bool shift = mods & Qt::ShiftModifier;
    if (SelectByClickOnRow || shift || (mods & Qt::ControlModifier)) {
        // With Shift the record that was current is where the range starts.
        indicatorClick(at.row(), shift, shift ? before : anchor_);
    } else if (DeselectAllByClickOnRow) {
        DeSelectAll();
    }
}

void TxDBGrid_MS::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        if (CanDeleteSelected() || (IsActive() && DataSet()->IsNewRec())) DeleteSelected();
        event->accept();
        return;
    }
    if (MultiSelect && mods == Qt::ShiftModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const std::optional<quint64> before = keyAt(gridModel()->currentRow());
        QKeyEvent plain(event->type(), key, Qt::NoModifier);
        TxDBGrid::keyPressEvent(&plain);
        indicatorClick(gridModel()->currentRow(), true, before);
        event->accept();
        return;
    }
    TxDBGrid::keyPressEvent(event);
}

bool TxDBGrid_MS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress &&
        MultiSelect && OptionsEx2.FixedCell.FixedColBtn && IsActive()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && row >= 0) {
            indicatorClick(row, mouse->modifiers() & Qt::ShiftModifier, anchor_);
            return true;
        }
        if (mouse->button() == Qt::RightButton && ShowMultiselectPopup) {
            MultiselectPopup()->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return TxDBGrid::eventFilter(watched, event);
}
