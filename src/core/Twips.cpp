/*
 * Converts between twips and pixels through a screen's logical DPI, separately for the horizontal
 * and vertical axes. Every widget overload turns the widget into a screen through screenOf. Every
 * screen overload turns the screen into a DPI through logicalDpiX or logicalDpiY. Every conversion
 * ends in scaleRounded, so all paths share one rounding rule and one fallback of 96 DPI.
 */
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

// The DPI assumed whenever no screen can be found, as in an application without a GUI.
constexpr qreal FallbackDpi = 96.0;

const QScreen* screenOf(const QWidget* widget)
{
    if (widget)
        return widget->screen();
    // Without a QGuiApplication (a plain QCoreApplication or none at all) there is no primary
    // screen to ask, so null is returned and the DPI functions fall back to 96.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

int scaleRounded(int value, qreal numerator, qreal denominator)
{
    // Only pixelsToTwips can pass a zero or negative DPI here; such a value would divide by zero
    // or flip the sign, so the value comes back unscaled.
    if (denominator <= 0)
        return value;
    // std::lround rounds halves away from zero, the same for both signs.
    return int(std::lround(qreal(value) * numerator / denominator));
}

} // namespace

int twipsToPixels(int twips, qreal dotsPerInch)
{
    // Example: 1440 twips at 96 DPI gives 1440*96/1440 = 96 pixels, and 15 twips gives exactly 1.
    return scaleRounded(twips, dotsPerInch, TwipsPerInch);
}

int pixelsToTwips(int pixels, qreal dotsPerInch)
{
    // Example: 100 pixels at 96 DPI gives 100*1440/96 = 1500 twips; at a DPI of 0 the 100 comes
    // back unchanged.
    return scaleRounded(pixels, TwipsPerInch, dotsPerInch);
}

qreal logicalDpiX(const QScreen* screen)
{
    return screen ? screen->logicalDotsPerInchX() : FallbackDpi;
}

qreal logicalDpiY(const QScreen* screen)
{
    return screen ? screen->logicalDotsPerInchY() : FallbackDpi;
}

qreal logicalDpiX(const QWidget* widget)
{
    return logicalDpiX(screenOf(widget));
}

qreal logicalDpiY(const QWidget* widget)
{
    return logicalDpiY(screenOf(widget));
}

int twipsToPixelsX(int twips, const QWidget* widget)
{
    return twipsToPixels(twips, logicalDpiX(widget));
}

int twipsToPixelsY(int twips, const QWidget* widget)
{
    return twipsToPixels(twips, logicalDpiY(widget));
}

int twipsToPixelsX(int twips, const QScreen* screen)
{
    return twipsToPixels(twips, logicalDpiX(screen));
}

int twipsToPixelsY(int twips, const QScreen* screen)
{
    return twipsToPixels(twips, logicalDpiY(screen));
}

int pixelsToTwipsX(int pixels, const QWidget* widget)
{
    return pixelsToTwips(pixels, logicalDpiX(widget));
}

int pixelsToTwipsY(int pixels, const QWidget* widget)
{
    return pixelsToTwips(pixels, logicalDpiY(widget));
}

int pixelsToTwipsX(int pixels, const QScreen* screen)
{
    return pixelsToTwips(pixels, logicalDpiX(screen));
}

int pixelsToTwipsY(int pixels, const QScreen* screen)
{
    return pixelsToTwips(pixels, logicalDpiY(screen));
}

QRect twipsRect(int left, int top, int width, int height, const QWidget* widget)
{
    return twipsRect(left, top, width, height, screenOf(widget));
}

QRect twipsRect(int left, int top, int width, int height, const QScreen* screen)
{
    // Example at 96 DPI: twipsRect(150, 150, 1500, 300) gives the pixel rectangle (10, 10, 100,
    // 20).
    return {twipsToPixelsX(left, screen), twipsToPixelsY(top, screen),
            twipsToPixelsX(width, screen), twipsToPixelsY(height, screen)};
}

QSize twipsSize(int width, int height, const QWidget* widget)
{
    return twipsSize(width, height, screenOf(widget));
}

QSize twipsSize(int width, int height, const QScreen* screen)
{
    return {twipsToPixelsX(width, screen), twipsToPixelsY(height, screen)};
}
