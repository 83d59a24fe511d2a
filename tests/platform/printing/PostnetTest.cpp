// POSTNET bar codes and envelope pages: the bars of known ZIP codes, any
// typed text, the envelope papers, and the bars read back from drawn and
// printed pages against the post office's limits.

#include "platform/printing/Postnet.h"

#include "platform/printing/EnvelopePage.h"
#include "platform/printing/EnvelopePaper.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/PostnetBars.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Publication 25's limits, in inches.
void checkLimits(const PostnetBars::Reading& r)
{
    // Each failing QVERIFY2 returns from this helper, so later limits go unchecked. A reading with
    // no half bars keeps halfMin and halfMax at 0 and fails the second check.
    QVERIFY2(r.fullMin >= 0.115 && r.fullMax <= 0.135,
             qPrintable(QString("full bars %1..%2").arg(r.fullMin).arg(r.fullMax)));
    QVERIFY2(r.halfMin >= 0.040 && r.halfMax <= 0.060,
             qPrintable(QString("half bars %1..%2").arg(r.halfMin).arg(r.halfMax)));
    QVERIFY2(r.widthMin >= 0.015 && r.widthMax <= 0.025,
             qPrintable(QString("bar widths %1..%2").arg(r.widthMin).arg(r.widthMax)));
    // 22 +- 2 bars to the inch.
    QVERIFY2(r.pitchMin >= 1 / 24.0 && r.pitchMax <= 1 / 20.0,
             qPrintable(QString("pitch %1..%2").arg(r.pitchMin).arg(r.pitchMax)));
    // Measured in pixels, so the allowance tightens as resolution rises: one pixel is 1/300 in at
    // 300 dpi and 1/600 in at 600 dpi.
    QVERIFY2(r.baseSpread <= 1, qPrintable(QString("bases spread %1 px").arg(r.baseSpread)));
}

// The bars come from the delivery text through zipFromAddress(), so an address line with no ZIP
// gives an envelope with empty bars.
envelopes::Envelope sample(const QString& zipLine)
{
    envelopes::Envelope envelope;
    envelope.returnAddress = {"Kestrova Software\n9 Quay Road\nPortland, ME 04101",
                              QFont("Arial", 10)};
    envelope.delivery = {"Acme\nJohn Smith\n1 Main St\n" + zipLine, QFont("Arial", 12)};
    envelope.bars = postnet::barPattern(postnet::zipFromAddress(envelope.delivery.text));
    return envelope;
}

} // namespace

class PostnetTest : public QObject
{
    Q_OBJECT

private slots:
    // In every row the check digit brings the digit sum to a multiple of ten. For example,
    // 1+2+3+4+5=15 plus 5 makes 20, and 5*5+1+2+3+7=38 plus 2 makes 40.
    void knownCodes_data()
    {
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("bars");
        // Written out bar by bar: frame, digits, check digit, frame.
        QTest::newRow("5 digits") << "12345"
                                  << "12345" << 5 << "|...||..|.|..||..|..|.|.|..|.|.|";
        QTest::newRow("zeros") << "00000"
                               << "00000" << 0 << "|||...||...||...||...||...||...|";
        QTest::newRow("ZIP+4 with hyphen")
            << "55555-1237"
            << "555551237" << 2 << "|.|.|..|.|..|.|..|.|..|.|....||..|.|..||.|...|..|.||";
        QTest::newRow("ZIP+4 with space")
            << "55555 1237"
            << "555551237" << 2 << "|.|.|..|.|..|.|..|.|..|.|....||..|.|..||.|...|..|.||";
        QTest::newRow("ZIP+4 run together")
            << "555551237"
            << "555551237" << 2 << "|.|.|..|.|..|.|..|.|..|.|....||..|.|..||.|...|..|.||";
        // Leading and trailing blanks are dropped, and a space may separate the 5-, 4- and 2-digit
        // groups; 1+…+9+0+1=46, plus 4 makes 50.
        QTest::newRow("delivery point")
            << " 12345-6789 01 "
            << "12345678901" << 4
            << "|...||..|.|..||..|..|.|.|..||..|...||..|.|.|..||......||.|..||";
    }
    void knownCodes()
    {
        QFETCH(QString, zip);
        QFETCH(QString, digits);
        QFETCH(int, check);
        QFETCH(QString, bars);
        QCOMPARE(postnet::zipDigits(zip), digits);
        QCOMPARE(postnet::checkDigit(digits), check);
        QCOMPARE(postnet::barPattern(digits), bars);
        // Two frame bars plus five bars per digit, check digit included: 5 digits give 32 bars, 9
        // give 52 and 11 give 62.
        QCOMPARE(bars.size(), 2 + 5 * (digits.size() + 1));
        // Decoding gives back the digits without the check digit.
        QCOMPARE(postnet::digitsOf(bars), digits);
    }

    void notZipCodes_data()
    {
        QTest::addColumn<QString>("text");
        // Each text is also the row's name. The rejects cover wrong lengths, a doubled or
        // misplaced hyphen, letters and non-ASCII digits. They also include a space inside the
        // five-digit group, though a space between groups is accepted, and a leading plus.
        for (const char* text :
             {"", "1234", "123456", "1234567", "1234-56789", "12345--6789", "12345-678",
              "12345-6789-0", "12345-6789-012", "ABCDE", "12345a", "١٢٣٤٥", "12 345", "+12345"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void notZipCodes()
    {
        QFETCH(QString, text);
        QCOMPARE(postnet::zipDigits(text), QString());
        // barPattern() also returns nothing when given raw text that is not a digit string.
        QCOMPARE(postnet::barPattern(text), QString());
    }

    // Any text at all: either a code of 5, 9 or 11 digits whose bars read
    // back to it, or nothing; never a crash.
    void anyText()
    {
        // A fixed seed makes all 4000 rounds the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(20261213);
        // The last character lies outside the Basic Multilingual Plane and takes two UTF-16 units.
        // Because at() picks single units, the texts can contain lone surrogates.
        const QString alphabet = "0123456789 -\t\nA\u00e9\u0660\U0001F4EC";
        // What remains after removing digits, space and hyphen: tab, newline, letters, the
        // non-ASCII digit and both surrogate halves.
        const QString symbols = QString(alphabet).remove(QRegularExpression("[0-9]| |-"));
        for (int round = 0; round < 4000; ++round) {
            QString text;
            const int length = random.bounded(16);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(alphabet.size()));
            // Every third text is replaced by a ZIP+4 shape. For example, draws of 42, 1 and 7
            // give "00042-0007".
            if (round % 3 == 0) // plenty of real shapes among the noise
                text = QString::number(random.bounded(100000)).rightJustified(5, '0') +
                       QStringList{"", "-", " "}.at(random.bounded(3)) +
                       QString::number(random.bounded(10000)).rightJustified(4, '0');
            const QString digits = postnet::zipDigits(text);
            const QString bars = postnet::barPattern(digits);
            // The result is not checked; this only makes sure the call survives arbitrary text.
            postnet::zipFromAddress(text);
            if (digits.isEmpty()) {
                QVERIFY(bars.isEmpty());
                continue;
            }
            QVERIFY2(digits.size() == 5 || digits.size() == 9 || digits.size() == 11,
                     qPrintable(text));
            // An accepted text must not contain any of those symbols, so only digits, spaces and
            // hyphens can lead to a code.
            for (const QChar c : symbols)
                QVERIFY2(!text.contains(c), qPrintable(text));
            QCOMPARE(postnet::digitsOf(bars), digits);
        }
    }

    // A reader that misses one bar must see a wrong code, not another ZIP.
    void everySingleBarMisreadIsCaught()
    {
        // 52 bars; each is flipped in turn, and every single flip must decode to nothing rather
        // than to some other ZIP.
        const QString bars = postnet::barPattern("555551237");
        for (int i = 0; i < bars.size(); ++i) {
            QString misread = bars;
            misread[i] = misread.at(i) == '|' ? QChar('.') : QChar('|');
            QCOMPARE(postnet::digitsOf(misread), QString());
        }
    }

    void zipOfAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("digits");
        // CRLF line ends are accepted.
        QTest::newRow("city line") << "1 Main St\r\nSpringfield, IL 62704"
                                   << "62704";
        QTest::newRow("ZIP+4") << "1 Main St\nSpringfield, IL 62704-1234"
                               << "627041234";
        QTest::newRow("country after it") << "1 Main St\nSpringfield, IL 62704\nUSA\n"
                                          << "62704";
        // A five-digit house number on an earlier line is not taken; "country after it" shows that
        // a later line does not hide the ZIP either.
        QTest::newRow("house number is not it") << "12345 Main St\nSpringfield, IL 62704"
                                                << "62704";
        // Six digits are not a ZIP, and the first five of them are not taken either.
        QTest::newRow("longer number") << "PO Box 1\nTown 123456"
                                       << "";
        QTest::newRow("no ZIP") << "10 Downing Street\nLondon SW1A 2AA"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void zipOfAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, digits);
        QCOMPARE(postnet::zipFromAddress(address), digits);
    }

    void envelopeSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dimensions");
        QTest::addColumn<int>("id");
        QTest::addColumn<QSizeF>("millimetres"); // as the dimension text says
        // Millimetres per inch; for example 4 1/8 in is 104.775 mm.
        const double in = 25.4;
        QTest::newRow("Size 10") << "Size 10"
                                 << "(4 1/8 x 9 1/2 in)" << int(QPageSize::Envelope10)
                                 << QSizeF(4.125 * in, 9.5 * in);
        QTest::newRow("Size 6 3/4") << "Size 6 3/4"
                                    << "(3 5/8 x 6 1/2 in)" << int(QPageSize::EnvelopePersonal)
                                    << QSizeF(3.625 * in, 6.5 * in);
        QTest::newRow("Monarch") << "Monarch"
                                 << "(3 7/8 x 7 1/2 in)" << int(QPageSize::EnvelopeMonarch)
                                 << QSizeF(3.875 * in, 7.5 * in);
        QTest::newRow("Size 9") << "Size 9"
                                << "(3 7/8 x 8 7/8 in)" << int(QPageSize::Envelope9)
                                << QSizeF(3.875 * in, 8.875 * in);
        QTest::newRow("Size 11") << "Size 11"
                                 << "(4 1/2 x 10 3/8 in)" << int(QPageSize::Envelope11)
                                 << QSizeF(4.5 * in, 10.375 * in);
        QTest::newRow("Size 12") << "Size 12"
                                 << "(4 3/4 x 11 in)" << int(QPageSize::Envelope12)
                                 << QSizeF(4.75 * in, 11 * in);
        QTest::newRow("DL") << "DL"
                            << "(110 x 220 mm)" << int(QPageSize::EnvelopeDL) << QSizeF(110, 220);
        QTest::newRow("C4") << "C4"
                            << "(229 x 324 mm)" << int(QPageSize::EnvelopeC4) << QSizeF(229, 324);
        QTest::newRow("C5") << "C5"
                            << "(162 x 229 mm)" << int(QPageSize::EnvelopeC5) << QSizeF(162, 229);
        QTest::newRow("C6") << "C6"
                            << "(114 x 162 mm)" << int(QPageSize::EnvelopeC6) << QSizeF(114, 162);
        QTest::newRow("C65") << "C65"
                             << "(114 x 229 mm)" << int(QPageSize::EnvelopeC65) << QSizeF(114, 229);
    }
    void envelopeSizes()
    {
        QFETCH(QString, name);
        QFETCH(QString, dimensions);
        QFETCH(int, id);
        QFETCH(QSizeF, millimetres);
        QCOMPARE(envelopes::dimensionsOf(name), dimensions);
        // sizeNames() and sizeDimensions() are parallel lists indexed together.
        const int at = int(envelopes::sizeNames().indexOf(name));
        QVERIFY(at >= 0);
        QCOMPARE(envelopes::sizeDimensions().at(at), dimensions);
        const auto size = envelopes::pageSizeOf(name);
        QVERIFY(size);
        QCOMPARE(int(size->id()), id);
        const QSizeF mm = size->size(QPageSize::Millimeter);
        // Within 1 mm in each direction of the figure in the dimension text.
        QVERIFY2(qAbs(mm.width() - millimetres.width()) < 1 &&
                     qAbs(mm.height() - millimetres.height()) < 1,
                 qPrintable(QString("%1 x %2 mm").arg(mm.width()).arg(mm.height())));
        // Typed in another case, or with blanks around it, it is the same paper.
        QCOMPARE(int(envelopes::pageSizeOf("  " + name.toUpper() + " ")->id()), id);
        // Laid across the feed.
        const QSizeF across =
            envelopes::pageLayoutOf(*size).fullRect(QPageLayout::Millimeter).size();
        // The layout puts the long side across, so its width exceeds its height.
        QVERIFY(across.width() > across.height());
    }

    void unknownSize()
    {
        // An unknown name and an empty one both give no page size.
        QVERIFY(!envelopes::pageSizeOf("Size 13"));
        QVERIFY(!envelopes::pageSizeOf(""));
        QCOMPARE(envelopes::dimensionsOf("Size 13"), QString());
    }

    // The bars as painted, read back from the picture at several printer
    // resolutions: the same code, within the post office's limits, above the
    // delivery address and clear of it.
    void drawnBarsReadBack_data()
    {
        QTest::addColumn<QString>("zipLine");
        QTest::addColumn<int>("dpi");
        // 203 dpi is included so that bar sizes do not fall on whole pixels; 0.02 in at 203 dpi is
        // 4.06 px.
        QTest::newRow("5 digits, 300 dpi") << "Springfield, IL 62704" << 300;
        QTest::newRow("9 digits, 600 dpi") << "Springfield, IL 62704-1234" << 600;
        QTest::newRow("11 digits, 203 dpi") << "Springfield, IL 62704 1234 56" << 203;
    }
    void drawnBarsReadBack()
    {
        QFETCH(QString, zipLine);
        QFETCH(int, dpi);
        const envelopes::Envelope envelope = sample(zipLine);
        QVERIFY(!envelope.bars.isEmpty());
        // Size 10 laid across in inches; at 300 dpi the image is 2850 × 1237 px, since 4.125 × 300
        // = 1237.5 is truncated.
        const QSizeF paper(9.5, 4.125);
        QImage page(int(paper.width() * dpi), int(paper.height() * dpi), QImage::Format_RGB32);
        // Converts dots per inch to dots per metre, so that code reading the image's resolution
        // sees dpi: 300 becomes 11811.
        page.setDotsPerMeterX(qRound(dpi / 0.0254));
        page.setDotsPerMeterY(qRound(dpi / 0.0254));
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            envelopes::paint(painter, envelope, paper);
        }
        // The same placement paint() used, taken here as pixel coordinates on the page.
        const envelopes::Placement placed = envelopes::place(envelope, paper, page);
        const QRectF text = placed.deliveryBlock;
        // The band between the return address and the delivery address.
        const QRect band(QPoint(int(text.left()) - dpi / 10, int(text.top() - 0.3 * dpi)),
                         QPoint(page.width() - 1, int(text.top()) - 1));
        const PostnetBars::Reading reading = PostnetBars::read(page, band, dpi);
        // Equal patterns mean every bar was found as its own stroke, with none merged or lost.
        QCOMPARE(reading.pattern, envelope.bars);
        // For example "62704 1234 56" must decode to the 11 digits 62704123456.
        QCOMPARE(postnet::digitsOf(reading.pattern), postnet::zipFromAddress(zipLine));
        checkLimits(reading);
    }

    // On a real PDF: the paper laid across, both addresses, and bars that
    // poppler's picture of the page still reads.
    void printedEnvelope()
    {
        if (!PdfText::available())
            QSKIP("poppler's tools are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("envelope.pdf");
        const auto size = envelopes::pageSizeOf("Size 10");
        QString error;
        // The PDF gets the envelope's across-the-feed layout, so its page is wider than tall.
        auto destination =
            printing::PrintDestination::pdfFile(pdf, envelopes::pageLayoutOf(*size), &error);
        QVERIFY2(destination, qPrintable(error));
        const envelopes::Envelope envelope = sample("Springfield, IL 62704-1234");
        QVERIFY2(envelopes::print(*destination, *size, envelope, &error), qPrintable(error));

        const PdfText::Pages pages = PdfText::read(pdf);
        QCOMPARE(pages.count(), 1);
        // 684 = 9.5 × 72 and 297 = 4.125 × 72 points.
        QVERIFY(qAbs(pages.sizes.at(0).width() - 684) < 1);  // 9 1/2 in
        QVERIFY(qAbs(pages.sizes.at(0).height() - 297) < 1); // 4 1/8 in
        const PdfText::Word from = pages.first("Quay");
        const PdfText::Word to = pages.first("Smith");
        QVERIFY(from.page == 0 && to.page == 0);
        // The return address lies within one inch (72 pt) of the top-left corner.
        QVERIFY(from.xMin < 72 && from.yMin < 72); // the return corner
        QVERIFY(to.xMin > 250 && to.yMin > 130);   // right of the middle, low

        const int dpi = 300;
        const QImage page = PostnetBars::rasterise(pdf, dpi);
        QVERIFY(!page.isNull());
        // The delivery block's first word; the bars are looked for just above it.
        const PdfText::Word first = pages.first("Acme");
        // Points are converted to pixels by /72 × dpi. The band starts 10 pt left of the word and
        // 0.3 in above it, and stops 2 px above it. For a word at yMin 150 pt, that is row 625
        // with the band from 535.
        const QRect band(
            QPoint(int((first.xMin - 10) / 72 * dpi), int((first.yMin / 72 - 0.3) * dpi)),
            QPoint(page.width() - 1, int(first.yMin / 72 * dpi) - 2));
        const PostnetBars::Reading reading = PostnetBars::read(page, band, dpi);
        // Only the decoded digits are compared, since the rasterised bars cannot be checked
        // against a known painted pattern here.
        QCOMPARE(postnet::digitsOf(reading.pattern), QString("627041234"));
        checkLimits(reading);
    }
};

KESTROVA_TEST_MAIN(PostnetTest)
#include "PostnetTest.moc"
