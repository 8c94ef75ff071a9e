// "Conditions for colored records": the editor of a grid's cell conditions.
// One row per rule plus an empty row for a new one; "Use" and "Ok" write
// the rows into the grid's rule list and switch the conditions on.
//
// "Value to compare" (TxDBGridCellParamsValuesForm) helps to enter a rule's
// comparison value: a fixed value from the field's existing values, today's
// date, or another field (optionally a statistic of it).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "grid/xDBGrid_cell_cond.h"

class QComboBox;
class QDateEdit;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class TxDBGrid;
class TxHTMLLabel;
class TxStringGridEd;

class TxDBGridCellParamsForm : public QDialog {
    Q_OBJECT
public:
    enum Columns {
        ccHeader,
        ccField,
        ccSign,
        ccValue,
        ccAction,
        ccFontColor,
        ccBkColor,
        ccBold,
        ccWholeRow,
        ccIcon,
        ccShowText,
        ccStopIfTrue,
        ccSkip,
        ccCount
    };

    explicit TxDBGridCellParamsForm(TxDBGrid* grid, QWidget* parent = nullptr);

    // The grid's rules into the rows (and the empty row after them).
    void LoadRules();
    // The rows as rules: every row but the trailing empty one.
    QList<TCellParamsCond> RowsAsRules() const;
    // "Use": the rows into the grid, conditions on, the grid redrawn, the
    // dialog reloaded from the grid.
    void UseRules();
    int RuleRowCount() const;
    // The value dialog for the current row's field; false when the row has
    // no valid field or the dialog was cancelled.
    bool EditValue(int row);
    // Runs the value dialog: exec() when unset (tests answer it here).
    std::function<int(QDialog& form)> runValueForm;

    TxStringGridEd* sgCond = nullptr;
    QToolButton* btUp = nullptr;
    QToolButton* btDown = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btAll = nullptr;
    QPushButton* btUse = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

private:
    void finishCell(int col, int row);
    void moveRow(int delta);
    QString fieldNameOf(const QString& caption) const;
    QString captionOf(const QString& fieldName) const;

    QPointer<TxDBGrid> grid_;
    QStringList captions_;
    QStringList fieldNames_;
};

class TxDBGridCellParamsValuesForm : public QDialog {
    Q_OBJECT
public:
    // For the rule on `column` of `grid` with the operator text `sign` and
    // the value `value`.
    TxDBGridCellParamsValuesForm(TxDBGrid* grid, int column, const QString& sign,
                                 const QString& value, QWidget* parent = nullptr);
    // The value OK writes back.
    QString Value() const;
    // OK: refused while "Value of other field" has no field.
    bool Accept();

    TxHTMLLabel* lblCond = nullptr;
    QRadioButton* rbFix = nullptr;
    QComboBox* cbFix = nullptr;
    QRadioButton* rbDate = nullptr;
    QDateEdit* eDate = nullptr;
    QCheckBox* chActualDate = nullptr;
    QRadioButton* rbField = nullptr;
    QComboBox* cbField = nullptr;
    QComboBox* cbSummary = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
};

// Opens the conditions dialog for `grid` modally; true when closed with Ok.
bool ShowCellConditionsDialog(TxDBGrid* grid);
