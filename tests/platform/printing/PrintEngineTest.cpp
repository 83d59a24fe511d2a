// The print engine on real PDF files, read back with poppler's tools: where
// text, header and footer land, their fonts, copies and pictures.

#include "platform/printing/PrintEngine.h"

#include "core/ScriptedDialogs.h"
#include "core/Settings.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

using printing::PrintDestination;
using printing::PrintEngine;
using printing::PrintOutcome;
using printing::PrintSettings;
using Values = QMap<QString, QString>;

// Every PDF destination gets Letter with no margins of its own, so the margins measured come only
// from the engine's settings.
const QPageLayout Letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
// 2 points is 1/36 in.
constexpr double Tolerance = 2; // points

// Every "Printing" setting at its default, then the given ones.
void setPrinting(const Values& values = {})
{
    // All values are in inches, as text. Only keys listed here are written: a key in values that
    // is missing from defaults is ignored.
    const Values defaults{
        {"MarginLeft", "0.5"},    {"MarginTop", "0.75"},       {"MarginRight", "0.5"},
        {"MarginBottom", "0.55"}, {"IndentLeft", "0.25"},      {"IndentRight", "0.1"},
        {"IndentTop", "0.2"},     {"HeaderFontName", "Arial"}, {"HeaderFontSize", "10"},
        {"HeaderFontBold", "No"}, {"HeaderFontItalic", "No"}};
    // Every key is written on each call, so values set by an earlier test do not carry over.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        WriteSetting("Kestrova", "Printing", it.key(), values.value(it.key(), it.value()));
}

QString footerTemplate()
{
    // The engine fills in the %d; tests look for "Page 1 (Printed" and the like.
    return "Kestrova v1.8 ... Page %d (Printed on: 12/13/2026 9:05:00 PM)";
}

// Settings are read at call time through fromSettings(), so setPrinting() must come first. A
// destination that cannot be made becomes a failed outcome carrying its error.
PrintOutcome printRtf(const QString& pdf, const QByteArray& rtf, int copies = 1,
                      const QString& header = "Acme, Jo Smith - Minutes")
{
    QString error;
    auto destination = PrintDestination::pdfFile(pdf, Letter, &error);
    if (!destination) {
        PrintOutcome failed;
        failed.error = error;
        return failed;
    }
    const auto document = PrintEngine::readRtf(rtf);
    const PrintEngine engine(PrintSettings::fromSettings());
    // The header is fixed text; the footer is passed as a function that returns the template.
    return engine.print(*destination, *document, {header, [] { return footerTemplate(); }}, copies);
}

QByteArray lines(int count)
{
    // \fs24 is 12 pt, since RTF counts font size in half points. lines(2) gives "Line1 of the
    // minutes" and "Line2 of the minutes" as separate paragraphs.
    QByteArray rtf = "{\\rtf1\\ansi\\f0\\fs24 ";
    for (int i = 1; i <= count; ++i)
        rtf += "Line" + QByteArray::number(i) + " of the minutes\\par ";
    return rtf + "}";
}

QByteArray picture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // \picwgoal600 and \pichgoal450 are in twips: 30 × 22.5 pt, or 0.417 × 0.3125 in. The PNG
    // follows as hex.
    return "{\\pict\\pngblip\\picw40\\pich30\\picwgoal600\\pichgoal450 " + png.toHex() + "}";
}

} // namespace

class PrintEngineTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_dir lasts for the whole test class; tests reusing the default name overwrite the same
    // file.
    QString pdf(const QString& name = "out.pdf") const { return m_dir.filePath(name); }

private slots:
    // QSKIP in initTestCase skips every test in the class.
    void initTestCase()
    {
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
    }
    // Runs before each test, restoring the defaults.
    void init() { setPrinting(); }

    // The expected values are the inches times 1440, or times 1200 for the top indent: 0.5 → 720,
    // 0.1 → 144, 0.2 → 240, 0.75 → 1080.
    void settingsConvert_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("twips");
        // Margins and side indents count 1440 to the inch, the top indent 1200.
        QTest::newRow("margin") << "MarginLeft"
                                << "0.5" << 720;
        QTest::newRow("side indent") << "IndentRight"
                                     << "0.1" << 144;
        QTest::newRow("top indent") << "IndentTop"
                                    << "0.2" << 240;
        QTest::newRow("top indent, one inch") << "IndentTop"
                                              << "1" << 1200;
        QTest::newRow("typed with a unit") << "MarginTop"
                                           << "0.75 in" << 1080;
        // A negative value and text without a number both convert to 0 twips.
        QTest::newRow("negative is none") << "MarginLeft"
                                          << "-1" << 0;
        QTest::newRow("no number is none") << "IndentLeft"
                                           << "wide" << 0;
    }
    void settingsConvert()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, twips);
        setPrinting({{key, value}});
        const PrintSettings s = PrintSettings::fromSettings();
        // Only these five keys have a converter here; every data row uses one of them.
        const QMap<QString, int> converted{
            {"MarginLeft", PrintSettings::marginTwips(s.marginLeft)},
            {"MarginTop", PrintSettings::marginTwips(s.marginTop)},
            {"IndentLeft", PrintSettings::marginTwips(s.indentLeft)},
            {"IndentRight", PrintSettings::marginTwips(s.indentRight)},
            {"IndentTop", PrintSettings::topIndentTwips(s.indentTop)}};
        QCOMPARE(converted.value(key), twips);
    }

    // Text starts at margin + indent on the left and at top margin + top
    // indent on every page; it ends inside the right indent; the header
    // stands above the top margin and the footer below the bottom one.
    void textStaysWithinMarginsAndIndents_data()
    {
        QTest::addColumn<Values>("settings");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("topMargin");
        QTest::addColumn<double>("bottomMargin");
        QTest::addColumn<double>("headerLeft");
        // Points: 72 to the inch; the top indent's inch is 1200/1440 of one.
        QTest::newRow("defaults") << Values{} << 54.0 << 54.0 + 12.0 << 612.0 - 43.2 << 54.0
                                  << 792.0 - 39.6 << 36.0;
        // Left is 1 + 0.5 in = 108 pt, top is 72 + 0.5 × 60 = 102, and right is 612 − (1.5 + 0.5)
        // × 72 = 468.
        QTest::newRow("wide") << Values{{"MarginLeft", "1"},    {"IndentLeft", "0.5"},
                                        {"MarginTop", "1"},     {"IndentTop", "0.5"},
                                        {"MarginRight", "1.5"}, {"IndentRight", "0.5"},
                                        {"MarginBottom", "1"}}
                              << 108.0 << 72.0 + 30.0 << 612.0 - 144.0 << 72.0 << 792.0 - 72.0
                              << 72.0;
    }
    void textStaysWithinMarginsAndIndents()
    {
        QFETCH(Values, settings);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, right);
        QFETCH(double, topMargin);
        QFETCH(double, bottomMargin);
        QFETCH(double, headerLeft);
        setPrinting(settings);
        // 120 lines are enough to need at least two pages, so the margins are checked on later
        // pages too.
        QVERIFY(printRtf(pdf(), lines(120)).ok());
        const PdfText::Pages pages = PdfText::read(pdf());
        QVERIFY2(pages.count() >= 2, qPrintable(QString::number(pages.count())));
        for (int page = 0; page < pages.count(); ++page) {
            double firstTop = 1e9, textLeft = 1e9, textRight = 0, textBottom = 0;
            QString lowest;
            for (const PdfText::Word& word : pages.wordsOn(page)) {
                // Only body words count; header and footer words are skipped.
                if (!word.text.startsWith("Line") && word.text != "of" && word.text != "the" &&
                    word.text != "minutes")
                    continue;
                firstTop = std::min(firstTop, word.yMin);
                textLeft = std::min(textLeft, word.xMin);
                textRight = std::max(textRight, word.xMax);
                // Records which word set the new lowest edge, for the failure message.
                if (word.yMax > textBottom)
                    lowest = word.text;
                textBottom = std::max(textBottom, word.yMax);
            }
            QVERIFY2(qAbs(textLeft - left) <= Tolerance, qPrintable(QString::number(textLeft)));
            QVERIFY2(qAbs(firstTop - top) <= Tolerance, qPrintable(QString::number(firstTop)));
            QVERIFY(textRight <= right + Tolerance);
            QVERIFY2(textBottom <= bottomMargin + Tolerance,
                     qPrintable(QString("%1 at %2").arg(lowest).arg(textBottom)));

            // The header's first word as pdftotext splits it, with its comma; searching by page
            // makes sure every page has one.
            const PdfText::Word header = pages.first("Acme,", page);
            QCOMPARE(header.page, page);
            QVERIFY2(qAbs(header.xMin - headerLeft) <= Tolerance,
                     qPrintable(QString::number(header.xMin)));
            // The header must end above the top margin and the footer start below the bottom one,
            // each within the tolerance.
            QVERIFY(header.yMax <= topMargin + Tolerance);
            const PdfText::Word footer = pages.first("Kestrova", page);
            QCOMPARE(footer.page, page);
            QVERIFY(footer.yMin >= bottomMargin - Tolerance);
        }
    }

    // A long line wraps inside the right indent rather than running off.
    void longLinesWrapInsideTheRightIndent()
    {
        // Sixty words with no \par form a single paragraph, so any second row comes from wrapping.
        QByteArray rtf = "{\\rtf1\\ansi\\fs24 ";
        for (int i = 0; i < 60; ++i)
            rtf += "word" + QByteArray::number(i) + " ";
        QVERIFY(printRtf(pdf(), rtf + "}").ok());
        const PdfText::Pages pages = PdfText::read(pdf());
        double right = 0;
        int rows = 0;
        double lastTop = -1;
        for (const PdfText::Word& word : pages.words) {
            if (!word.text.startsWith("word"))
                continue;
            right = std::max(right, word.xMax);
            // A word whose top is more than 1 pt below the last row's top starts a new row; this
            // relies on words coming in reading order.
            if (word.yMin > lastTop + 1) {
                ++rows;
                lastTop = word.yMin;
            }
        }
        QVERIFY2(rows >= 2, "the line did not wrap");
        // 612 − 43.2 is the default right margin plus the right indent, in points.
        QVERIFY2(right <= 612.0 - 43.2 + Tolerance, qPrintable(QString::number(right)));
    }

    // The header takes the font size of the settings, the footer 4 points
    // less; bold and italic apply to both.
    void headerAndFooterFonts_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<QString>("italic");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("style");
        // The ratio is header size over footer size, the footer being 4 points smaller: 10/6,
        // 14/10 and 12/8.
        QTest::newRow("defaults") << "10"
                                  << "No"
                                  << "No" << 10.0 / 6.0 << "";
        QTest::newRow("bold 14") << "14"
                                 << "Yes"
                                 << "No" << 14.0 / 10.0 << "Bold";
        QTest::newRow("italic 12") << "12"
                                   << "No"
                                   << "Yes" << 12.0 / 8.0 << "Italic|Oblique";
        // Only "Yes" is yes.
        QTest::newRow("yes in lower case") << "10"
                                           << "yes"
                                           << "No" << 10.0 / 6.0 << "";
    }
    void headerAndFooterFonts()
    {
        QFETCH(QString, size);
        QFETCH(QString, bold);
        QFETCH(QString, italic);
        QFETCH(double, ratio);
        QFETCH(QString, style);
        setPrinting(
            {{"HeaderFontSize", size}, {"HeaderFontBold", bold}, {"HeaderFontItalic", italic}});
        // The body in a font of its own, so any bold or italic font is the header's.
        QVERIFY(printRtf(pdf(), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0 "
                                "body}")
                    .ok());
        const PdfText::Pages pages = PdfText::read(pdf());
        const PdfText::Word header = pages.first("Minutes");
        const PdfText::Word footer = pages.first("Kestrova");
        QVERIFY(header.page == 0 && footer.page == 0);
        // Heights of word boxes stand in for font sizes, so 8% is allowed either way.
        const double measured = header.height() / footer.height();
        QVERIFY2(qAbs(measured - ratio) <= 0.08 * ratio,
                 qPrintable(QString("%1 against %2").arg(measured).arg(ratio)));
        // The style is a regular expression, so "Italic|Oblique" accepts either name.
        const QString fonts = PdfText::fonts(pdf()).join(' ');
        if (style.isEmpty())
            QVERIFY2(!fonts.contains(QRegularExpression("Bold|Italic|Oblique")), qPrintable(fonts));
        else
            QVERIFY2(fonts.contains(QRegularExpression(style)), qPrintable(fonts));
    }

    // Each copy is a job of its own, numbered from page 1; in a PDF file the
    // copies follow each other.
    void copiesAreJobsNumberedFromOne()
    {
        // 80 lines in two copies, each expected to span at least two pages.
        const PrintOutcome outcome = printRtf(pdf(), lines(80), 2);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(outcome.jobs, 2);
        QCOMPARE(outcome.pagesPerJob.size(), 2);
        const int perCopy = outcome.pagesPerJob.first();
        QVERIFY(perCopy >= 2);
        QCOMPARE(outcome.pagesPerJob.last(), perCopy);
        const PdfText::Pages pages = PdfText::read(pdf());
        QCOMPARE(pages.count(), 2 * perCopy);
        for (int page = 0; page < pages.count(); ++page) {
            const QString text = pages.textOf(page);
            // page % perCopy + 1 restarts numbering for each copy. With 3 pages per copy, page
            // index 4 is the second copy's page 2. "(Printed" after the number keeps "Page 1" from
            // matching "Page 10".
            const QString number = QString("Page %1 (Printed").arg(page % perCopy + 1);
            QVERIFY2(text.contains(number), qPrintable(text));
            QVERIFY2(text.contains("Acme, Jo Smith - Minutes"), qPrintable(text));
        }
        // The second copy starts the text again.
        QVERIFY(pages.textOf(perCopy).contains("Line1 of"));
    }

    void noCopiesPrintNothing()
    {
        // Zero copies succeed but make no job and no file.
        const PrintOutcome outcome = printRtf(pdf("none.pdf"), lines(3), 0);
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.jobs, 0);
        QVERIFY(!QFile::exists(pdf("none.pdf")));
    }

    void picturesAndTablesArePrinted()
    {
        // A picture, then a one-row table with cell edges at 2000 and 4000 twips, between two text
        // paragraphs.
        const QByteArray rtf = "{\\rtf1\\ansi Before\\par " + picture() +
                               "\\par\\trowd\\cellx2000\\cellx4000 Alpha\\cell Beta\\cell\\row "
                               "After\\par}";
        QVERIFY(printRtf(pdf(), rtf).ok());
        QCOMPARE(PdfText::pictures(pdf()), 1);
        const PdfText::Pages pages = PdfText::read(pdf());
        const QString text = pages.textOf(0);
        for (const char* word : {"Before", "Alpha", "Beta", "After"})
            QVERIFY2(text.contains(word), qPrintable(text));
        // 54 pt is the default left margin plus indent.
        QVERIFY(pages.first("Alpha").xMin >= 54 - Tolerance);
        // Beta starting right of Alpha's end shows the cells are laid out side by side, not
        // stacked.
        QVERIFY(pages.first("Beta").xMin > pages.first("Alpha").xMax);
    }

    // A print that cannot be made leaves the file that was there untouched
    // and no temporary file behind.
    void failedPrintLeavesNoHalfFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("kept.pdf");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        // 4.5 + 4.5 in of margins is more than Letter's 8.5 in width, so there is no room left for
        // text.
        setPrinting({{"MarginLeft", "4.5"}, {"MarginRight", "4.5"}});
        const PrintOutcome outcome = printRtf(target, lines(3));
        QVERIFY(!outcome.ok());
        QVERIFY(outcome.error.contains("margins"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
        // Hidden files are listed too, so a leftover hidden temporary file would make this fail.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});

        // A good print replaces it in one step.
        setPrinting();
        // The earlier content is replaced by the new PDF, and still no other file is left in the
        // folder.
        QVERIFY(printRtf(target, lines(3)).ok());
        QVERIFY(PdfText::read(target).textOf(0).contains("Line3"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
    }

    // Without a printer the person picks a PDF file; the next pick starts in
    // the same folder, under the document's name made fit for a file name.
    void pdfFolderIsRemembered()
    {
        // With a printer installed, choose() would not ask for a file.
        if (PrintDestination::printerReady())
            QSKIP("a printer is installed here; no file is asked for");
        ScriptedDialogs::Install dialogs;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("reports"));
        // The scripted answer has no extension; choose() adds ".pdf".
        dialogs->expectSaveFileName(dir.filePath("reports/first"));
        const auto chosen = PrintDestination::choose(nullptr, "Minutes");
        QVERIFY(chosen && chosen->isPdf());
        QCOMPARE(chosen->fileName(), dir.filePath("reports/first.pdf"));

        // An empty answer is a cancel, so choose() returns nothing.
        dialogs->expectSaveFileName(QString());
        QVERIFY(!PrintDestination::choose(nullptr, "Q1/Q2: plan"));
        const auto& asked = dialogs->saveFileRequests();
        QCOMPARE(asked.size(), 2);
        // The second dialog starts in the folder of the first pick. "/" and ":" in the document
        // name become "_", so "Q1/Q2: plan" gives "Q1_Q2_ plan.pdf".
        QCOMPARE(asked.at(1).dir, dir.filePath("reports/Q1_Q2_ plan.pdf"));
        QVERIFY(asked.at(1).filter.contains("*.pdf"));
    }

    void unwritableFolderIsRefused()
    {
        QString error;
        // The parent folder does not exist, so no destination is made and the error names the
        // missing part of the path.
        QVERIFY(!PrintDestination::pdfFile(m_dir.filePath("missing/out.pdf"), Letter, &error));
        QVERIFY2(error.contains("missing"), qPrintable(error));
    }
};

KESTROVA_TEST_MAIN(PrintEngineTest)
#include "PrintEngineTest.moc"
