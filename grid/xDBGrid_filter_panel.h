// The filter panel: an optional strip under the grid's rows (under the
// footer row when it shows) with the dataset's whole filter expression in
// an editable combo box. Enter, or an entry chosen from the list, applies
// the text as the whole filter (an error is reported and the filter stays
// as it was); the list is the history of applied filters, newest first;
// Esc goes back to the grid. The button at its left, in the indicator
// column, clears the filter and brings the last one back as the top-left
// cell does.
#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;
class TxDBGrid;

class TxDBGridFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit TxDBGridFilterPanel(TxDBGrid* grid);

    QToolButton* FilterButton() const { return button_; }
    QComboBox* Combo() const { return combo_; }
    // The combo shows the dataset's filter text and the history its list.
    void Refresh();
    // The height the panel takes: the editor's and a padding of 2 above
    // and below.
    int PanelHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QString& text);
    TxDBGrid* grid_;
    QToolButton* button_;
    QComboBox* combo_;
};
