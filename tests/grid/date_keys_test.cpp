// The date and time keys of date and time columns: what each key makes of
// the cell's value in each way a field holds it, and the keys typed into a
// cell editor of the grid, posted; the drop-down calendar and pick lists.
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>

#include "grid/xDBGrid_cell_editors.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_date_keys.h"
#include "grid_test_support.h"

using namespace grid_test;

namespace {

TEST(DateKeys, EachKeyGivesAWholeDate) {
    const QDate today(2026, 12, 11);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        const char* text;
        int key;
        Qt::KeyboardModifiers mods;
        const char* keyText;
        const char* expected;  // nullptr: not a date key here
    };
    const Case cases[] = {
        {"2024-02-10 13:45:00", Qt::Key_T, {}, "t", "2026-12-11"},
        {"", Qt::Key_Asterisk, {}, "*", "2026-12-11"},
        {"2024-02-10", Qt::Key_Semicolon, {}, ";", "2026-12-11"},
        {"2024-02-10 13:45:00", Qt::Key_E, {}, "E", "2024-02-29"},
        {"2023-02-10", Qt::Key_E, {}, "e", "2023-02-28"},
        {"2024-02-10", Qt::Key_S, {}, "s", "2024-02-01"},
        {"", Qt::Key_S, {}, "S", "2026-12-01"},
        {"2024-02-29", Qt::Key_Up, ctrl, "", "2024-03-01"},
        {"2024-03-01", Qt::Key_Down, ctrl, "", "2024-02-29"},
        {"2024-01-31", Qt::Key_Up, ctrlShift, "", "2024-02-29"},
        {"2024-01-15", Qt::Key_Down, ctrlShift, "", "2023-12-15"},
        {"", Qt::Key_Up, ctrl, "", nullptr},
        {"2024-01-15", Qt::Key_Up, {}, "", nullptr},
        {"2024-01-15", Qt::Key_5, {}, "5", nullptr},
        {"2024-01-15", Qt::Key_T, ctrl, "\x14", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = DateKeyText(QString::fromLatin1(c.text), c.key, c.mods,
                                                       QString::fromLatin1(c.keyText), today);
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.text << " " << c.keyText;
        } else {
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.expected))
                << c.text << " " << c.keyText;
        }
    }
}

TEST(DateKeys, TypedIntoADateCellTheyArePostedAsTheDate) {
    GridOnTable t({{"Id", Long}, {"Born", Date}, {"Name", Text}},
                  {{I(1), Day(2024, 2, 10, 13, 45), T("Anna")}, {I(2), N(), T("Bob")}});
    TxDBGrid& grid = t.grid;
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_E);
    EXPECT_EQ(editor->text(), "2024-02-29");
    EXPECT_EQ(editor->selectedText(), "2024-02-29");
    QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "2024-03-01");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Down);  // posts
    EXPECT_FALSE(t.query.IsEditing());
    EXPECT_EQ(grid.gridModel()->cellText(0, 1),
              DateTimeDisplayText(QDateTime(QDate(2024, 3, 1), QTime(0, 0))));

    // In a text column the same letter is typed as it is.
    grid.setCurrentIndex(grid.gridModel()->index(1, 2));
    QTest::keyClick(&grid, Qt::Key_F2);
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    editor->selectAll();
    QTest::keyClicks(editor, "t");
    EXPECT_EQ(editor->text(), "t");
}

TEST(DateKeys, NumberAndTextFieldsKeepTheirOwnForm) {
    const QDate today(2026, 12, 11);
    // 45337 is 2024-02-15 as a day count; the fraction is the time of day.
    EXPECT_EQ(DateKeyText("45337.6", Qt::Key_E, {}, "e", today, TDateCellHolder::Number), "45351");
    EXPECT_EQ(DateKeyText("45337", Qt::Key_Up, Qt::ControlModifier, "", today,
                          TDateCellHolder::Number),
              "45338");
    EXPECT_EQ(DateKeyText("", Qt::Key_T, {}, "t", today, TDateCellHolder::Number), "46367");
    EXPECT_FALSE(DateKeyText("abc", Qt::Key_Up, Qt::ControlModifier, "", today,
                             TDateCellHolder::Number));
    // A text field: the short date format, ISO dates read too.
    const QString shortToday = QLocale().toString(today, QLocale::ShortFormat);
    EXPECT_EQ(DateKeyText("", Qt::Key_T, {}, "T", today, TDateCellHolder::Text), shortToday);
    EXPECT_EQ(DateKeyText("2024-02-10", Qt::Key_E, {}, "E", today, TDateCellHolder::Text),
              QLocale().toString(QDate(2024, 2, 29), QLocale::ShortFormat));
}

TEST(TimeKeys, StepsByTheColumnsMinutesOrAnHour) {
    const QTime now(14, 30, 15, 500);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    using H = TDateCellHolder;
    struct Case {
        const char* text;
        int key;
        Qt::KeyboardModifiers mods;
        const char* keyText;
        H holder;
        const char* expected;  // nullptr: not a time key here
    };
    const Case cases[] = {
        {"", Qt::Key_Asterisk, {}, "*", H::Text, "14:30:15"},
        {"08:00:00", Qt::Key_Asterisk, {}, "*", H::DateTime, "14:30:15"},
        {"", Qt::Key_Asterisk, {}, "*", H::Number, "0.604340277778"},
        {"08:50:00", Qt::Key_Up, ctrl, "", H::Text, "09:05:00"},
        {"08:50:00 extra", Qt::Key_Down, ctrl, "", H::Text, "08:35:00"},
        {"8:50", Qt::Key_Up, ctrlShift, "", H::Text, "09:50:00"},
        {"23:50:00", Qt::Key_Up, ctrl, "", H::Text, "00:05:00"},
        {"2024-02-29 23:50:00", Qt::Key_Up, ctrl, "", H::DateTime, "2024-03-01 00:05:00"},
        {"00:10:00", Qt::Key_Down, ctrlShift, "", H::DateTime, "23:10:00"},
        // 0.5 is noon; the day count before it stays.
        {"3.5", Qt::Key_Up, ctrlShift, "", H::Number, "3.54166666667"},
        {"0.99", Qt::Key_Up, ctrlShift, "", H::Number, "0.0316666666667"},
        {"", Qt::Key_Up, ctrl, "", H::Text, nullptr},
        {"noon", Qt::Key_Up, ctrl, "", H::Text, nullptr},
        {"08:00:00", Qt::Key_T, {}, "t", H::Text, nullptr},
        {"08:00:00", Qt::Key_Up, {}, "", H::Text, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got =
            TimeKeyText(QString::fromLatin1(c.text), c.key, c.mods, QString::fromLatin1(c.keyText),
                        now, 15, c.holder);
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.text << " " << c.keyText;
        } else {
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.expected))
                << c.text << " " << c.keyText;
        }
    }
    EXPECT_EQ(TimeColumnStep({"Start=15", "End"}, "start"), 15);
    EXPECT_EQ(TimeColumnStep({"Start=15", "End"}, "END"), 1);
    EXPECT_EQ(TimeColumnStep({"Start=x"}, "Start"), 1);
    EXPECT_FALSE(TimeColumnStep({"Start=15"}, "Other"));
}

QWidget* openEditor(TxDBGrid& grid, int row, int column, Qt::Key key = Qt::Key_F2) {
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(row, column));
    QTest::keyClick(&grid, key);
    QApplication::processEvents();
    return grid.indexWidget(grid.currentIndex());
}

TEST(TimeKeys, TypedIntoATextColumnListedAsTimeTheyArePosted) {
    GridOnTable t({{"Id", Long}, {"Start", Text}}, {{I(1), T("08:50:00")}, {I(2), T("")}});
    TxDBGrid& grid = t.grid;
    grid.FieldsAsTime = {"Start=15"};
    auto* editor = qobject_cast<QLineEdit*>(openEditor(grid, 0, 1));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), "10:05:00");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Down);  // posts
    EXPECT_FALSE(t.query.IsEditing());
    EXPECT_EQ(grid.gridModel()->cellText(0, 1), "10:05:00");
}

// The calendar's day table, which has the keyboard while it is open.
QWidget* calendarDays(TxDateTimeEdit* editor) {
    QCalendarWidget* calendar = editor->OpenCalendar()->Calendar();
    return calendar->focusProxy() ? calendar->focusProxy() : calendar;
}

TEST(DateCalendar, F4OpensItAndEnterTakesTheDayChosenWithTheArrows) {
    GridOnTable t({{"Id", Long}, {"Born", Date}}, {{I(1), Day(2024, 2, 10, 13, 45)}});
    TxDBGrid& grid = t.grid;
    auto* editor = qobject_cast<TxDateTimeEdit*>(openEditor(grid, 0, 1, Qt::Key_F4));
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->width(), 84);
    TxCalendarPopup* popup = editor->OpenCalendar();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Calendar()->selectedDate(), QDate(2024, 2, 10));
    // The arrows move in the calendar, Enter takes its day.
    QWidget* days = calendarDays(editor);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Down);
    EXPECT_EQ(popup->Calendar()->selectedDate(), QDate(2024, 2, 18));
    QTest::keyClick(days, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(editor->OpenCalendar(), nullptr);
    EXPECT_EQ(editor->text(), "2024-02-18");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    t.query.Post();
    EXPECT_EQ(grid.gridModel()->cellText(0, 1),
              DateTimeDisplayText(QDateTime(QDate(2024, 2, 18), QTime(0, 0))));
}

TEST(DateCalendar, EscClosesItAndAnotherCharacterIsTyped) {
    GridOnTable t({{"Id", Long}, {"Born", Date}}, {{I(1), Day(2024, 2, 10)}});
    TxDBGrid& grid = t.grid;
    auto* editor = qobject_cast<TxDateTimeEdit*>(openEditor(grid, 0, 1));
    ASSERT_NE(editor, nullptr);
    // The key pressed with the calendar open (which has the keyboard once
    // shown, as it has by the time a user presses a key) closes it.
    const auto pressInCalendar = [&](Qt::Key key) {
        ASSERT_TRUE(editor->ShowCalendar());
        QApplication::processEvents();
        QTest::keyClick(calendarDays(editor), key);
        QApplication::processEvents();
        EXPECT_EQ(editor->OpenCalendar(), nullptr);
    };
    pressInCalendar(Qt::Key_Escape);
    EXPECT_EQ(editor->text(), "2024-02-10");
    pressInCalendar(Qt::Key_2);
    EXPECT_EQ(editor->text(), "2");
    // A time column has no calendar.
    grid.FieldsAsTime = {"Born"};
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(&grid, Qt::Key_Escape);
    auto* timeEditor = qobject_cast<TxDateTimeEdit*>(openEditor(grid, 0, 1));
    ASSERT_NE(timeEditor, nullptr);
    EXPECT_FALSE(timeEditor->ShowCalendar());
}

TEST(PickLists, F4OpensTheListAndTheChosenItemIsPosted) {
    GridOnTable t({{"Id", Long}, {"City", Text}},
                  {{I(1), T("Oslo")}, {I(2), T("Bergen")}, {I(3), T("Oslo")}, {I(4), N()}});
    TxDBGrid& grid = t.grid;
    grid.FieldsAutoPickList = {"city"};
    grid.LoadAutoPickList();
    EXPECT_EQ(grid.ColumnPickList(1), QStringList({"Bergen", "Oslo"}));
    EXPECT_TRUE(grid.ColumnPickList(0).isEmpty());

    auto* combo = qobject_cast<QComboBox*>(openEditor(grid, 3, 1, Qt::Key_F4));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "");
    combo->hidePopup();
    combo->setCurrentIndex(combo->findText("Bergen"));
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Up);  // posts
    EXPECT_FALSE(t.query.IsEditing());
    EXPECT_EQ(grid.gridModel()->cellText(3, 1), "Bergen");
}

TEST(PickLists, OnlyPickListValuesLeavesAValueOutsideTheListAlone) {
    GridOnTable t({{"Id", Long}, {"City", Text}}, {{I(1), T("Tromsø")}});
    TxDBGrid& grid = t.grid;
    grid.OptionsEx2.Editors.OnlyPickListValues = true;
    grid.PickLists.insert("CITY", {"Bergen", "Oslo"});
    auto* combo = qobject_cast<QComboBox*>(openEditor(grid, 0, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentIndex(), -1);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    if (t.query.IsEditing()) t.query.Post();
    t.query.Close();
    t.query.Open();
    EXPECT_EQ(grid.gridModel()->cellText(0, 1), "Tromsø");
}

}  // namespace
