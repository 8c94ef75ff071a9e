// "Fields selection and properties": which columns of a grid are shown,
// their order, and each column's title, alignment, background colour,
// export width, display format and font.
// Visibility and order act on the grid at once; the properties of the
// chosen entry wait for "Use", and leaving an entry (or the dialog) with
// changes not used asks "Use changes?" (Yes uses them, No drops them,
// Cancel stays on the entry).
#pragma once

#include <QDialog>
#include <QFont>
#include <optional>

#include "grid/xDBGrid_model.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TxDBGrid;
class TxHTMLLabel;

class TxDBFieldsForm : public QDialog {
    Q_OBJECT
public:
    explicit TxDBFieldsForm(TxDBGrid* grid, QWidget* parent = nullptr);

    // The entry of the list for a grid column (-1 when none).
    int EntryOfColumn(int column) const;
    // Checks or unchecks an entry: shows or hides its column.
    void SetEntryChecked(int entry, bool checked);
    // "All": checks every entry the first time, unchecks every entry the
    // next time, and so on.
    void ToggleAll();
    // Moves the current entry and its column by one place.
    void MoveEntry(int delta);
    // Makes `entry` current; false when the user cancelled the question
    // about changes not used (the entry stays).
    bool SelectEntry(int entry);
    // Applies the edited properties to the current entry's column.
    void UseChanges();
    bool HasChanges() const;

    QListWidget* lbFields = nullptr;
    TxHTMLLabel* lblAll = nullptr;
    QToolButton* btUp = nullptr;
    QToolButton* btDown = nullptr;
    QGroupBox* gbField = nullptr;
    QLineEdit* eCaption = nullptr;
    QRadioButton* rbLeft = nullptr;
    QRadioButton* rbRight = nullptr;
    QRadioButton* rbCenter = nullptr;
    QComboBox* cbColor = nullptr;
    // The width in characters an export gives the column, the display
    // format of number and date columns, and the column's font.
    QSpinBox* eSize = nullptr;
    QComboBox* cbFormat = nullptr;
    QPushButton* btFont = nullptr;
    QLabel* lblExample = nullptr;
    QPushButton* btUse = nullptr;
    QPushButton* btDefault = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int columnOf(int entry) const;
    void fill();
    // Shows the current entry's column in the property controls.
    void showEntry();
    TxDBGridModel::ColumnLook editedLook() const;
    void editChanged();
    // Asks about changes not used; false for Cancel.
    bool resolveChanges();

    TxDBGrid* grid_;
    int shownEntry_ = -1;
    bool filling_ = false;
    bool allChecked_ = false;
    // The font chosen for the shown entry, not yet used.
    std::optional<QFont> font_;
};

// Runs the dialog for `grid`.
void ShowFieldsDialog(TxDBGrid* grid);
