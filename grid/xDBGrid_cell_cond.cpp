#include "grid/xDBGrid_cell_cond.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "grid/xDBGrid_cell_text.h"
#include "settings/settings_file.h"

namespace {

const char* const kOperatorTexts[] = {"=",       "<",           "<=",       ">",
                                      ">=",      "<>",          "start by", "not start by",
                                      "contain", "not contain", "always"};
const char* const kActionTexts[] = {">>>", "AND", "OR"};

// A colour in the settings file: red, green and blue in one number as the
// stored files have it; "none" is its own value.
constexpr int kNoColor = 0x1FFFFFFF;

int storedColor(const QColor& color) {
    if (!color.isValid()) return kNoColor;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor colorOf(int stored) {
    if (stored == kNoColor || stored < 0 || stored > 0xFFFFFF) return {};
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

double dayNumberOf(const QDateTime& dateTime) {
    static const QDate base(1899, 12, 30);
    return double(base.daysTo(dateTime.date())) +
           dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// A date typed into a rule: the user's short form, the grid's form, or ISO.
std::optional<double> typedDate(const QString& text) {
    const QString t = text.trimmed();
    const QLocale locale;
    for (const QString& format :
         {GridDateFormat() + QStringLiteral(" HH:mm"), GridDateFormat(),
          locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat),
          QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
          QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yyyy H:mm")}) {
        const QDateTime dateTime = locale.toDateTime(t, format);
        if (dateTime.isValid()) return dayNumberOf(dateTime);
        const QDate date = locale.toDate(t, format);
        if (date.isValid()) return dayNumberOf(date.startOfDay());
    }
    return std::nullopt;
}

double typedNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (ok) return value;
    const double plain = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? plain : 0;
}

struct Comparison {
    QString text;  // empty: nothing to compare with
    double number = 0;
    bool truth = false;
};

bool isNumeric(const TCellCondValue& v) {
    return v.ValueKind == TCellCondValue::vkNumber || v.ValueKind == TCellCondValue::vkDate;
}

}  // namespace

QString CellCondOperatorText(TCellParamsCondOperators op) {
    return QString::fromLatin1(kOperatorTexts[int(op)]);
}

QString CellCondActionText(TCellParamsCondActions action) {
    return QString::fromLatin1(kActionTexts[int(action)]);
}

TCellParamsCondOperators CellCondOperatorOf(const QString& text) {
    for (int i = 0; i <= int(cpoAllways); ++i)
        if (text == QLatin1String(kOperatorTexts[i])) return TCellParamsCondOperators(i);
    return cpoEqual;
}

TCellParamsCondActions CellCondActionOf(const QString& text) {
    for (int i = 0; i <= int(cpaOR); ++i)
        if (text == QLatin1String(kActionTexts[i])) return TCellParamsCondActions(i);
    return cpaSet;
}

std::optional<double> TCellParamsCondList::summary(const QString& function,
                                                   const QString& fieldName) {
    const QString key = function.toUpper() + u'(' + fieldName.toUpper() + u')';
    const auto found = summaries_.constFind(key);
    if (found != summaries_.constEnd()) return *found;
    const std::optional<double> value =
        SummaryValue ? SummaryValue(function.toUpper(), fieldName) : std::nullopt;
    summaries_.insert(key, value);
    return value;
}

bool TCellParamsCondList::evaluate(TCellParamsCond& rule, const TCellCondValue& tested,
                                   const TCellCondRecord& record) {
    Comparison c;
    if (rule.Value.startsWith(u'=')) {
        const QString expression = rule.Value.mid(1, 255).trimmed();
        static const QRegularExpression statistic(
            QStringLiteral(
                "^(SUM|MIN|MAX|AVG|COUNTVAL|COUNTNULL|COUNTALL)\\s*\\(\\s*(.+?)\\s*\\)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = statistic.match(expression);
        if (expression.compare(u"$Date", Qt::CaseInsensitive) == 0) {
            c.number = dayNumberOf(QDate::currentDate().startOfDay());
            c.text = expression;
        } else if (m.hasMatch()) {
            if (!record(m.captured(2)))
                throw std::runtime_error("Field '" + m.captured(2).toStdString() + "' not found.");
            if (const std::optional<double> value = summary(m.captured(1), m.captured(2))) {
                c.number = *value;
                c.text = QString::number(*value);
            }
        } else {
            const std::optional<TCellCondValue> other = record(expression);
            if (!other)
                throw std::runtime_error("Field '" + expression.toStdString() + "' not found.");
            if (!other->IsNull) {
                c.number = other->Number;
                c.truth = other->Truth;
                c.text = other->Text;
            }
        }
    } else {
        c.text = rule.Value;
        if (tested.ValueKind == TCellCondValue::vkDate)
            c.number = typedDate(rule.Value).value_or(0);
        else
            c.number = typedNumber(rule.Value);
        c.truth = !rule.Value.isEmpty() &&
                  (rule.Value == u"1" ||
                   QStringLiteral("Yes").startsWith(rule.Value, Qt::CaseInsensitive));
    }

    const TCellParamsCondOperators op = rule.CondOperator;
    if (tested.IsNull || c.text.isEmpty()) {
        const bool bothEmpty = tested.IsNull && c.text.isEmpty();
        if (op == cpoEqual) return bothEmpty;
        if (op == cpoNotEqual) return !bothEmpty;
        return false;
    }
    if (isNumeric(tested)) {
        const double d = tested.Number - c.number;
        constexpr double tolerance = 1e-15;
        switch (op) {
            case cpoEqual:
                return std::fabs(d) < tolerance;
            case cpoNotEqual:
                return std::fabs(d) >= tolerance;
            case cpoLess:
                return d < -tolerance;
            case cpoLessOrEq:
                return d < tolerance;
            case cpoGreater:
                return d > tolerance;
            case cpoGreaterOrEq:
                return d > -tolerance;
            default:
                return false;
        }
    }
    if (tested.ValueKind == TCellCondValue::vkBoolean)
        return op == cpoEqual ? tested.Truth == c.truth : tested.Truth != c.truth;
    const QString& t = tested.Text;
    switch (op) {
        case cpoEqual:
            return t.compare(c.text, Qt::CaseInsensitive) == 0;
        case cpoNotEqual:
            return t.compare(c.text, Qt::CaseInsensitive) != 0;
        case cpoLess:
            return t.compare(c.text, Qt::CaseSensitive) < 0;
        case cpoLessOrEq:
            return t.compare(c.text, Qt::CaseSensitive) <= 0;
        case cpoGreater:
            return t.compare(c.text, Qt::CaseSensitive) > 0;
        case cpoGreaterOrEq:
            return t.compare(c.text, Qt::CaseSensitive) >= 0;
        case cpoStart:
            return t.startsWith(c.text, Qt::CaseInsensitive);
        case cpoNotStart:
            return !t.startsWith(c.text, Qt::CaseInsensitive);
        case cpoContain:
            return t.contains(c.text, Qt::CaseInsensitive);
        case cpoNotContain:
            return !t.contains(c.text, Qt::CaseInsensitive);
        case cpoAllways:
            return true;
    }
    return false;
}

bool TCellParamsCondList::GetFieldCond(const QString& cellField, TCellFormat& format, int row,
                                       bool highlight, bool refresh,
                                       const TCellCondRecord& record) {
    TCellParamsCondActions previousAction = cpaSet;
    bool previousResult = true;
    bool applied = false;
    for (TCellParamsCond& rule : Items) {
        if (rule.Deactive) continue;
        bool r = false;
        try {
            const std::optional<TCellCondValue> tested = record(rule.FieldName);
            if (!tested)
                throw std::runtime_error("Field '" + rule.FieldName.toStdString() + "' not found.");
            if (rule.CondOperator == cpoAllways) {
                r = true;
            } else if (!refresh && rule.LastRecNo == row) {
                r = rule.LastResult;
            } else {
                r = evaluate(rule, *tested, record);
                rule.LastRecNo = row;
                rule.LastResult = r;
            }
        } catch (const std::exception& error) {
            rule.Deactive = true;
            rule.ErrorDesc = QString::fromUtf8(error.what());
            if (OnError)
                OnError(
                    QStringLiteral("Invalid condition for field %1. Condition will be deactivated.")
                        .arg(rule.FieldName) +
                    u'\n' + rule.ErrorDesc);
            continue;
        }
        if (previousAction == cpaAND) r = r && previousResult;
        if (previousAction == cpaOR) r = r || previousResult;
        previousAction = rule.Action;
        previousResult = r;
        if (rule.Action != cpaSet || !r) continue;
        if (rule.WholeRow || rule.FieldName.compare(cellField, Qt::CaseInsensitive) == 0) {
            if (!highlight) {
                if (rule.FontColor.isValid()) format.FontColor = rule.FontColor;
                if (rule.BkColor.isValid()) format.Background = rule.BkColor;
                if (rule.Bold) format.Bold = true;
            }
            if (rule.ImageDef.UseDataImage) format.ImageDef = rule.ImageDef;
            applied = true;
        }
        if (rule.StopIfTrue) break;
    }
    return applied;
}

void TCellParamsCondList::DataChanged() {
    for (TCellParamsCond& rule : Items) rule.LastRecNo = -1;
    summaries_.clear();
}

void TCellParamsCondList::StoreToSettings(SettingsFile& file, const QString& section) const {
    file.writeInteger(section, QStringLiteral("CellParamsCondCount"), int(Items.size()));
    for (int i = 0; i < Items.size(); ++i) {
        const TCellParamsCond& rule = Items[i];
        const QString s = section + QStringLiteral(".CellParamsCond%1").arg(i);
        file.eraseSection(s);
        file.writeString(s, QStringLiteral("Field"), rule.FieldName);
        file.writeInteger(s, QStringLiteral("Operator"), int(rule.CondOperator));
        file.writeString(s, QStringLiteral("Value"), rule.Value);
        file.writeInteger(s, QStringLiteral("Action"), int(rule.Action));
        file.writeInteger(s, QStringLiteral("FontColor"), storedColor(rule.FontColor));
        file.writeInteger(s, QStringLiteral("BkColor"), storedColor(rule.BkColor));
        file.writeBool(s, QStringLiteral("Bold"), rule.Bold);
        file.writeBool(s, QStringLiteral("WholeRow"), rule.WholeRow);
        file.writeBool(s, QStringLiteral("UseDataImage"), rule.ImageDef.UseDataImage);
        file.writeInteger(s, QStringLiteral("ImageIndex"), rule.ImageDef.ImageIndex);
        file.writeString(s, QStringLiteral("ImageAlignment"), rule.ImageDef.ImageAlignment);
        file.writeString(s, QStringLiteral("ShowText"), rule.ImageDef.ShowText);
        file.writeBool(s, QStringLiteral("StopIfTrue"), rule.StopIfTrue);
        file.writeBool(s, QStringLiteral("Deactive"), rule.Deactive);
    }
}

bool TCellParamsCondList::LoadFromSettings(const SettingsFile& file, const QString& section) {
    const int count = file.readInteger(section, QStringLiteral("CellParamsCondCount"), 0);
    if (count <= 0) return false;
    Items.clear();
    for (int i = 0; i < count; ++i) {
        const QString s = section + QStringLiteral(".CellParamsCond%1").arg(i);
        TCellParamsCond rule;
        rule.FieldName = file.readString(s, QStringLiteral("Field"));
        rule.CondOperator = TCellParamsCondOperators(
            std::clamp(file.readInteger(s, QStringLiteral("Operator"), 0), 0, int(cpoAllways)));
        rule.Value = file.readString(s, QStringLiteral("Value"));
        rule.Action = TCellParamsCondActions(
            std::clamp(file.readInteger(s, QStringLiteral("Action"), 0), 0, int(cpaOR)));
        rule.FontColor = colorOf(file.readInteger(s, QStringLiteral("FontColor"), kNoColor));
        rule.BkColor = colorOf(file.readInteger(s, QStringLiteral("BkColor"), kNoColor));
        rule.Bold = file.readBool(s, QStringLiteral("Bold"), false);
        rule.WholeRow = file.readBool(s, QStringLiteral("WholeRow"), false);
        rule.ImageDef.UseDataImage = file.readBool(s, QStringLiteral("UseDataImage"), false);
        rule.ImageDef.ImageIndex = file.readInteger(s, QStringLiteral("ImageIndex"), -1);
        rule.ImageDef.ImageAlignment = file.readString(s, QStringLiteral("ImageAlignment"));
        rule.ImageDef.ShowText = file.readString(s, QStringLiteral("ShowText"));
        rule.StopIfTrue = file.readBool(s, QStringLiteral("StopIfTrue"), false);
        rule.Deactive = file.readBool(s, QStringLiteral("Deactive"), false);
        Items << rule;
    }
    return true;
}
