/*
 * Converts between text and money amounts held as signed ten-thousandths, doing every product, sum
 * and rounding in 128-bit integers. parse() reads typed amounts. format() and roundedAsShown()
 * share a per-thread cached Pattern measured from Qt's own currency text for the locale, so their
 * decimals agree. plain() and gridNumber() write fixed forms. leadingQuantity() and amountFor()
 * read a quantity's leading number through leadingDecimal(), then scale it or multiply it by a
 * price.
 */
#include "tracker/data/Currency.h"

#include <limits>

namespace CurrencyText {

namespace {

// Products and sums of 64-bit amounts fit in 128 bits, so exact
// arithmetic needs no floating point.
__extension__ typedef __int128 Wide;

constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

// Only called with 0 to 4 here, since pattern decimals are bounded to that range.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

// nullopt outside the qint64 range; callers pass this on as "beyond 64 bits".
std::optional<qint64> narrowed(Wide value)
{
    if (value > Wide(Max) || value < Wide(Min))
        return std::nullopt;
    return qint64(value);
}

// Divides with rounding half away from zero.
Wide roundedQuotient(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    // Example: -12345 / 100 works on 12345: (12345 + 50) / 100 = 123, giving -123; 12350 would
    // give 124. Expects a positive denominator.
    const Wide quotient = (magnitude + denominator / 2) / denominator;
    return negative ? -quotient : quotient;
}

// How the locale shows a currency amount: the text before and after the
// number, for positive and for negative amounts, and how many decimals.
struct Pattern
{
    QString before;
    QString after;
    QString negativeBefore;
    QString negativeAfter;
    // Kept between 0 and 4; taken from the positive amount's text.
    int decimals = 2;
};

Pattern measuredPattern(const QLocale& locale)
{
    Pattern pattern;
    // Qt knows each locale's form; the number 1 inside it shows where the
    // digits go, which holds for amounts of any size.
    const QString one = locale.toString(1);
    const auto split = [&](const QString& shown, QString& before, QString& after) {
        // Example in en_US: "$1.00" has "1" at index 1, followed by the point and two digits, so
        // decimals is 2, before is "$" and after is empty; "-$1.00" then gives "-$" and "".
        const int at = shown.indexOf(one);
        // When the digit cannot be found, the bare symbol goes before and decimals keeps its
        // earlier value.
        if (at < 0) {
            before = locale.currencySymbol();
            after.clear();
            return;
        }
        int end = at + one.size();
        if (shown.mid(end, 1) == QString(locale.decimalPoint())) {
            ++end;
            int decimals = 0;
            while (end < shown.size() && shown.at(end).isDigit()) {
                ++end;
                ++decimals;
            }
            // Bounded to 4, so powerOfTen(4 - decimals) never gets a negative exponent.
            pattern.decimals = qBound(0, decimals, 4);
        } else {
            pattern.decimals = 0;
        }
        before = shown.left(at);
        after = shown.mid(end);
    };
    split(locale.toCurrencyString(1.0), pattern.before, pattern.after);
    // The negative split also sets decimals; the positive amount's count is kept.
    const int decimals = pattern.decimals;
    split(locale.toCurrencyString(-1.0), pattern.negativeBefore, pattern.negativeAfter);
    pattern.decimals = decimals;
    return pattern;
}

// Measured once per locale: a grid fill formats thousands of amounts.
const Pattern& patternOf(const QLocale& locale)
{
    // One cached locale per thread, starting with C; alternating between two locales re-measures
    // on every switch.
    thread_local QLocale measured(QLocale::C);
    thread_local Pattern pattern = measuredPattern(measured);
    if (!(locale == measured)) {
        measured = locale;
        pattern = measuredPattern(locale);
    }
    return pattern;
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

QString withoutBlanksAtEnds(const QString& text)
{
    int start = 0;
    int end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<qint64> parse(const QString& text, const QLocale& locale)
{
    // Parentheses are checked first, after trimming, and count as one sign.
    QString rest = withoutBlanksAtEnds(text);
    bool negative = false;
    int signs = 0;
    if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')'))) {
        negative = true;
        ++signs;
        rest = withoutBlanksAtEnds(rest.mid(1, rest.size() - 2));
    }
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const QString isoCode = locale.currencySymbol(QLocale::CurrencyIsoCode);
    const QString minus = QString(locale.negativeSign());
    bool symbolSeen = false;
    // Peels marks off both ends until a pass changes nothing: at most one currency symbol or ISO
    // code, and one sign counting parentheses. Example in en_US: "($1,234.56)" loses the
    // parentheses, then "$", leaving "1,234.56"; "(-5)" fails on its second sign.
    for (bool changed = true; changed && !rest.isEmpty();) {
        changed = false;
        for (const QString& mark : {symbol, isoCode}) {
            if (mark.isEmpty() || symbolSeen)
                continue;
            if (rest.startsWith(mark)) {
                rest = withoutBlanksAtEnds(rest.mid(mark.size()));
                symbolSeen = changed = true;
            } else if (rest.endsWith(mark)) {
                rest = withoutBlanksAtEnds(rest.left(rest.size() - mark.size()));
                symbolSeen = changed = true;
            }
        }
        for (const QString& sign : {QStringLiteral("-"), minus, QStringLiteral("+")}) {
            // A pass that removed a symbol tries no sign, and the loop comes back for it. Once one
            // sign matches, the rest are skipped in that pass, so a "-" equal to the locale's
            // minus is not counted twice.
            if (changed || sign.isEmpty())
                continue;
            const bool isMinus = sign != QLatin1String("+");
            if (rest.startsWith(sign)) {
                rest = withoutBlanksAtEnds(rest.mid(sign.size()));
            } else if (rest.endsWith(sign)) {
                rest = withoutBlanksAtEnds(rest.left(rest.size() - sign.size()));
            } else {
                continue;
            }
            if (++signs > 1)
                return std::nullopt;
            negative = negative || isMinus;
            changed = true;
        }
    }

    const QString point = QString(locale.decimalPoint());
    const QString group = QString(locale.groupSeparator());
    // A typed space stands for the no-break space some locales group with.
    const bool spaceGroups = group == QString(QChar(0x00A0)) || group == QString(QChar(0x202F));
    // "." is taken as the decimal point unless the locale groups with "." (de_DE "1.234,5"), where
    // it stays a group separator.
    const bool dotIsPoint = point == QLatin1String(".") || group != QLatin1String(".");
    Wide whole = 0;
    Wide fraction = 0;
    int fractionDigits = 0;
    int roundingDigit = -1;
    bool inFraction = false;
    bool anyDigit = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            const int digit = c.unicode() - '0';
            if (!inFraction) {
                whole = whole * 10 + digit;
                // This bound only stops `whole` from growing without limit; narrowed() makes the
                // real range check at the end.
                if (whole > Wide(Max) + 1)
                    return std::nullopt;
            } else if (fractionDigits < 4) {
                fraction = fraction * 10 + digit;
                ++fractionDigits;
            } else if (roundingDigit < 0) {
                roundingDigit = digit;
            }
        } else if (!inFraction &&
                   (rest.mid(i, point.size()) == point || (dotIsPoint && c == QLatin1Char('.')))) {
            inFraction = true;
            if (c != QLatin1Char('.'))
                i += int(point.size()) - 1;
        } else if (!inFraction && !group.isEmpty() &&
                   (rest.mid(i, group.size()) == group || (spaceGroups && c == QLatin1Char(' ')))) {
            if (c != QLatin1Char(' '))
                i += int(group.size()) - 1;
        } else {
            // Any other character, including a second decimal point or a group separator after the
            // point, rejects the text.
            return std::nullopt;
        }
    }
    // A text of only signs, symbols or separators has no digits and is rejected; an empty text
    // also ends here.
    if (!anyDigit)
        return std::nullopt;
    // Pads to four decimals: "1,234.56" gives 1234 and 56, then 5600, so 12345600.
    while (fractionDigits < 4) {
        fraction *= 10;
        ++fractionDigits;
    }
    Wide magnitude = whole * 10000 + fraction;
    if (roundingDigit >= 5)
        ++magnitude;
    return narrowed(negative ? -magnitude : magnitude);
}

qint64 roundedAsShown(qint64 tenThousandths, const QLocale& locale)
{
    // Example with two decimals: unit is 100, so 12345 becomes 123 × 100 = 12300; with no decimals
    // the unit is 10000.
    const Wide unit = powerOfTen(4 - patternOf(locale).decimals);
    const Wide rounded = roundedQuotient(tenThousandths, unit) * unit;
    // At the very ends of the range the rounded value can overflow; the unrounded amount is
    // returned then.
    return narrowed(rounded).value_or(tenThousandths);
}

QString format(qint64 tenThousandths, const QLocale& locale)
{
    const Pattern& pattern = patternOf(locale);
    const Wide unit = powerOfTen(4 - pattern.decimals);
    // Example in en_US: 12345600 rounds to 123456 hundredths, which splits into 1234 and 56, so
    // "1,234" + ".56" with "$" before gives "$1,234.56". An amount that rounds to zero, such as
    // -5, shows with the positive pattern.
    const Wide rounded = roundedQuotient(tenThousandths, unit);
    const bool negative = rounded < 0;
    const Wide magnitude = negative ? -rounded : rounded;
    const Wide scale = powerOfTen(pattern.decimals);
    QString number = locale.toString(qulonglong(magnitude / scale));
    // The decimals are zero-padded, so 5 hundredths show as "05".
    if (pattern.decimals > 0)
        number += QString(locale.decimalPoint()) +
                  QStringLiteral("%1").arg(qulonglong(magnitude % scale), pattern.decimals, 10,
                                           QLatin1Char('0'));
    return negative ? pattern.negativeBefore + number + pattern.negativeAfter
                    : pattern.before + number + pattern.after;
}

QString plain(qint64 tenThousandths)
{
    const Wide value = tenThousandths;
    // Negating in 128 bits gives even the qint64 minimum a magnitude.
    const Wide magnitude = value < 0 ? -value : value;
    return (value < 0 ? QStringLiteral("-") : QString()) +
           QString::number(qulonglong(magnitude / 10000)) + QLatin1Char('.') +
           QStringLiteral("%1").arg(qulonglong(magnitude % 10000), 4, 10, QLatin1Char('0'));
}

QString gridNumber(qint64 tenThousandths, const QLocale& locale)
{
    const Wide value = tenThousandths;
    const Wide magnitude = value < 0 ? -value : value;
    QString text = (value < 0 ? QStringLiteral("-") : QString()) +
                   QString::number(qulonglong(magnitude / 10000));
    QString decimals =
        QStringLiteral("%1").arg(qulonglong(magnitude % 10000), 4, 10, QLatin1Char('0'));
    // Example: 199500 splits into "19" and "9500", trimmed to "95", giving "19.95"; 200000 loses
    // every zero and prints "20".
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (!decimals.isEmpty())
        text += QString(locale.decimalPoint()) + decimals;
    return text;
}

namespace {

// A leading number as digits and a count of decimals.
struct Decimal
{
    Wide digits = 0;
    int decimals = 0;
    // Set only for digits past the nineteenth significant one before the point; surplus digits
    // after the point are just dropped.
    bool tooLarge = false;
};

Decimal leadingDecimal(const QString& text)
{
    Decimal result;
    int i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    bool inFraction = false;
    int significant = 0;
    // Stops at the first character that is neither a digit nor the first ".", so "2 boxes" gives 2
    // and "1.2.3" gives 1.2; a text with no number gives 0.
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() >= 128)
            break;
        // 19 digits keep every product with a 64-bit price inside 128 bits;
        // decimals past them are too small to count.
        if (significant >= 19) {
            if (!inFraction)
                result.tooLarge = true;
            continue;
        }
        // Leading zeros do not count toward the 19 but still count as decimals: "0.05" has digits
        // 5 and decimals 2.
        if (result.digits > 0 || c != QLatin1Char('0'))
            ++significant;
        result.digits = result.digits * 10 + (c.unicode() - '0');
        if (inFraction)
            ++result.decimals;
    }
    if (negative)
        result.digits = -result.digits;
    return result;
}

} // namespace

std::optional<qint64> leadingQuantity(const QString& text)
{
    const Decimal quantity = leadingDecimal(text);
    if (quantity.tooLarge)
        return std::nullopt;
    Wide value = quantity.digits;
    int decimals = quantity.decimals;
    // Scales to four decimals; extra decimals are cut toward zero, not rounded, so "1.23456" gives
    // 12345.
    for (; decimals < 4; ++decimals)
        value *= 10;
    for (; decimals > 4; --decimals)
        value /= 10;
    return narrowed(value);
}

std::optional<qint64> amountFor(const QString& quantityText, qint64 unitPrice)
{
    const Decimal quantity = leadingDecimal(quantityText);
    // A quantity too large to hold still yields 0 against a zero price.
    if (quantity.tooLarge)
        return unitPrice == 0 ? std::optional<qint64>(0) : std::nullopt;
    Wide scale = 1;
    for (int i = 0; i < quantity.decimals; ++i)
        scale *= 10;
    // Keeps all the quantity's decimals until the one rounding: "2.5" against 199500 is 25 ×
    // 199500 / 10 = 498750.
    return narrowed(roundedQuotient(quantity.digits * Wide(unitPrice), scale));
}

} // namespace CurrencyText
