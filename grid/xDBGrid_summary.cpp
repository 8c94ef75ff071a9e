#include "grid/xDBGrid_summary.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

#include "db/value_kind.h"
#include "kit/colour_names.h"

double RoundSummaryAverage(double value) {
    if (value == 0 || !std::isfinite(value)) return value;
    // The largest d in 0 .. -15 with |value| >= 10^(d+5): rounded to a
    // multiple of 10^d, so six significant digits stay.
    int d = -15;
    for (int k = 0; k >= -15; --k) {
        if (std::fabs(value) >= std::pow(10.0, k + 5)) {
            d = k;
            break;
        }
    }
    const double scale = std::pow(10.0, -d);
    return std::nearbyint(value * scale) / scale;  // the default mode rounds halves to even
}

TSummaryAccumulator::TSummaryAccumulator(QString field, TSummaryKind kind,
                                         std::function<QString(const db::Value&)> displayText)
    : displayText_(std::move(displayText)) {
    results_.Field = std::move(field);
    results_.Kind = kind;
    results_.DistinctCounted = bool(displayText_);
}

void TSummaryAccumulator::addNumber(double number, bool selected) {
    TSummaryResults& r = results_;
    if (r.CountValues == 0 || number < r.Min) r.Min = number;
    if (r.CountValues == 0 || number > r.Max) r.Max = number;
    r.Sum += number;
    if (selected) {
        if (!haveSel_ || number < r.SelMin) r.SelMin = number;
        if (!haveSel_ || number > r.SelMax) r.SelMax = number;
        r.SelSum += number;
        haveSel_ = true;
    }
}

namespace {

// Tags of the keys values are counted under among the distinct values: the
// stored text itself, the value's kind and number, so that no display text
// is made per record, or else the display text.
constexpr char kTextTag = 'T';
constexpr char kShownTextTag = 'X';

}  // namespace

void TSummaryAccumulator::add(const db::Value& value, bool selected) {
    TSummaryResults& r = results_;
    if (value.isNull()) {
        ++r.CountEmpty;
        if (selected) ++r.SelCountEmpty;
        return;
    }
    switch (r.Kind) {
        case TSummaryKind::Number:
        case TSummaryKind::Date:
            addNumber(db::valueToDouble(value), selected);
            break;
        case TSummaryKind::Boolean:
            if (db::valueToDouble(value) != 0) {
                r.Sum += 1;
                if (selected) r.SelSum += 1;
            }
            break;
        case TSummaryKind::Other:
            break;
    }
    ++r.CountValues;
    if (selected) ++r.SelCountValues;
    if (displayText_) {
        if (const auto* text = std::get_if<std::string>(&value.storage())) {
            distinct_.add(kTextTag, *text);
            return;
        }
        const double number = db::valueToDouble(value);
        TDistinctCounter::Added added;
        if (!std::isnan(number)) {
            char bytes[sizeof number];
            std::memcpy(bytes, &number, sizeof number);
            added = distinct_.add(char('0' + int(db::valueKind(value))),
                                  std::string_view(bytes, sizeof bytes));
        } else {
            added = distinct_.add(kShownTextTag, displayText_(value).toStdString());
        }
        if (added.isNew) distinctValues_.emplace(added.entry, value);
    }
}

TSummaryResults TSummaryAccumulator::finish() {
    TSummaryResults& r = results_;
    if (r.CountValues > 0) r.Avg = RoundSummaryAverage(r.Sum / double(r.CountValues));
    if (r.SelCountValues > 0) r.SelAvg = RoundSummaryAverage(r.SelSum / double(r.SelCountValues));
    if (displayText_) finishDistinct();
    return r;
}

namespace {

// Text order ignoring case; ASCII texts compared on their bytes, others as
// the user's texts.
int compareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) {
            return QString::fromUtf8(a.data(), qsizetype(a.size()))
                .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive);
        }
        const int fx = (x >= 'a' && x <= 'z') ? x - 32 : x;
        const int fy = (y >= 'a' && y <= 'z') ? y - 32 : y;
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct DistinctEntry {
    std::string_view text;  // UTF-8
    qint64 count;
};

bool shownBefore(const DistinctEntry& a, const DistinctEntry& b) {
    if (a.count != b.count) return a.count > b.count;
    const int c = compareIgnoringCase(a.text, b.text);
    return c != 0 ? c < 0 : a.text < b.text;
}

}  // namespace

void TSummaryAccumulator::finishDistinct() {
    TSummaryResults& r = results_;
    // Texts show as they are stored, so each stored text is a distinct
    // display text of its own; other values are merged by the text they
    // show (two numbers may show alike).
    std::vector<std::string> shownTexts;
    std::vector<DistinctEntry> all;
    all.reserve(distinct_.size());
    QHash<QString, qint64> byText;
    for (size_t entry = 0; entry < distinct_.size(); ++entry) {
        if (distinct_.tag(entry) == kTextTag)
            all.push_back({distinct_.body(entry), distinct_.count(entry)});
        else
            byText[displayText_(distinctValues_.at(entry))] += distinct_.count(entry);
    }
    shownTexts.reserve(size_t(byText.size()));
    for (auto it = byText.cbegin(); it != byText.cend(); ++it)
        shownTexts.push_back(it.key().toStdString());
    size_t i = 0;
    for (auto it = byText.cbegin(); it != byText.cend(); ++it, ++i)
        all.push_back({shownTexts[i], it.value()});
    r.DistinctValueCount = qint64(all.size());
    const size_t shown = std::min(all.size(), size_t(kSummaryDistinctShown));
    std::partial_sort(all.begin(), all.begin() + long(shown), all.end(), shownBefore);
    for (size_t k = 0; k < shown; ++k)
        r.DistinctValues.append(
            {QString::fromUtf8(all[k].text.data(), qsizetype(all[k].text.size())), all[k].count});
    distinct_.clear();
    distinctValues_.clear();
}

namespace {

QString defaultNumberText(double value) {
    return QString::number(value, 'g', 15);
}

}  // namespace

TFilledSummary FillSummaryTemplate(const QString& pattern, const TSummaryResults& results,
                                   qint64 recNo, const TSummaryNumberText& numberText,
                                   const TSummaryDateText& dateText) {
    const auto integer = [](double v) { return QString::number(qint64(std::llround(v))); };
    const auto number = numberText ? numberText : TSummaryNumberText(defaultNumberText);
    const auto date = dateText ? dateText : TSummaryDateText(defaultNumberText);
    // A keyword's value by its kind: a sum, an extreme or average, a count.
    enum Role { Count, SumValue, OtherValue };
    const auto format = [&](double v, Role role) -> QString {
        if (role == Count) return integer(v);
        switch (results.Kind) {
            case TSummaryKind::Number:
                return number(v);
            case TSummaryKind::Date:
                return role == SumValue ? QString() : date(v);
            case TSummaryKind::Boolean:
                return role == SumValue || v == 0 ? integer(v) : QString::number(v, 'f', 3);
            case TSummaryKind::Other:
                return {};
        }
        return {};
    };
    const bool haveValues = results.CountValues > 0;
    const bool haveSel = results.SelCountValues > 0;
    // The keywords in the order they are replaced; longer names that begin
    // like a shorter one ("SELSUM" before "SUM" would not matter, but
    // "COUNTVAL" must not eat "COUNTVALUES") are matched whole.
    const struct {
        const char* name;
        QString value;
    } keywords[] = {
        {"RECNO", QString::number(recNo)},
        {"SUM", format(results.Sum, SumValue)},
        {"SELSUM", format(results.SelSum, SumValue)},
        {"MIN", haveValues ? format(results.Min, OtherValue) : format(0, OtherValue)},
        {"MAX", haveValues ? format(results.Max, OtherValue) : format(0, OtherValue)},
        {"AVG", format(results.Avg, OtherValue)},
        {"SELMIN", haveSel ? format(results.SelMin, OtherValue) : format(0, OtherValue)},
        {"SELMAX", haveSel ? format(results.SelMax, OtherValue) : format(0, OtherValue)},
        {"SELAVG", format(results.SelAvg, OtherValue)},
        {"COUNTVAL", integer(double(results.CountValues))},
        {"SELCOUNTVAL", integer(double(results.SelCountValues))},
        {"COUNTNULL", integer(double(results.CountEmpty))},
        {"SELCOUNTNULL", integer(double(results.SelCountEmpty))},
        {"COUNTALL", integer(double(results.CountValues + results.CountEmpty))},
        {"SELCOUNTALL", integer(double(results.SelCountValues + results.SelCountEmpty))},
        {"DISTINCTVALUES", integer(double(results.DistinctValueCount))},
    };
    TFilledSummary filled;
    QString text = pattern;
    for (const auto& keyword : keywords) {
        // "%NAME" not followed by another letter, so that "%sum" leaves
        // "%SumOfX" alone and "%COUNTVAL" does not take "%COUNTVALUES".
        const QRegularExpression word(
            QStringLiteral("%") + QLatin1String(keyword.name) + QStringLiteral("(?![A-Za-z])"),
            QRegularExpression::CaseInsensitiveOption);
        if (!text.contains(word)) continue;
        text.replace(word, keyword.value);
        filled.Values.append(keyword.value);
    }
    filled.Text = text;
    return filled;
}

QStringList DefaultTitlePopupItems() {
    return {QStringLiteral("Sum = %sum"),
            QStringLiteral("Min = %min"),
            QStringLiteral("Max = %max"),
            QStringLiteral("Avg = %avg"),
            QStringLiteral("-"),
            QStringLiteral("Count of values = %CountVal"),
            QStringLiteral("Count of empty = %CountNull"),
            QStringLiteral("Count of all = %CountAll"),
            QStringLiteral("Distinct values = %DistinctValues")};
}

namespace {

// The definition of `fieldName` in `defs` and where it stands (-1: none).
QString definitionOf(const QStringList& defs, const QString& fieldName, int* index) {
    if (index) *index = -1;
    if (fieldName.startsWith(u'*')) return fieldName.mid(1);
    for (int i = 0; i < defs.size(); ++i) {
        const qsizetype eq = defs[i].indexOf(u'=');
        if (eq < 0) continue;
        if (defs[i].left(eq).trimmed().compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0) {
            if (index) *index = i;
            return defs[i].mid(eq + 1);
        }
    }
    return {};
}

}  // namespace

std::optional<TFooterSettings> FooterRow_GetSettings(const QStringList& defs,
                                                     const QString& fieldName) {
    const QString definition = definitionOf(defs, fieldName, nullptr);
    if (definition.trimmed().isEmpty()) return std::nullopt;
    const QStringList parts = definition.split(u';');
    TFooterSettings settings;
    settings.ContentMask = parts.value(0);
    for (int i = 1; i < parts.size(); ++i) {
        const QString item = parts[i].trimmed();
        const QString upper = item.toUpper();
        if (item.isEmpty()) continue;
        if (upper == u"L")
            settings.TextAlignment = tadLeft;
        else if (upper == u"C")
            settings.TextAlignment = tadCenter;
        else if (upper == u"R")
            settings.TextAlignment = tadRight;
        else if (upper == u"N")
            settings.FontStyles |= fsdNormal;
        else if (upper == u"B")
            settings.FontStyles |= fsdBold;
        else if (upper == u"I")
            settings.FontStyles |= fsdItalic;
        else if (upper == u"U")
            settings.FontStyles |= fsdUnderline;
        else {
            bool isNumber = false;
            const int size = item.toInt(&isNumber);
            if (isNumber && size > 0) {
                settings.FontSize = size;
            } else if (const std::optional<QColor> colour = kit::colourFromText(item)) {
                settings.FontColor = *colour;
            } else if (const std::optional<QColor> system = kit::systemColour(item)) {
                settings.FontColor = *system;
            }
        }
    }
    return settings;
}

QString FooterRow_SetSettings(QStringList& defs, const QString& fieldName,
                              const TFooterSettings& settings) {
    QString definition = settings.ContentMask;
    const auto add = [&](const QString& item) { definition += u';' + item; };
    if (settings.FontStyles & fsdNormal) add(QStringLiteral("N"));
    if (settings.FontStyles & fsdBold) add(QStringLiteral("B"));
    if (settings.FontStyles & fsdItalic) add(QStringLiteral("I"));
    if (settings.FontStyles & fsdUnderline) add(QStringLiteral("U"));
    switch (settings.TextAlignment) {
        case tadLeft:
            add(QStringLiteral("L"));
            break;
        case tadCenter:
            add(QStringLiteral("C"));
            break;
        case tadRight:
            add(QStringLiteral("R"));
            break;
        case tadDefault:
            break;
    }
    if (settings.FontColor.isValid()) add(kit::colourToText(settings.FontColor));
    if (settings.FontSize > 0) add(QString::number(settings.FontSize));
    int index = -1;
    definitionOf(defs, fieldName, &index);
    const QString entry = fieldName + u'=' + definition;
    if (index >= 0)
        defs[index] = entry;
    else
        defs.append(entry);
    return definition;
}
