// kestrova-tool postnet and envelope, run as separate programs: bar codes
// of typed ZIP codes, and envelopes of a store's contacts printed into PDF
// files that are read back, bars included.

#include "ToolRun.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/Postnet.h"
#include "platform/printing/PostnetBars.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the postnet and envelope commands through runTool and checks each run's exit code, standard
// output and standard error. The envelope cases build a temporary store with Store, write vCard or
// iCalendar fixtures into its folders and pass the resulting entry identifier to the tool. Each
// printed PDF is read back twice. PdfText gives the page sizes and word positions, and PostnetBars
// rasterises the page and reads bars from a band just above the first word of the delivery
// address. init deletes the settings file before every case, so only the settings a case writes
// itself apply.
const QByteArray withZip = "BEGIN:VCARD\r\n"
                           "VERSION:3.0\r\n"
                           "UID:contact-1\r\n"
                           "N:Abel;Ann;;;\r\n"
                           "FN:Ann Abel\r\n"
                           "ORG:Acme Ltd\r\n"
                           "TITLE:Buyer\r\n"
                           "ADR;TYPE=WORK:;;1 Main Street;Springfield;IL;62701-1234;USA\r\n"
                           "END:VCARD\r\n";

// Unlike withZip, whose work address carries 62701-1234, this contact's only address holds a UK
// postcode, so the envelope has no ZIP code to encode.
const QByteArray withoutZip = "BEGIN:VCARD\r\n"
                              "VERSION:3.0\r\n"
                              "UID:contact-2\r\n"
                              "N:Brown;Bea;;;\r\n"
                              "FN:Bea Brown\r\n"
                              "ADR;TYPE=HOME:;;10 Downing Street;London;;SW1A 2AA;UK\r\n"
                              "END:VCARD\r\n";

// A to-do, stored in the Tasks folder, so that the envelope command is handed an item that is not
// a contact.
const QByteArray task = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                        "BEGIN:VTODO\r\nUID:task-1\r\nDTSTAMP:20261201T120000Z\r\n"
                        "SUMMARY:Call\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";

// Members initialise in declaration order: the temporary directory exists before root is derived
// from it and pim is opened on root. On destruction the order reverses, so pim goes before the
// directory is removed.
struct Store
{
    QTemporaryDir dir;
    QString root = dir.filePath("stores");
    outlook::PimStore pim{root};

    // Creates the default store, whose Personal Folders hierarchy add looks up by folder name.
    Store() { pim.ensureDefaultStore(); }

    // The entry identifier of a file written into a folder.
    QString add(const QString& folder, const QString& file, const QByteArray& data)
    {
        // The file is written straight into the folder's directory on disk, and the store must
        // then find it as an item.
        const QString path =
            QDir(pim.folders("Personal Folders")->folders(folder)->path()).filePath(file);
        QFile out(path);
        // A failed open or a short write returns an empty identifier, which envelope() rejects
        // with QVERIFY.
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return QString();
        out.close();
        // The item is found by file name among the folder's items, listed after the write. If none
        // matches, the result is empty as well.
        for (const auto& item : pim.folders("Personal Folders")->folders(folder)->items())
            if (item->fileName() == file)
                return item->entryId();
        return QString();
    }
    ToolRun envelope(const QStringList& arguments)
    {
        // The store option comes before the case's own arguments, which points every envelope run
        // at this temporary store.
        return runTool(QStringList{"envelope", "--store", root} + arguments);
    }
};

} // namespace

class EnvelopeCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // Each case starts from the default envelope settings.
    void init() { QFile::remove(SettingsFilePath()); }

    // Exit code 0 comes with bars on standard output, 1 with a rejected ZIP code and 2 with a
    // usage error, and standard output stays empty on both kinds of failure. Inputs of 5, 9 and 11
    // digits are accepted, while 4 and 10 digits are refused.
    void postnet_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::newRow("5 digits") << QStringList{"12345"} << 0
                                  << "|...||..|.|..||..|..|.|.|..|.|.|\n";
        QTest::newRow("ZIP+4") << QStringList{"55555-1237"} << 0
                               << "|.|.|..|.|..|.|..|.|..|.|....||..|.|..||.|...|..|.||\n";
        // The two arguments 55555 and 1237 must give the same bars as the single 55555-1237.
        QTest::newRow("unquoted space") << QStringList{"55555", "1237"} << 0
                                        << "|.|.|..|.|..|.|..|.|..|.|....||..|.|..||.|...|..|.||\n";
        QTest::newRow("delivery point")
            << QStringList{"12345-6789-01"} << 0
            << "|...||..|.|..||..|..|.|.|..||..|...||..|.|.|..||......||.|..||\n";
        QTest::newRow("too short") << QStringList{"1234"} << 1 << "";
        QTest::newRow("letters") << QStringList{"ABCDE"} << 1 << "";
        QTest::newRow("empty") << QStringList{""} << 1 << "";
        QTest::newRow("10 digits") << QStringList{"12345-67890"} << 1 << "";
        QTest::newRow("nothing") << QStringList{} << 2 << "";
        // --bars is no option of postnet, so this is a usage error even though a valid ZIP code
        // follows.
        QTest::newRow("unknown option") << QStringList{"--bars", "12345"} << 2 << "";
    }
    void postnet()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        const ToolRun run = runTool(QStringList{"postnet"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // Standard error is empty exactly when the run succeeds: every failure row must print a
        // message, and no success may print one.
        QCOMPARE(run.err.isEmpty(), exitCode == 0);
    }

    // A contact's envelope on the saved size, as the settings say, with the
    // bars of its ZIP code above the address.
    void envelope()
    {
        // The PDF cannot be read back without the poppler tools, so the case is skipped rather
        // than failed.
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        Store store;
        const QString id = store.add("Contacts", "contact-1.vcf", withZip);
        QVERIFY(!id.isEmpty());
        // The tool reads these from the settings file that init cleared: a two-line return
        // address, the job title included, and Monarch as the size, since no --size is passed.
        WriteSetting("Kestrova", "Envelopes", "PrimaryReturn", "Kestrova Software\n9 Quay Road");
        WriteSetting("Kestrova", "Envelopes", "IncludeTitle", "Yes");
        WriteSetting("Kestrova", "Envelopes", "EnvelopeSize", "Monarch");
        const QString pdf = store.dir.filePath("out/envelope.pdf");
        QDir().mkpath(store.dir.filePath("out"));
        const ToolRun run = store.envelope({id, "--pdf", pdf});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, "printed the envelope of \"Ann Abel\" on Monarch to " + pdf + "\n");

        const PdfText::Pages pages = PdfText::read(pdf);
        QCOMPARE(pages.count(), 1);
        // Monarch is checked as 7.5 by 3.875 inches. PDF sizes are in points, 72 to the inch, so
        // the page must be 540 by 279 points to within one point.
        QVERIFY(qAbs(pages.sizes.at(0).width() - 7.5 * 72) < 1);
        QVERIFY(qAbs(pages.sizes.at(0).height() - 3.875 * 72) < 1);
        const QString text = pages.textOf(0);
        // The expected reading order: the return address first, with its line break appearing as a
        // space, then company, name, the title that IncludeTitle allows, and the street.
        QVERIFY2(text.startsWith("Kestrova Software 9 Quay Road Acme Ltd Ann Abel Buyer 1 Main "
                                 "Street"),
                 qPrintable(text));
        // Acme is the first word of the delivery address, because the company line comes before
        // the name, and its box anchors the bar band.
        const PdfText::Word acme = pages.first("Acme");
        const int dpi = 300;
        const QImage page = PostnetBars::rasterise(pdf, dpi);
        // The band runs from 10 points left of the word to the page's right edge, and from 0.3
        // inch above the word's top down to 2 pixels above it. With xMin 100 and yMin 144 points
        // at 300 dpi: left is (90/72)*300 = 375, top is (2 - 0.3)*300 = 510 and bottom is 600 - 2
        // = 598.
        const QRect band(
            QPoint(int((acme.xMin - 10) / 72 * dpi), int((acme.yMin / 72 - 0.3) * dpi)),
            QPoint(page.width() - 1, int(acme.yMin / 72 * dpi) - 2));
        // The bars read back must give all nine digits of 62701-1234, so the ZIP+4 code is
        // encoded, not only the first five digits.
        QCOMPARE(postnet::digitsOf(PostnetBars::read(page, band, dpi).pattern),
                 QString("627011234"));
    }

    // A %1 in err stands for the stored item's entry identifier, which is known only after the
    // fixture has been added.
    void envelopeChoices_data()
    {
        QTest::addColumn<QString>("contact"); // which fixture
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QSizeF>("inches");     // the page; empty when nothing is printed
        QTest::addColumn<QString>("firstWord"); // of the delivery address
        // C5 is given in millimetres, 229 by 162, and is turned into inches by dividing by 25.4.
        // With --no-barcode, the band above Acme must stay empty.
        QTest::newRow("size given, no bars") << "zip" << QStringList{"--size", "c5", "--no-barcode"}
                                             << 0 << "" << QSizeF(229 / 25.4, 162 / 25.4) << "Acme";
        // With no size option and no saved setting the page is 9.5 by 4.125 inches. The exit code
        // stays 0, and the warning is the only output on standard error.
        QTest::newRow("no ZIP: printed, with a warning")
            << "nozip" << QStringList{} << 0
            << "kestrova-tool: %1: the address holds no ZIP code; the envelope is printed without "
               "a bar code.\n"
            << QSizeF(9.5, 4.125) << "Bea";
        // An unknown size fails with exit code 1 and leaves no file, and the message lists the
        // accepted sizes.
        QTest::newRow("unknown size") << "zip" << QStringList{"--size", "Size 13"} << 1
                                      << "kestrova-tool: \"Size 13\" is not an envelope size; the "
                                         "sizes are Size 10, Size 6 3/4, Monarch, Size 9, Size 11, "
                                         "Size 12, DL, C4, C5, C6, C65.\n"
                                      << QSizeF() << "";
        QTest::newRow("a task") << "task" << QStringList{} << 1
                                << "kestrova-tool: %1: this item is no contact; envelopes go to "
                                   "contacts.\n"
                                << QSizeF() << "";
        // This fixture never enters the store: the literal 12AB is passed as the identifier and
        // refused for not being 120 hexadecimal characters.
        QTest::newRow("no entry identifier")
            << "bad" << QStringList{} << 1
            << "kestrova-tool: \"12AB\" is not an entry identifier: that is 120 hexadecimal "
               "characters, as the items command lists them.\n"
            << QSizeF() << "";
    }
    void envelopeChoices()
    {
        QFETCH(QString, contact);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QFETCH(QSizeF, inches);
        QFETCH(QString, firstWord);
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        Store store;
        // Any contact name other than the three fixtures, here bad, falls through to the malformed
        // identifier.
        const QString id = contact == "zip"     ? store.add("Contacts", "c1.vcf", withZip)
                           : contact == "nozip" ? store.add("Contacts", "c2.vcf", withoutZip)
                           : contact == "task"  ? store.add("Tasks", "t1.ics", task)
                                                : QString("12AB");
        const QString pdf = store.dir.filePath("envelope.pdf");
        const ToolRun run = store.envelope(QStringList{id, "--pdf", pdf} + options);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.err, err.contains("%1") ? err.arg(id) : err);
        // A file must exist exactly when a page size is expected. QSizeF() has negative sides and
        // so counts as empty.
        QCOMPARE(QFile::exists(pdf), !inches.isEmpty());
        if (inches.isEmpty())
            return;
        const PdfText::Pages pages = PdfText::read(pdf);
        QVERIFY(qAbs(pages.sizes.at(0).width() - inches.width() * 72) < 1);
        QVERIFY(qAbs(pages.sizes.at(0).height() - inches.height() * 72) < 1);
        // Above the delivery address the page is blank: no bars.
        const PdfText::Word first = pages.first(firstWord);
        QCOMPARE(first.page, 0);
        // At 150 dpi the same band formula gives half the pixels: with xMin 100 points, left is
        // (90/72)*150 = 187.
        const int dpi = 150;
        const QImage page = PostnetBars::rasterise(pdf, dpi);
        const QRect band(
            QPoint(int((first.xMin - 10) / 72 * dpi), int((first.yMin / 72 - 0.3) * dpi)),
            QPoint(page.width() - 1, int(first.yMin / 72 * dpi) - 2));
        // An empty pattern means no bars were found, which is expected both with --no-barcode and
        // for an address without a ZIP code.
        QCOMPARE(PostnetBars::read(page, band, dpi).pattern, QString());
    }

    // Each problem is the text expected between "kestrova-tool: envelope: " and the usage text on
    // standard error.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no contact") << QStringList{"--pdf", "x.pdf"} << "say which contact";
        QTest::newRow("no file") << QStringList{"ABC"} << "--pdf names the file to print into";
        QTest::newRow("size without name")
            << QStringList{"ABC", "--pdf", "x.pdf", "--size"} << "--size needs a value";
        // Only one contact identifier is accepted, so the second positional argument is reported
        // as not understood.
        QTest::newRow("two contacts")
            << QStringList{"ABC", "DEF", "--pdf", "x.pdf"} << "cannot understand \"DEF\"";
    }
    // No --store is passed and ABC is not a real identifier, yet every row must end as a usage
    // error with exit code 2.
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const ToolRun run = runTool(QStringList{"envelope"} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("kestrova-tool: envelope: " + problem + "\nUsage:"),
                 qPrintable(run.err));
    }
};

KESTROVA_TEST_MAIN(EnvelopeCommandTest)
#include "EnvelopeCommandTest.moc"
