/*
 * Turns ZIP codes into POSTNET bar patterns and back, and draws them. zipDigits and zipFromAddress
 * take 5, 9 or 11 digits from typed text or a whole address. barPattern frames the digits with a
 * full bar at each end and appends the check digit. digitsOf reverses that and rejects any pattern
 * whose check fails, while barRects and drawBars lay a pattern out at a device's resolution. In a
 * pattern '|' is a full bar and any other character a half bar, five characters per digit.
 */
#include "platform/printing/Postnet.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

namespace postnet {

namespace {

// Each digit's five bars carry the weights 7, 4, 2, 1 and 0; the two full
// bars add up to the digit, and 7 + 4 stands for 0.
const char* const DigitBars[10] = {"||...", "...||", "..|.|", "..||.", ".|..|",
                                   ".|.|.", ".||..", "|...|", "|..|.", "|.|.."};

bool codable(int count)
{
    // The digit counts taken: a ZIP code, ZIP+4, and ZIP+4 with two more digits.
    return count == 5 || count == 9 || count == 11;
}

bool allDigits(const QString& text)
{
    // Only ASCII 0 to 9 pass; an empty text passes too, so callers check the length themselves.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString zipDigits(const QString& text)
{
    static const QRegularExpression zip(
        QStringLiteral("^([0-9]{5})(?:[- ]?([0-9]{4})(?:[- ]?([0-9]{2}))?)?$"));
    // The separator is a hyphen or one blank: "12345-6789" gives "123456789", while "12345 67"
    // matches nothing and gives empty.
    const QRegularExpressionMatch match = zip.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return match.captured(1) + match.captured(2) + match.captured(3);
}

QString zipFromAddress(const QString& address)
{
    // A ZIP code stands apart from other digits; house numbers come before
    // it on the line, so the last one is the code.
    static const QRegularExpression zip(
        QStringLiteral("(?<![0-9])([0-9]{5})(?:[- ]?([0-9]{4})(?:[- ]?([0-9]{2}))?)?(?![0-9])"));
    // The lookarounds keep five digits inside a longer run from matching. Lines are searched from
    // the last, and within a line the last match wins, so "12345 Oak St" above "Springfield 98765"
    // gives "98765".
    QStringList lines = address.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!lines.isEmpty()) {
        QRegularExpressionMatch last;
        auto found = zip.globalMatch(lines.takeLast());
        while (found.hasNext())
            last = found.next();
        if (last.hasMatch())
            return last.captured(1) + last.captured(2) + last.captured(3);
    }
    return {};
}

int checkDigit(const QString& digits)
{
    if (digits.isEmpty() || !allDigits(digits))
        return -1;
    int sum = 0;
    for (const QChar c : digits)
        sum += c.unicode() - u'0';
    // Brings the digit sum up to a multiple of ten: 12345 sums to 15, giving 5, and a sum of 20
    // gives 0.
    return (10 - sum % 10) % 10;
}

QString barPattern(const QString& digits)
{
    if (!codable(int(digits.size())) || !allDigits(digits))
        return {};
    // The length is 1 + 5 per digit + 5 for the check digit + 1: five digits give 32 characters,
    // nine give 52 and eleven give 62.
    QString pattern(QLatin1Char('|'));
    for (const QChar c : digits)
        pattern += QLatin1String(DigitBars[c.unicode() - u'0']);
    pattern += QLatin1String(DigitBars[checkDigit(digits)]);
    pattern += QLatin1Char('|');
    return pattern;
}

QString digitsOf(const QString& pattern)
{
    // Takes off the two frame bars; the rest must split into five-character groups, the last of
    // them the check digit.
    const int inner = int(pattern.size()) - 2;
    if (inner < 5 || inner % 5 != 0 || !pattern.startsWith(QLatin1Char('|')) ||
        !pattern.endsWith(QLatin1Char('|')))
        return {};
    QString digits;
    for (int at = 1; at < 1 + inner; at += 5) {
        const QString group = pattern.mid(at, 5);
        int digit = -1;
        for (int d = 0; d < 10; ++d) {
            if (group == QLatin1String(DigitBars[d]))
                digit = d;
        }
        if (digit < 0)
            return {};
        digits += QChar(u'0' + digit);
    }
    // A 32-character pattern yields six digits here; the first five are returned only if their
    // count is codable and their check digit equals the sixth.
    const QString coded = digits.left(digits.size() - 1);
    if (!codable(int(coded.size())) || checkDigit(coded) != digits.back().unicode() - u'0')
        return {};
    return coded;
}

double widthInches(const QString& pattern)
{
    if (pattern.isEmpty())
        return 0;
    // The pitch counts only the gaps between bars, and the last bar adds its own width.
    return (pattern.size() - 1) * BarPitchInches + BarWidthInches;
}

QList<QRectF> barRects(const QString& pattern, const QPointF& bottomLeft, double dpiX, double dpiY)
{
    QList<QRectF> bars;
    for (int i = 0; i < pattern.size(); ++i) {
        const double height =
            (pattern.at(i) == QLatin1Char('|') ? FullBarInches : HalfBarInches) * dpiY;
        // Each bar's bottom sits at bottomLeft's y and it grows upward by its full or half height.
        bars << QRectF(bottomLeft.x() + i * BarPitchInches * dpiX, bottomLeft.y() - height,
                       BarWidthInches * dpiX, height);
    }
    return bars;
}

void drawBars(QPainter& painter, const QString& pattern, const QPointF& bottomLeft, double dpiX,
              double dpiY)
{
    painter.save();
    // No pen, so each rectangle is filled at exactly its computed size without an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Bars drawn at whole device pixels keep their width on a coarse
    // printer instead of smearing over two dots.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& bar : barRects(pattern, bottomLeft, dpiX, dpiY))
        painter.drawRect(bar);
    painter.restore();
}

} // namespace postnet
