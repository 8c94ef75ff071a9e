// The grid's memo window: the whole text of a memo cell in the keyword memo,
// with the menus "Properties" ("Wants Enter", "Wants Tabs", "Wrap lines")
// and "Window" ("Font..."), and OK / Cancel. Esc closes it without storing.
// The grid assigns the text to the field when the window closes with OK.
// A rich-text memo (RTF) is edited in a rich-text editor instead, with the
// menu "Format" ("Bold", "Italic", "Underline"), and stored as RTF again.
// The memo's font and the three properties are kept between runs in the
// grid's settings file, under the window's name.
#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QDialogButtonBox;
class QTextCharFormat;
class QTextEdit;
class SettingsFile;
class TxMemoEx;

class TxDBGridMemoForm : public QDialog {
    Q_OBJECT
public:
    // `readOnly`: the field may not be edited; the text can still be read,
    // searched and copied.
    TxDBGridMemoForm(const QString& caption, const QString& text, bool readOnly,
                     QWidget* parent = nullptr, bool richText = false);

    // The text as edited: RTF for a rich-text memo.
    QString text() const;
    // Whether the user changed the text (a rich text is written anew even
    // when unchanged, so its text is no guide).
    bool textChanged() const;
    // The font under the window's name + ".Memo", the properties ("WantsEnter",
    // "WantsTabs", "WrapLines") under its name; what is not stored stays.
    void LoadSettings(const SettingsFile& settings);
    void SaveSettings(SettingsFile& settings) const;

    TxMemoEx* memo = nullptr;
    QTextEdit* richMemo = nullptr;  // only for a rich-text memo
    QAction* actWantsEnter = nullptr;
    QAction* actWantsTabs = nullptr;
    QAction* actWrapLines = nullptr;
    QAction* actFont = nullptr;
    QDialogButtonBox* buttons = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyProperties();
    // The editor shown: the rich-text editor or the memo.
    QWidget* editor() const;
    void toggleFormat(const std::function<void(QTextCharFormat&, bool on)>& set, bool on);
    QString initialText_;
};
