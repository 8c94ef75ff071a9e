// Rich text in RTF, as memo fields hold it: read into a text document (the
// text with bold, italic, underline, colours and sizes, paragraphs and line
// breaks) and written back from one. What the reader does not show
// (fonts, pictures, tables, styles) is skipped, never shown as codes.
//
// What callers rely on:
// - looksLikeRtf is true only for texts starting with "{\rtf".
// - rtfToDocument never fails: unbalanced groups, unknown control words and
//   a text cut anywhere give the text read so far; control words are
//   bounded (a word of at most 32 letters, a parameter of at most 10
//   digits).
// - documentToRtf writes plain ASCII; rtfToDocument of its output gives the
//   same text with the same character formats.
#pragma once

#include <QString>

class QTextDocument;

namespace kit {

bool looksLikeRtf(const QString& text);
// Replaces the document's content with the RTF's.
void rtfToDocument(const QString& rtf, QTextDocument& document);
// The plain text of an RTF text: paragraphs as lines.
QString rtfToPlainText(const QString& rtf);
QString documentToRtf(const QTextDocument& document);

}  // namespace kit
