#include "grid/xDBGrid_find.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <exception>
#include <variant>

#include "db/value_kind.h"
#include "db/xdbtool_dataset.h"
#include "grid/xDBGrid.h"
#include "grid/xDBGrid_cell_text.h"
#include "grid/xDBGrid_model.h"

namespace {

// Records read one by one near the start before the search changes to one
// pass per column: a hit is usually close, and a pass reads the whole view.
constexpr int kNearRecords = 2048;

Qt::CaseSensitivity caseOf(const TFindOptions& options) {
    return options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// A key for values of few bytes (numbers, dates, Booleans), so that a
// value's match is worked out once per distinct value; nothing for texts.
std::optional<quint64> scalarKey(const db::Value& value) {
    const auto& v = value.storage();
    quint64 bits = 0;
    if (const auto* i = std::get_if<int64_t>(&v)) {
        std::memcpy(&bits, i, sizeof bits);
        return bits;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        std::memcpy(&bits, d, sizeof bits);
        return bits ^ 0x1ULL;
    }
    if (db::valueKind(value) == db::ValueKind::DateTime) {
        const double days = db::valueToDouble(value);
        std::memcpy(&bits, &days, sizeof bits);
        return bits ^ 0x2ULL;
    }
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 3 : 5;
    return std::nullopt;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The match of a stored text decided on its bytes, when that is certain: the
// value is ASCII, and either the bytes match or the text is ASCII too (only
// then can letter case folding not make it match). Nothing otherwise.
std::optional<bool> asciiMatch(const std::string& text, const QByteArray& value,
                               const TFindOptions& options) {
    const auto same = [&](char a, char b) {
        return options.CaseSensitive ? a == b : asciiUpper(a) == asciiUpper(b);
    };
    const auto at = [&](size_t offset) {
        for (qsizetype i = 0; i < value.size(); ++i)
            if (!same(text[offset + size_t(i)], value[i])) return false;
        return true;
    };
    bool found = false;
    const size_t n = size_t(value.size());
    if (options.Compare == fcWholeField)
        found = text.size() == n && at(0);
    else if (options.Compare == fcBeginningOfField)
        found = text.size() >= n && at(0);
    else
        for (size_t offset = 0; !found && offset + n <= text.size(); ++offset) found = at(offset);
    if (found) return true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    return false;
}

std::optional<TFindHit> hitAt(const TxDBGridModel& model, const QList<int>& columns,
                              const TFindOptions& options, int position) {
    for (int column : columns) {
        QString text = model.cellText(position, column);
        if (FindTextMatches(text, options)) return TFindHit{position, column, std::move(text)};
    }
    return std::nullopt;
}

// A number's cell text holds digits, a point, signs, an exponent or
// "inf"/"nan" and nothing else: a searched text with any other character
// is in no such text, whatever the compare mode or letter case.
bool numbersCannotShow(const QString& searched) {
    const QString kNumberCharacters = QStringLiteral("0123456789.+-eEinfaINFA");
    return std::any_of(searched.begin(), searched.end(),
                       [&](QChar c) { return !kNumberCharacters.contains(c); });
}

}  // namespace

bool FindTextMatches(const QString& cellText, const TFindOptions& options) {
    if (options.Value.isEmpty()) return false;
    switch (options.Compare) {
        case fcWholeField:
            return cellText.compare(options.Value, caseOf(options)) == 0;
        case fcBeginningOfField:
            return cellText.startsWith(options.Value, caseOf(options));
        case fcAnyPartOfField:
            return cellText.contains(options.Value, caseOf(options));
    }
    return false;
}

std::optional<TFindHit> FindInGrid(TxDBGrid& grid, const QList<int>& columns,
                                   const TFindOptions& options, int start, bool backwards) {
    const TxDBGridModel& model = *grid.gridModel();
    const int count = model.rowCount();
    if (columns.isEmpty() || options.Value.isEmpty() || start < 0 || start >= count)
        return std::nullopt;
    const int step = backwards ? -1 : 1;
    // The records near the start, one by one.
    int position = start;
    for (int n = 0; n < kNearRecords && position >= 0 && position < count; ++n, position += step)
        if (auto hit = hitAt(model, columns, options, position)) return hit;
    if (position < 0 || position >= count) return std::nullopt;
    // The rest: one pass over the view reading the searched columns, keeping
    // the matching record nearest to the start (records come in storage
    // order, not in view order).
    const int first = position;
    int best = -1;
    struct Searched {
        int column;
        TQueryField field;
        bool picture;
        bool plainText;  // its display text is the stored text
        // Matches by distinct value, while there are few of them.
        QHash<quint64, bool> known;
    };
    constexpr qsizetype kMaxKnown = 1 << 16;
    std::vector<Searched> searched;
    const QByteArray asciiValue = options.Value.toUtf8();
    bool asciiOnly = true;
    for (char c : asciiValue) asciiOnly = asciiOnly && static_cast<unsigned char>(c) < 0x80;
    // Number columns that cannot show the text are not read at all.
    const bool skipNumbers = numbersCannotShow(options.Value);
    QList<int> scanned;
    for (int column : columns) {
        const std::optional<TQueryField> field = grid.ColumnField(column);
        if (!field) continue;
        const bool picture = model.cellKind(column) == TxDBGridModel::ckPicture;
        if (skipNumbers && !picture && IsNumericField(field)) continue;
        searched.push_back({column,
                            *field,
                            picture,
                            asciiOnly && (field->DataType() == db::DataType::Text ||
                                          field->DataType() == db::DataType::Memo),
                            {}});
        scanned.append(column);
    }
    if (scanned.isEmpty()) return std::nullopt;
    grid.ScanColumnsValues(
        scanned,
        [&](int at, const std::vector<db::Value>& values) {
            const bool inRange = backwards ? at <= first : at >= first;
            const bool nearer = best < 0 || (backwards ? at > best : at < best);
            if (!inRange || !nearer) return true;
            for (Searched& s : searched) {
                const db::Value& value = values[size_t(s.column)];
                if (value.isNull()) continue;
                if (s.plainText && value.is<std::string>()) {
                    if (const std::optional<bool> m =
                            asciiMatch(value.as<std::string>(), asciiValue, options)) {
                        if (!*m) continue;
                        best = at;
                        return true;
                    }
                }
                const std::optional<quint64> key = s.picture ? std::nullopt : scalarKey(value);
                if (key) {
                    const auto found = s.known.constFind(*key);
                    if (found != s.known.constEnd()) {
                        if (!*found) continue;
                        best = at;
                        return true;
                    }
                }
                QString text;
                try {
                    text = CellDisplayText(s.field, value, s.picture);
                } catch (const std::exception&) {
                    continue;  // a value that cannot be shown cannot match
                }
                const bool matches = FindTextMatches(text, options);
                if (key && s.known.size() < kMaxKnown) s.known.insert(*key, matches);
                if (matches) {
                    best = at;
                    return true;
                }
            }
            return true;
        },
        false);
    if (best < 0) return std::nullopt;
    // The hit's cell as the grid shows it, and the first column in order
    // that matches there (an earlier column may match the same record).
    return hitAt(model, columns, options, best);
}
