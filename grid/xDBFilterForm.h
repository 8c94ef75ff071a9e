// "Set filter": builds a whole filter expression for the data behind a
// grid and applies it. The user picks a field, a comparison and a value
// and adds the condition at the caret, joined by AND or OR; the expression
// stays editable text, so conditions can be grouped in parentheses to any
// depth ("( )" puts the selected conditions, or all, in one group). "Test"
// counts the records the expression selects and puts the previous filter
// back; "Ok" applies it. Expressions are loaded from and saved to filter
// files (*.flt: the expression as plain text).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TxDBGrid;
class TxHTMLLabel;

// The signs offered for a kind of field, and the operator each stands for.
enum TFilterFieldKind { ffkNumberOrDate, ffkBoolean, ffkText };
struct TFilterSign {
    QString Caption;
    QString Operator;  // "LIKE" for "contain" and "start with"; empty for "is between"
};
QList<TFilterSign> FilterSignsFor(TFilterFieldKind kind);

// `expression` with `condition` put in at `caret`: preceded by " AND " or
// " OR " (`logical`) when the expression holds text. `caret` becomes the
// position after the inserted text.
QString InsertFilterCondition(const QString& expression, int& caret, const QString& condition,
                              const QString& logical);

class TxDBFilterForm : public QDialog {
    Q_OBJECT
public:
    // `sorted`: the field list is sorted by caption.
    TxDBFilterForm(TxDBGrid* grid, bool sorted, QWidget* parent = nullptr);
    ~TxDBFilterForm() override;

    // The field and sign chosen in the lists (-1 when none).
    int FieldRow() const;
    void SelectField(const QString& fieldName);
    void SelectSign(int row);
    // The condition the chosen field, sign and value give; empty when the
    // value is missing or cannot be read.
    QString BuildCondition() const;
    // "Add condition": the condition inserted at the caret.
    bool AddCondition();
    // "Test": the record count the expression selects, the filter put back.
    void Test();
    // "Ok": applies the expression and closes; an expression the data
    // refuses shows "Error in expression." and keeps the dialog open.
    bool Apply();
    void LoadConditions();
    void SaveConditions();
    // "( )": the selected text, or the whole expression, in parentheses.
    void GroupConditions();

    QTreeWidget* lvFields = nullptr;
    QListWidget* lbSigns = nullptr;
    QStackedWidget* pgValues = nullptr;
    QLineEdit* eNumber = nullptr;
    QDateEdit* eDateFrom = nullptr;
    QDateEdit* eDateTo = nullptr;
    QToolButton* btPeriod = nullptr;
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QComboBox* cbText = nullptr;
    TxHTMLLabel* lblHistory = nullptr;
    QRadioButton* rbAnd = nullptr;
    QRadioButton* rbOr = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btAddAndOk = nullptr;
    QPlainTextEdit* mFilter = nullptr;
    QCheckBox* chCaseSensitive = nullptr;
    QCheckBox* chShowCount = nullptr;
    QCheckBox* chDeleteQuotes = nullptr;  // hidden
    QPushButton* btDelete = nullptr;
    QToolButton* btLoad = nullptr;
    QToolButton* btSave = nullptr;
    QToolButton* btGroup = nullptr;
    QPushButton* btTest = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

private:
    struct FieldEntry {
        QString name;
        QString caption;
        int column = -1;
        TFilterFieldKind kind = ffkText;
        bool date = false;
    };
    void fillFields(bool sorted);
    void fieldChanged();
    void signChanged();
    void insertAtCaret(const QString& text);
    void updateDefaultButton();
    QString rememberKey() const;

    QPointer<TxDBGrid> grid_;
    QList<FieldEntry> fields_;
    QList<TFilterSign> signs_;
};

// Opens "Set filter" for the grid's data modally; true when it closed with
// "Ok" (the filter is then applied and the grid told).
bool ShowFilterDialog(TxDBGrid* grid, bool sorted = false);
