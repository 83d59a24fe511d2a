/*
 * Checks the twips conversions, 1440 to an inch, at fixed DPI values and against the screen's
 * logical DPI.
 */
#include "core/Twips.h"

#include "support/TestMain.h"

#include <QScreen>
#include <QWidget>

class TwipsTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsAtAnyDpi_data()
    {
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");

        // pixels = twips × dpi / 1440, rounded to nearest: 6690 × 96 / 1440 = 446, while 7 gives
        // 0.47 → 0 and 8 gives 0.53 → 1.
        QTest::newRow("96: window width") << 96.0 << 6690 << 446;
        QTest::newRow("96: frame height") << 96.0 << 1305 << 87;
        QTest::newRow("96: zero") << 96.0 << 0 << 0;
        QTest::newRow("96: under half a pixel") << 96.0 << 7 << 0;
        QTest::newRow("96: over half a pixel") << 96.0 << 8 << 1;
        QTest::newRow("96: negative under half") << 96.0 << -7 << 0;
        QTest::newRow("96: negative over half") << 96.0 << -8 << -1;
        // An exact half rounds away from zero: 6 × 120 / 1440 = 0.5 → 1, and -6 → -1.
        QTest::newRow("120: half rounds up") << 120.0 << 6 << 1;
        QTest::newRow("120: negative half rounds down") << 120.0 << -6 << -1;
        QTest::newRow("120: window width") << 120.0 << 6690 << 558; // 557.5
        QTest::newRow("144: one inch") << 144.0 << 1440 << 144;
    }

    void convertsAtAnyDpi()
    {
        QFETCH(qreal, dpi);
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips, dpi), pixels);
    }

    void designSizesSurviveARoundTrip_data()
    {
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("twips");

        // At 96 dpi a pixel is 15 twips and every value here is a multiple of 15 (615 → 41 → 615),
        // so the round trip is exact.
        for (const int twips : {0, 30, 615, 945, 1305, 1755, 5235, 6555, 6690, 10740, -420})
            QTest::addRow("96 dpi, %d", twips) << 96.0 << twips;
        // At 120 dpi a pixel is 12 twips; these values are multiples of 12, such as 6696 → 558 →
        // 6696.
        for (const int twips : {12, 600, 6696, -60})
            QTest::addRow("120 dpi, %d", twips) << 120.0 << twips;
    }

    void designSizesSurviveARoundTrip()
    {
        QFETCH(qreal, dpi);
        QFETCH(int, twips);
        QCOMPARE(pixelsToTwips(twipsToPixels(twips, dpi), dpi), twips);
    }

    void usesTheLogicalDpiOfTheScreen()
    {
        QWidget widget;
        const QScreen* screen = widget.screen();
        const int dpiX = qRound(screen->logicalDotsPerInchX());
        const int dpiY = qRound(screen->logicalDotsPerInchY());
        // One inch in twips must give the screen's logical DPI in pixels, whether a widget, a
        // screen or no argument is passed.
        QCOMPARE(twipsToPixelsX(TwipsPerInch, &widget), dpiX);
        QCOMPARE(twipsToPixelsY(TwipsPerInch), dpiY);
        QCOMPARE(pixelsToTwipsX(dpiX, screen), TwipsPerInch);
        QCOMPARE(pixelsToTwipsY(2 * dpiY, &widget), 2 * TwipsPerInch);
        QCOMPARE(twipsRect(-1440, 2880, 2880, 1440, &widget),
                 QRect(-dpiX, 2 * dpiY, 2 * dpiX, dpiY));
        QCOMPARE(twipsSize(2880, 1440), QSize(2 * dpiX, dpiY));
    }
};

KESTROVA_TEST_MAIN(TwipsTest)
#include "TwipsTest.moc"
