#include "grid/xDBGrid_memo_form.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "kit/rich_text_rtf.h"
#include "kit/xImprovedComps.h"
#include "settings/settings_file.h"
#include "settings/settings_font_qfont.h"
#include "kit/xdlg_service.h"

TxDBGridMemoForm::TxDBGridMemoForm(const QString& caption, const QString& text, bool readOnly,
                                   QWidget* parent, bool richText)
    : QDialog(parent), initialText_(text) {
    setWindowTitle(caption);
    resize(520, 360);
    memo = new TxMemoEx(this);
    memo->setObjectName(QStringLiteral("Memo"));
    if (richText) {
        memo->hide();
        richMemo = new QTextEdit(this);
        richMemo->setObjectName(QStringLiteral("RichMemo"));
        kit::rtfToDocument(text, *richMemo->document());
        richMemo->document()->setModified(false);
        richMemo->setReadOnly(readOnly);
        richMemo->moveCursor(QTextCursor::End);
        richMemo->installEventFilter(this);
    } else {
        memo->setPlainText(text);
        memo->setReadOnly(readOnly);
        memo->moveCursor(QTextCursor::End);
        memo->installEventFilter(this);
    }

    auto* menus = new QMenuBar(this);
    QMenu* properties = menus->addMenu(QStringLiteral("Properties"));
    const auto check = [](QMenu* menu, const QString& item, bool on) {
        QAction* action = menu->addAction(item);
        action->setCheckable(true);
        action->setChecked(on);
        return action;
    };
    actWantsEnter = check(properties, QStringLiteral("Wants Enter"), true);
    actWantsTabs = check(properties, QStringLiteral("Wants Tabs"), false);
    actWrapLines = check(properties, QStringLiteral("Wrap lines"), true);
    for (QAction* a : {actWantsEnter, actWantsTabs, actWrapLines})
        connect(a, &QAction::toggled, this, [this] { applyProperties(); });
    if (richMemo) {
        QMenu* format = menus->addMenu(QStringLiteral("Format"));
        QAction* bold = check(format, QStringLiteral("Bold"), false);
        QAction* italic = check(format, QStringLiteral("Italic"), false);
        QAction* underline = check(format, QStringLiteral("Underline"), false);
        bold->setShortcut(QKeySequence::Bold);
        italic->setShortcut(QKeySequence::Italic);
        underline->setShortcut(QKeySequence::Underline);
        connect(bold, &QAction::triggered, this, [this](bool on) {
            toggleFormat([](QTextCharFormat& f, bool b) { f.setFontWeight(b ? QFont::Bold : QFont::Normal); }, on);
        });
        connect(italic, &QAction::triggered, this, [this](bool on) {
            toggleFormat([](QTextCharFormat& f, bool b) { f.setFontItalic(b); }, on);
        });
        connect(underline, &QAction::triggered, this, [this](bool on) {
            toggleFormat([](QTextCharFormat& f, bool b) { f.setFontUnderline(b); }, on);
        });
        // The items show the format where the caret is.
        connect(richMemo, &QTextEdit::currentCharFormatChanged, this,
                [bold, italic, underline](const QTextCharFormat& f) {
                    bold->setChecked(f.fontWeight() >= QFont::Bold);
                    italic->setChecked(f.fontItalic());
                    underline->setChecked(f.fontUnderline());
                });
        for (QAction* a : {bold, italic, underline}) a->setEnabled(!readOnly);
    }
    QMenu* window = menus->addMenu(QStringLiteral("Window"));
    actFont = window->addAction(QStringLiteral("Font..."));
    connect(actFont, &QAction::triggered, this, [this] {
        if (const auto font = kit::dialogService().chooseFont({editor()->font()})) editor()->setFont(*font);
    });

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!readOnly);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(editor(), 1);
    layout->addWidget(buttons);
    applyProperties();
    editor()->setFocus();
}

QWidget* TxDBGridMemoForm::editor() const {
    return richMemo ? static_cast<QWidget*>(richMemo) : memo;
}

void TxDBGridMemoForm::toggleFormat(const std::function<void(QTextCharFormat&, bool)>& set, bool on) {
    QTextCharFormat format;
    set(format, on);
    richMemo->mergeCurrentCharFormat(format);
}

QString TxDBGridMemoForm::text() const {
    if (richMemo) return kit::documentToRtf(*richMemo->document());
    // The editor ends lines with LF; a text that ended them with CR LF (as
    // Access memos do) keeps doing so.
    QString text = memo->toPlainText();
    if (initialText_.contains(QStringLiteral("\r\n"))) text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool TxDBGridMemoForm::textChanged() const {
    return richMemo ? richMemo->document()->isModified() : text() != initialText_;
}

namespace {

const QString kWantsEnter = QStringLiteral("WantsEnter");
const QString kWantsTabs = QStringLiteral("WantsTabs");
const QString kWrapLines = QStringLiteral("WrapLines");

}  // namespace

void TxDBGridMemoForm::LoadSettings(const SettingsFile& settings) {
    const QString section = objectName();
    editor()->setFont(readQFont(settings, section + QStringLiteral(".Memo"), editor()->font()));
    actWantsEnter->setChecked(settings.readBool(section, kWantsEnter, actWantsEnter->isChecked()));
    actWantsTabs->setChecked(settings.readBool(section, kWantsTabs, actWantsTabs->isChecked()));
    actWrapLines->setChecked(settings.readBool(section, kWrapLines, actWrapLines->isChecked()));
}

void TxDBGridMemoForm::SaveSettings(SettingsFile& settings) const {
    const QString section = objectName();
    writeFont(settings, section + QStringLiteral(".Memo"), storedFontOf(editor()->font()));
    settings.writeBool(section, kWantsEnter, actWantsEnter->isChecked());
    settings.writeBool(section, kWantsTabs, actWantsTabs->isChecked());
    settings.writeBool(section, kWrapLines, actWrapLines->isChecked());
}

void TxDBGridMemoForm::applyProperties() {
    const bool wrap = actWrapLines->isChecked();
    if (richMemo) {
        richMemo->setTabChangesFocus(!actWantsTabs->isChecked());
        richMemo->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        return;
    }
    memo->setTabChangesFocus(!actWantsTabs->isChecked());
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TxDBGridMemoForm::eventFilter(QObject* watched, QEvent* event) {
    // Without "Wants Enter", Enter is the OK button's, as in a one-line edit.
    if (watched == editor() && event->type() == QEvent::KeyPress && !actWantsEnter->isChecked()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            if (buttons->button(QDialogButtonBox::Ok)->isEnabled()) accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
