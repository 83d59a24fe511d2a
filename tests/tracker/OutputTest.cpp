// What the tracker window puts out: the printed report (into a real PDF
// file, read back with poppler) and the two exports.

#include "TrackerFixture.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"
#include "tracker/TrackerExport.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace Col = OpportunityColumns;

// The printed lines of a page, top to bottom: words that share a baseline
// (a table row's cells) make one line, left to right.
QStringList linesOf(const PdfText::Pages& pages, int page)
{
    QList<PdfText::Word> words = pages.wordsOn(page);
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return std::pair(qRound(a.yMax), a.xMin) < std::pair(qRound(b.yMax), b.xMin);
    });
    QStringList lines;
    int last = -1000;
    for (const PdfText::Word& word : words) {
        if (qAbs(qRound(word.yMax) - last) > 1 || lines.isEmpty())
            lines << word.text;
        else
            lines.last() += " " + word.text;
        last = qRound(word.yMax);
    }
    return lines;
}

// Able's states Lost, Lost and Won, all this month.
struct ThreeStates : TrackerFixture
{
    ScriptedDialogs::Install dialogs;
    QString pdf = dir.filePath("report.pdf");

    ThreeStates()
    {
        add("k1", "Alpha", "Lost", QDate(2026, 3, 20), "Widget", 10);
        add("k1", "Alpha", "Won", QDate(2026, 3, 21), "Gadget", 5);
        add("k1", "Beta", "Lost", QDate(2026, 3, 22), "Gizmo", 20);
    }
    void clickHeader(int column)
    {
        QHeaderView* header = grid()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        3);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QByteArray bytes(const QString& file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

} // namespace

class OutputTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (printing::PrintDestination::printerReady())
            QSKIP("a printer is installed here; these tests print into PDF files");
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
    }

    // Subtotals follow the column clicked last, when the preference wants
    // them; the totals row always ends the table.
    void reportSubtotals_data()
    {
        QTest::addColumn<QString>("printSubTotals");
        QTest::addColumn<bool>("clickStatus");
        QTest::addColumn<QStringList>("subtotals");
        QTest::newRow("by status")
            << "Yes" << true
            << QStringList{"SubTotal for: Lost .*\\$30\\.00", "SubTotal for: Won .*\\$5\\.00"};
        QTest::newRow("preference off") << "No" << true << QStringList{};
        QTest::newRow("no column clicked") << "Yes" << false << QStringList{};
    }
    void reportSubtotals()
    {
        QFETCH(QString, printSubTotals);
        QFETCH(bool, clickStatus);
        QFETCH(QStringList, subtotals);
        ThreeStates f;
        f.set("Print SubTotals", printSubTotals);
        f.open();
        if (clickStatus)
            f.clickHeader(Col::Status);
        f.dialogs->expectNotice(QMessageBox::Yes);
        f.dialogs->expectSaveFileName(f.pdf);
        f.find<QPushButton>("cmdPrint")->click();
        QCOMPARE(f.dialogs->notices().first().text,
                 QString("You are about to print the currently displayed opportunities ... "
                         "Proceed?"));

        const PdfText::Pages pages = PdfText::read(f.pdf);
        QCOMPARE(pages.count(), 1);
        const QStringList lines = linesOf(pages, 0);
        const QString all = lines.join(" / ");
        QCOMPARE(lines.first(), QString("Zorbel!; Date Range: 3/1/2026 thru ~All~"));
        QCOMPARE(lines.last(), QString("Page 1 (Printed on: 3/15/2026 10:00:00 AM)"));
        // The totals row ends the table, after every subtotal.
        const int totals = lines.indexOf("Total ... $35.00");
        QVERIFY2(totals > 0, qPrintable(all));
        QCOMPARE(all.count("SubTotal for:"), subtotals.size());
        int previous = 0;
        for (const QString& subtotal : subtotals) {
            // The first cell may wrap its " ..." onto a line of its own.
            const int at = lines.indexOf(QRegularExpression(subtotal));
            QVERIFY2(at > previous && at < totals, qPrintable(all));
            previous = at;
        }
        if (!subtotals.isEmpty()) {
            // Both Lost rows come before their subtotal, the Won row after.
            QVERIFY2(lines.indexOf(QRegularExpression(".*Gizmo.*")) <
                         lines.indexOf(QRegularExpression(subtotals.first())),
                     qPrintable(all));
            QVERIFY2(lines.indexOf(QRegularExpression(".*Gadget.*")) >
                         lines.indexOf(QRegularExpression(subtotals.first())),
                     qPrintable(all));
        }
    }

    // Only Yes prints.
    void reportNeedsYes()
    {
        ThreeStates f;
        f.open();
        f.dialogs->expectNotice(QMessageBox::No);
        f.action("mPrint")->trigger();
        QVERIFY(f.dialogs->saveFileRequests().isEmpty());
        QVERIFY(!QFile::exists(f.pdf));
    }

    // The worksheet file holds the grid as labels; a cancelled dialog
    // writes nothing; a file that can't be written says so.
    void wksExport()
    {
        ThreeStates f;
        f.open();
        const QString wks = f.dir.filePath("SalesOpp.WKS");
        f.dialogs->expectSaveFileName(QString());
        f.action("mExportWks")->trigger();
        QVERIFY(!QFile::exists(wks));
        QVERIFY(f.dialogs->notices().isEmpty());

        f.dialogs->expectSaveFileName(wks);
        f.dialogs->expectNotice(QMessageBox::Ok);
        f.action("mExportWks")->trigger();
        QCOMPARE(f.dialogs->saveFileRequests().last().caption, QString("Save as Lotus File"));
        QCOMPARE(f.dialogs->notices().last().text,
                 QString("Your file has been successfully saved."));
        const QByteArray bytes = f.bytes(wks);
        QVERIFY(bytes.startsWith(QByteArray::fromHex("000002000404")));
        QVERIFY(bytes.endsWith(QByteArray::fromHex("01000000")));
        // Header, three rows and the totals, nine labels each.
        QCOMPARE(bytes.count(QByteArray::fromHex("0f00")) >= 45, true);
        QVERIFY(bytes.contains("'Total ..."));

        f.dialogs->expectSaveFileName(f.dir.filePath("no such folder/x.WKS"));
        f.dialogs->expectNotice(QMessageBox::Ok);
        f.action("mExportWks")->trigger();
        QVERIFY(f.dialogs->notices().last().text.startsWith("Your file could not be saved: "));
    }

    // The spreadsheet export asks first, writes a workbook and hands it to
    // the desktop's program; without one it says where the workbook is.
    void spreadsheetExport_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("launches");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("no") << int(QMessageBox::No) << true << false << "";
        QTest::newRow("yes, opened") << int(QMessageBox::Yes) << true << true << "";
        QTest::newRow("yes, no program")
            << int(QMessageBox::Yes) << false << true
            << "Excel Launch Failed.  Please check your File Association or try re-installing "
               "EXCEL";
    }
    void spreadsheetExport()
    {
        QFETCH(int, answer);
        QFETCH(bool, launches);
        QFETCH(bool, written);
        QFETCH(QString, message);
        ThreeStates f;
        QStringList opened;
        TrackerExport::setLauncher([&](const QString& workbook) {
            opened << workbook;
            return launches;
        });
        f.open();
        f.dialogs->expectNotice(QMessageBox::StandardButton(answer));
        if (!message.isEmpty())
            f.dialogs->expectNotice(QMessageBox::Ok);
        const QString workbook = TrackerExport::toSpreadsheet(
            f.report.get(), OpportunityGrid::cells(*f.grid()->model()));
        TrackerExport::setLauncher({});
        QCOMPARE(f.dialogs->notices().first().text,
                 QString("Do you wish to start Microsoft Excel ??"));
        QCOMPARE(f.dialogs->notices().first().title, QString("Report"));
        QCOMPARE(!workbook.isEmpty(), written);
        QCOMPARE(written && QFile::exists(workbook), written);
        QCOMPARE(opened.size(), written ? 1 : 0);
        if (!message.isEmpty()) {
            const QString said = f.dialogs->notices().last().text;
            QVERIFY2(said.startsWith(message), qPrintable(said));
            QVERIFY2(said.contains(workbook), qPrintable(said));
        }
        if (written)
            QFile::remove(workbook);
    }
};

KESTROVA_TEST_MAIN(OutputTest)
#include "OutputTest.moc"
