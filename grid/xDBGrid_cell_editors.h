// The grid's cell editors for dates and times: a line edit that takes the
// date or time keys (xDBGrid_date_keys.h) and, for dates, a drop-down
// button that opens a month calendar under the cell.
//
// While the calendar is open the arrow keys move in it, Enter (or a click
// on a day) takes its date and closes it, Esc closes it, and any other
// character closes it and is typed into the editor as usual (over its text,
// which is selected whenever the calendar closes).
#pragma once

#include <QDate>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <optional>

#include "grid/xDBGrid_date_keys.h"

class QCalendarWidget;

class TxCalendarPopup : public QFrame {
    Q_OBJECT
public:
    explicit TxCalendarPopup(QWidget* editor);
    QCalendarWidget* Calendar() const { return calendar_; }
    // Shows the month of `date` (today's without one) under the editor.
    void Popup(const std::optional<QDate>& date);

signals:
    void Picked(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The editor has the keyboard again, its whole text selected.
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> editor_;
    QCalendarWidget* calendar_;
};

class TxDateTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    // A date editor (with the calendar button), or with `timeStep` a time
    // editor stepping that many minutes.
    TxDateTimeEdit(TDateCellHolder holder, std::optional<int> timeStep, QWidget* parent);

    // Opens the calendar (date editors only); false for a time editor.
    bool ShowCalendar();
    // The calendar while it is open.
    TxCalendarPopup* OpenCalendar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDateCellHolder holder_;
    std::optional<int> timeStep_;
    QPointer<TxCalendarPopup> popup_;
};
