#include "kit/rich_text_rtf.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QVector>
#include <vector>

namespace kit {

namespace {

constexpr int kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;

// Destinations whose text is not part of the document.
bool skippedDestination(const QString& word) {
    static const char* const kSkipped[] = {
        "fonttbl", "stylesheet", "info",     "pict",       "header",  "footer",  "headerl",
        "headerr", "footerl",    "footerr",  "footnote",   "object",  "listtable", "listoverridetable",
        "rsidtbl", "generator",  "xmlnstbl", "themedata",  "latentstyles", "datastore", "colorschememapping",
        "filetbl", "revtbl",     "pgdsctbl", "mmathPr",    "fldinst", "bkmkstart", "bkmkend"};
    for (const char* skipped : kSkipped)
        if (word == QLatin1String(skipped)) return true;
    return false;
}

struct GroupState {
    QTextCharFormat format;
    bool skip = false;
    bool colourTable = false;
    int unicodeSkip = 1;  // characters after \uN that stand in for it
};

class RtfReader {
public:
    RtfReader(const QString& rtf, QTextDocument& document) : rtf_(rtf), cursor_(&document) {
        document.clear();
        cursor_ = QTextCursor(&document);
        states_.push_back({});
    }

    void read() {
        while (pos_ < rtf_.size()) {
            const QChar c = rtf_[pos_];
            if (c == u'{') {
                ++pos_;
                states_.push_back(states_.back());
                states_.back().colourTable = false;
            } else if (c == u'}') {
                ++pos_;
                if (states_.back().colourTable) finishColour();
                if (states_.size() > 1) states_.pop_back();
            } else if (c == u'\\') {
                controlWord();
            } else if (c == u'\r' || c == u'\n') {
                ++pos_;
            } else if (states_.back().colourTable) {
                ++pos_;
                if (c == u';') finishColour();
            } else {
                // A run of plain characters goes in at once.
                const qsizetype start = pos_;
                while (pos_ < rtf_.size() && rtf_[pos_] != u'{' && rtf_[pos_] != u'}' &&
                       rtf_[pos_] != u'\\' && rtf_[pos_] != u'\r' && rtf_[pos_] != u'\n')
                    ++pos_;
                text(rtf_.mid(start, pos_ - start));
            }
        }
        flushBytes();
    }

private:
    GroupState& state() { return states_.back(); }

    void text(const QString& t) {
        flushBytes();
        if (pendingSkip_ > 0) {
            // The stand-ins of a \uN character.
            const qsizetype dropped = std::min<qsizetype>(pendingSkip_, t.size());
            pendingSkip_ -= int(dropped);
            if (dropped == t.size()) return;
            insert(t.mid(dropped));
            return;
        }
        insert(t);
    }

    void insert(const QString& t) {
        if (state().skip || t.isEmpty()) return;
        cursor_.insertText(t, state().format);
    }

    // Bytes of \'hh escapes are decoded together, so multi-byte code pages
    // read right.
    void flushBytes() {
        if (bytes_.isEmpty()) return;
        QStringDecoder decoder(codePage_.constData());
        QString decoded = decoder.isValid() ? decoder.decode(bytes_) : QString::fromLatin1(bytes_);
        bytes_.clear();
        text(decoded);
    }

    void controlWord() {
        ++pos_;  // the backslash
        if (pos_ >= rtf_.size()) return;
        const QChar c = rtf_[pos_];
        if (!c.isLetter() || c.unicode() > 127) {
            ++pos_;
            switch (c.unicode()) {
                case '\\': case '{': case '}': text(QString(c)); break;
                case '~': text(QString(QChar(0x00A0))); break;
                case '_': text(QString(QChar(0x2011))); break;
                case '*': state().skip = true; break;
                case '\'': hexByte(); break;
                case '\r': case '\n': paragraph(); break;
                default: break;  // \- (optional hyphen) and others show nothing
            }
            return;
        }
        // A word or parameter longer than any RTF has is read whole and
        // ignored.
        const auto run = [this](auto belongs) {
            const qsizetype start = pos_;
            while (pos_ < rtf_.size() && rtf_[pos_].unicode() < 128 && belongs(rtf_[pos_])) ++pos_;
            return rtf_.mid(start, pos_ - start);
        };
        const QString word = run([](QChar ch) { return ch.isLetter(); });
        bool negative = false;
        if (pos_ < rtf_.size() && rtf_[pos_] == u'-') {
            negative = true;
            ++pos_;
        }
        const QString digits = run([](QChar ch) { return ch.isDigit(); });
        if (pos_ < rtf_.size() && rtf_[pos_] == u' ') ++pos_;  // the delimiter
        if (word.size() > kMaxWordLength || digits.size() > kMaxParameterDigits) return;
        const bool hasParameter = !digits.isEmpty();
        long long parameter = hasParameter ? digits.toLongLong() : 0;
        if (negative) parameter = -parameter;
        apply(word, hasParameter, parameter);
    }

    void hexByte() {
        if (pos_ + 2 > rtf_.size()) {
            pos_ = rtf_.size();
            return;
        }
        bool ok = false;
        const int value = rtf_.mid(pos_, 2).toInt(&ok, 16);
        pos_ += 2;
        if (!ok || state().skip) return;
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (state().colourTable) return;
        bytes_.append(char(value));
    }

    void paragraph() {
        flushBytes();
        if (!state().skip) cursor_.insertBlock();
    }

    void apply(const QString& word, bool hasParameter, long long parameter) {
        GroupState& s = state();
        if (s.colourTable) {
            if (word == u"red") colour_[0] = int(parameter);
            else if (word == u"green") colour_[1] = int(parameter);
            else if (word == u"blue") colour_[2] = int(parameter);
            return;
        }
        if (word == u"colortbl") {
            s.colourTable = true;
            s.skip = true;
            return;
        }
        if (skippedDestination(word)) {
            s.skip = true;
            return;
        }
        if (word == u"ansicpg" && hasParameter) {
            codePage_ = "windows-" + QByteArray::number(parameter);
            return;
        }
        if (s.skip) return;
        if (word == u"par") paragraph();
        else if (word == u"line") text(QString(QChar::LineSeparator));
        else if (word == u"tab") text(QStringLiteral("\t"));
        else if (word == u"b") s.format.setFontWeight(hasParameter && parameter == 0 ? QFont::Normal : QFont::Bold);
        else if (word == u"i") s.format.setFontItalic(!(hasParameter && parameter == 0));
        else if (word == u"ul") s.format.setFontUnderline(!(hasParameter && parameter == 0));
        else if (word == u"ulnone") s.format.setFontUnderline(false);
        else if (word == u"plain") s.format = QTextCharFormat();
        else if (word == u"fs" && hasParameter && parameter > 0 && parameter < 3000)
            s.format.setFontPointSize(double(parameter) / 2);
        else if (word == u"cf" && hasParameter) {
            if (parameter > 0 && parameter < colours_.size()) s.format.setForeground(colours_[parameter]);
            else s.format.clearForeground();
        } else if (word == u"uc" && hasParameter && parameter >= 0 && parameter < 10) {
            s.unicodeSkip = int(parameter);
        } else if (word == u"u" && hasParameter) {
            flushBytes();
            const int unit = int(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF;
            insert(QString(QChar(char16_t(unit))));
            pendingSkip_ = s.unicodeSkip;
        }
    }

    // A colour table entry ends at ";": entry 0 (usually empty) is "auto".
    void finishColour() {
        if (colour_[0] < 0 && colour_[1] < 0 && colour_[2] < 0) colours_.push_back(QColor());
        else
            colours_.push_back(QColor(std::clamp(colour_[0], 0, 255), std::clamp(colour_[1], 0, 255),
                                      std::clamp(colour_[2], 0, 255)));
        colour_[0] = colour_[1] = colour_[2] = -1;
    }

    const QString& rtf_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    std::vector<GroupState> states_;
    QVector<QColor> colours_;
    int colour_[3] = {-1, -1, -1};
    QByteArray bytes_;
    QByteArray codePage_ = "windows-1252";
    int pendingSkip_ = 0;
};

void escapeInto(QString& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += u'\\';
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += QStringLiteral("\\line ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u < 0x20) {
            // Other control characters have no place in RTF text.
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
        }
    }
}

}  // namespace

bool looksLikeRtf(const QString& text) {
    return text.startsWith(QStringLiteral("{\\rtf"));
}

void rtfToDocument(const QString& rtf, QTextDocument& document) {
    RtfReader(rtf, document).read();
}

QString rtfToPlainText(const QString& rtf) {
    QTextDocument document;
    rtfToDocument(rtf, document);
    return document.toPlainText();  // line breaks read as line ends
}

QString documentToRtf(const QTextDocument& document) {
    // The colours used, numbered from 1 (0 is the default colour).
    QVector<QColor> colours;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor colour = format.foreground().color();
                if (!colours.contains(colour)) colours.push_back(colour);
            }
        }
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 ");
    escapeInto(out, document.defaultFont().family());
    out += QStringLiteral(";}}");
    if (!colours.isEmpty()) {
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor& c : colours)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += u'}';
    }
    out += u'\n';
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock) out += QStringLiteral("\\par\n");
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString controls;
            if (format.fontWeight() >= QFont::Bold) controls += QStringLiteral("\\b");
            if (format.fontItalic()) controls += QStringLiteral("\\i");
            if (format.fontUnderline()) controls += QStringLiteral("\\ul");
            if (format.hasProperty(QTextFormat::FontPointSize))
                controls += QStringLiteral("\\fs%1").arg(qRound(format.fontPointSize() * 2));
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                controls += QStringLiteral("\\cf%1").arg(colours.indexOf(format.foreground().color()) + 1);
            if (controls.isEmpty()) {
                escapeInto(out, fragment.text());
                continue;
            }
            out += u'{' + controls + u' ';
            escapeInto(out, fragment.text());
            out += u'}';
        }
    }
    out += QStringLiteral("}");
    return out;
}

}  // namespace kit
