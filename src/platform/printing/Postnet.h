#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The United States postal bar code of a ZIP code (USPS Publication 25):
// every digit is five bars, two of them full height, and a check digit makes
// the sum of all digits a multiple of ten; a full frame bar stands at each
// end. Patterns are written with '|' for a full bar and '.' for a half bar.
namespace postnet {

// The digits of a ZIP code as a person types it: 5, 9 or 11 digits, the
// groups (5, 4 and 2) optionally parted by one hyphen or space. Empty for any
// other text, so nothing is ever coded from a guess.
QString zipDigits(const QString& text);

// The ZIP code of a postal address: on the last line that holds one (a
// country may follow it), the last 5-digit group standing alone, with its
// +4 (and delivery point) when written. Empty when the address has none.
QString zipFromAddress(const QString& address);

// The digit that makes the sum of digits a multiple of ten; -1 unless
// digits holds only the digits 0 to 9.
int checkDigit(const QString& digits);

// The bars of 5, 9 or 11 digits: frame bar, the digits, the check digit,
// frame bar. Empty for anything else.
QString barPattern(const QString& digits);

// The digits a bar pattern codes (the check digit left off); empty when it
// is not a whole pattern or its check digit is wrong.
QString digitsOf(const QString& pattern);

// Printed sizes, in inches, in the middle of the ranges the post office's
// readers accept: full bar 0.125 (+-0.010), half bar 0.050 (+-0.010), bar
// width 0.020 (+-0.005), 22 bars to the inch (+-2).
inline constexpr double FullBarInches = 0.125;
inline constexpr double HalfBarInches = 0.050;
inline constexpr double BarWidthInches = 0.020;
inline constexpr double BarPitchInches = 1.0 / 22.0;

// The width of a pattern's bars from the left edge of the first to the
// right edge of the last, in inches.
double widthInches(const QString& pattern);

// The bars of a pattern standing on a common base line: bottomLeft is the
// first bar's lower left corner, in device pixels at the given resolution.
QList<QRectF> barRects(const QString& pattern, const QPointF& bottomLeft, double dpiX, double dpiY);

// Paints the bars in solid black.
void drawBars(QPainter& painter, const QString& pattern, const QPointF& bottomLeft, double dpiX,
              double dpiY);

} // namespace postnet
