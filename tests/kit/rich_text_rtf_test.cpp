// RTF as memo fields hold it: text, character formats and paragraphs read;
// tables, fonts and hidden destinations skipped; damaged input read as far
// as it goes; what is written read back the same.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kit/rich_text_rtf.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The format at the first character of `text` in the document.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text);
    QTextCursor at(found);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

TEST(RichTextRtf, ReadsTextFormatsAndParagraphs) {
    // As a rich-text box writes it: font and colour tables, a generator
    // destination, code page bytes, Unicode with stand-ins, escapes.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1 Arial;}}\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\n"
        "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 Plain "
        "\\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\cf1 red\\cf0 \\par\n"
        "Caf\\'e9 \\u8364? 100 \\{x\\} a\\\\b\\tab c\\line d\\par\n"
        "{\\fs40 big} \\cf2 navy}");
    QTextDocument document;
    kit::rtfToDocument(rtf, document);
    // (A line break within a paragraph reads as a line end too.)
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Plain bold italic under red\nCafé € 100 {x} a\\b\tc\nd\nbig navy"));
    EXPECT_EQ(formatOf(document, "bold").fontWeight(), QFont::Bold);
    EXPECT_NE(formatOf(document, "Plain").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, "italic").fontItalic());
    EXPECT_TRUE(formatOf(document, "under").fontUnderline());
    EXPECT_EQ(formatOf(document, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(document, "navy").foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(formatOf(document, "big").fontPointSize(), 20);
    EXPECT_EQ(formatOf(document, "Plain").fontPointSize(), 10);
    EXPECT_EQ(document.blockCount(), 3);

    EXPECT_TRUE(kit::looksLikeRtf(rtf));
    EXPECT_FALSE(kit::looksLikeRtf(QStringLiteral("plain {\\rtf1}")));
    EXPECT_EQ(kit::rtfToPlainText(QStringLiteral("{\\rtf1 a\\line b\\par c}")), QStringLiteral("a\nb\nc"));
}

TEST(RichTextRtf, DamagedInputGivesTheTextReadSoFar) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 unclosed {\\b group", "unclosed group"},
        {"{\\rtf1 too many}}} closings}", "too many closings"},
        {"{\\rtf1 cut in a hex \\'4", "cut in a hex "},
        {"{\\rtf1 cut after \\", "cut after "},
        {"{\\rtf1 \\averyveryveryveryveryveryverylongcontrolword123456789012345 x}", "x"},
        {"{\\rtf1 \\cf99 no such colour \\fs99999999999 size}", "no such colour size"},
        {"{\\rtf1 \\u-4064? negative}", "\xEF\x80\xA0 negative"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::rtfToPlainText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RichTextRtf, WrittenTextIsReadBackTheSame) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat coloured;
    coloured.setForeground(QColor(0, 128, 0));
    coloured.setFontItalic(true);
    coloured.setFontPointSize(14);
    cursor.insertText(QStringLiteral("Zoë {braces} back\\slash "), plain);
    cursor.insertText(QStringLiteral("bold"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("green 東京\ttab"), coloured);

    const QString rtf = kit::documentToRtf(document);
    for (const QChar c : rtf) ASSERT_LT(c.unicode(), 128) << rtf.toStdString();
    QTextDocument back;
    kit::rtfToDocument(rtf, back);
    EXPECT_EQ(back.toPlainText(), document.toPlainText());
    EXPECT_EQ(formatOf(back, "bold").fontWeight(), QFont::Bold);
    EXPECT_NE(formatOf(back, "back").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(back, "green").foreground().color(), QColor(0, 128, 0));
    EXPECT_TRUE(formatOf(back, "green").fontItalic());
    EXPECT_EQ(formatOf(back, "green").fontPointSize(), 14);
}

}  // namespace
