// The filter-condition dialog of a grid column: one condition for one
// field, chosen from a list of comparisons with one or two values. Number
// fields get the number page, date fields the date page (with the "Set
// period" menu of ready-made periods), all others the text page. After OK
// the condition, in the filter dialect, is in FilterString().
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TxDBGrid;

class TxDBGridFilterCondForm : public QDialog {
    Q_OBJECT
public:
    explicit TxDBGridFilterCondForm(QWidget* parent = nullptr);

    // Prepares the dialog for the field of `column`: caption, page, first
    // comparison of each list; `values` fill the text page's list.
    void InitCond(TxDBGrid* grid, int column, const QStringList& values = {});
    // The condition built from the controls (what OK leaves in FilterString).
    QString BuildCondition() const;
    QString FilterString() const { return filterString_; }

    enum Page { pgNumber, pgText, pgDate };
    Page CurrentPage() const;

    QStackedWidget* pages = nullptr;
    QComboBox* cbNumOp = nullptr;
    QLineEdit* eNum1 = nullptr;
    QLineEdit* eNum2 = nullptr;
    QComboBox* cbTextOp = nullptr;
    QComboBox* cbText = nullptr;
    QComboBox* cbDateOp = nullptr;
    QDateEdit* eDate1 = nullptr;
    QDateEdit* eDate2 = nullptr;
    QToolButton* btPeriod = nullptr;
    QMenu* mnPeriod = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

private:
    void buildPeriodMenu();
    void setPeriod(const QDate& first, const QDate& last);
    void updateControls();

    TxDBGrid* grid_ = nullptr;
    QString fieldName_;
    QString filterString_;
};
