/*
 * Converts setting texts to and from the values their readers use: a strict Yes/No test, a lenient
 * truth test, a lenient leading-number reader, and whole-number formatters. The formatters and
 * twipsValue share roundHalfAway, which rounds halves away from zero and stays inside the qint64
 * range. twipsValue feeds leadingNumber's result through that rounding, so a hand-edited "1440.6
 * twips" reads as 1441.
 */
#include "core/SettingValues.h"

#include <cmath>
#include <limits>

namespace SettingValues {

bool isYes(const QString& text)
{
    return text == QLatin1String("Yes");
}

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The text is trimmed first, so " TRUE " counts. toLongLong accepts only a whole base-10 number,
// so "1.0", "Yes" and empty all give false.
bool isTrue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool whole = false;
    const qlonglong number = trimmed.toLongLong(&whole);
    return whole && number != 0;
}

double leadingNumber(const QString& text)
{
    // Collect the characters that make up the leading number, skipping the
    // blanks that a lenient reader ignores inside it, then convert.
    QString number;
    int i = 0;
    const int n = text.size();
    auto isBlank = [&](int at) {
        return at < n && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char('\t') ||
                          text[at] == QLatin1Char('\n') || text[at] == QLatin1Char('\r'));
    };
    auto isDigit = [&](int at) {
        return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
    };
    // Blanks are skipped before the sign and also between digits later, so "- 1 2" reads as -12.
    while (isBlank(i))
        ++i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            number += text[i];
            digits = true;
        } else if (text[i] == QLatin1Char('.') && !point) {
            number += text[i];
            point = true;
        } else if (!isBlank(i)) {
            break;
        }
    }
    // A text with no digit, such as "abc", "-" or ".", gives 0 without trying the conversion.
    if (!digits)
        return 0.0;
    // i is where the digit loop stopped, and blanks were already skipped, so "2 e3" gives 2000.
    // The exponent is kept only when a digit follows it, so "5e" and "5e-" read as 5.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exponent += text[j++];
        if (isDigit(j)) {
            while (isDigit(j))
                exponent += text[j++];
            number += exponent;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A failed conversion or a result that is not finite, such as from "1e999", gives 0 rather
    // than an infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

// std::llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3. NaN and infinities give
// 0.
static qint64 roundHalfAway(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double limit = static_cast<double>(std::numeric_limits<qint64>::max());
    // The largest qint64 converts to 2^63 as a double, so this test catches every value that
    // llround could not represent; such values are clamped to the qint64 maximum.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    // The lower clamp is minus the maximum, not the qint64 minimum.
    if (value <= -limit)
        return -std::numeric_limits<qint64>::max();
    return std::llround(value);
}

QString wholeOrEmpty(double value)
{
    const qint64 whole = roundHalfAway(value);
    // Zero is tested after rounding, so 0.4 is written as empty while -0.5 rounds to -1 and is
    // written as "-1".
    return whole == 0 ? QString() : QString::number(whole);
}

QString wholeNumber(double value)
{
    return QString::number(roundHalfAway(value));
}

QString colourNumber(quint32 value)
{
    // A field width of 8 with '0' padding gives at least eight digits: 255 becomes "00000255", and
    // larger values grow wider.
    return QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
}

bool isSavedTwips(const QString& text)
{
    // Only the exact text "0" means unsaved; empty text or "0.0" counts as saved.
    return text != QLatin1String("0");
}

int twipsValue(const QString& text)
{
    const double value = leadingNumber(text);
    // A value outside the int range gives 0, not a clamped value.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(roundHalfAway(value));
}

} // namespace SettingValues
