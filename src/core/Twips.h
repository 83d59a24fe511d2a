#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Window places and sizes are designed in twips (1/1440 inch). They become
// pixels through the logical DPI of the screen a window is on, so a window
// keeps its designed proportions to the text on any screen.
//
// Rounding is to the nearest pixel, halves away from zero, in both
// directions, so that a designed size survives a round trip unchanged
// whenever it is a whole number of pixels (at 96 DPI: every multiple of 15).

inline constexpr int TwipsPerInch = 1440;

// The pure conversions, for a given number of dots per inch.
int twipsToPixels(int twips, qreal dotsPerInch);
int pixelsToTwips(int pixels, qreal dotsPerInch);

// The logical DPI used for a widget: that of its screen, or of the primary
// screen when the widget is null; 96 when there is no screen at all.
qreal logicalDpiX(const QWidget* widget);
qreal logicalDpiY(const QWidget* widget);
qreal logicalDpiX(const QScreen* screen);
qreal logicalDpiY(const QScreen* screen);

int twipsToPixelsX(int twips, const QWidget* widget = nullptr);
int twipsToPixelsY(int twips, const QWidget* widget = nullptr);
int twipsToPixelsX(int twips, const QScreen* screen);
int twipsToPixelsY(int twips, const QScreen* screen);

int pixelsToTwipsX(int pixels, const QWidget* widget = nullptr);
int pixelsToTwipsY(int pixels, const QWidget* widget = nullptr);
int pixelsToTwipsX(int pixels, const QScreen* screen);
int pixelsToTwipsY(int pixels, const QScreen* screen);

// Each of the four values is converted on its own, so a control keeps its
// size wherever it is placed.
QRect twipsRect(int left, int top, int width, int height, const QWidget* widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QScreen* screen);
QSize twipsSize(int width, int height, const QWidget* widget = nullptr);
QSize twipsSize(int width, int height, const QScreen* screen);
