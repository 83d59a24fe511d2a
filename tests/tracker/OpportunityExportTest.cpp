/*
 * Tests the export of the opportunities grid to WKS, xlsx and CSV. smallGrid builds a fixed
 * two-record grid through the same model and sort proxy the window uses, and
 * OpportunityGrid::cells flattens it into rows of text; the write tests all start from that grid.
 * WKS output is compared with a stored reference file and with label records built byte by byte.
 * The workbook is read back by a Python openpyxl script, and both files are converted to CSV by a
 * headless LibreOffice; these two tests skip when the program is missing. Each writer takes a flag
 * that says whether an existing file may be replaced.
 */
#include "support/TestMain.h"
#include "tracker/data/ExportFile.h"
#include "tracker/data/OpportunityModel.h"
#include "tracker/data/WksWriter.h"
#include "tracker/data/XlsxExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// The fields are given in the record's own order. The day becomes the date as a day number (36526
// is 1/1/2000), and price and amount are in ten-thousandths, so 199500 is $19.95.
OpportunityFile::Entry entry(const QString& key, const QString& contact, const QString& name,
                             const QString& project, const QString& status, int day,
                             const QString& item, const QString& comment, const QString& qty,
                             qint64 price, qint64 amount)
{
    OpportunityRecord r{contact, project, status, item, comment, QString::number(day),
                        qty,     price,   amount, name};
    return {key, r};
}

// The grid of two opportunities as the window shows it, sorted by customer:
// header, Able's row (with an accented comment), Baker's row (stored name,
// empty comment), totals.
std::vector<QStringList> smallGrid()
{
    // Static, so the model and proxy outlive the call. Each call links the proxy again and
    // replaces the entries, so repeated calls return the same grid.
    static OpportunityModel model;
    static OpportunityFilterModel proxy;
    proxy.setOpportunityModel(&model);
    // The lookup gives c1 the name "Able, Ann" instead of its stored "Stored". For c2 it returns
    // empty, so the stored "Baker & Co" is shown. Baker's day 36557 is 31 days after 1/1/2000,
    // which gives 2/1/2000, and the total is 59.85 + 200.00 = 259.85.
    model.setEntries(
        {entry(" 36527.25", "c2", "Baker & Co", "Misc", "Lost", 36557, "Gadget", "", "2 boxes",
               1000000, 2000000),
         entry(" 36526.5234490741", "c1", "Stored", "Web", "Won", 36526, "Widget", "Café rush", "3",
               199500, 598500)},
        [](const QString& key) { return key == "c1" ? QString("Able, Ann") : QString(); });
    // Sorting by customer puts Able before Baker, although Baker was given first.
    proxy.sort(OpportunityColumns::Customer, Qt::AscendingOrder);
    return OpportunityGrid::cells(proxy);
}

// Each int is cut to one char, so values from 0 to 255 become those raw bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// Returns an empty array when the file cannot be opened, which is why the reference WKS is first
// checked for emptiness.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The exports: the WKS file byte for byte, the workbook read back by a
// spreadsheet library, and files that appear whole or not at all.
class OpportunityExportTest : public QObject
{
    Q_OBJECT

private slots:
    void wksMatchesTheHandMadeFile()
    {
        const QByteArray expected = contents(KESTROVA_TEST_DATA "/tracker/small-grid.wks");
        QVERIFY(!expected.isEmpty());
        const std::vector<QStringList> grid = smallGrid();
        QCOMPARE(grid.size(), size_t(4));
        // encode builds the whole file in memory. write, with replacing off and into an empty
        // folder, must put the same bytes on disk.
        QCOMPARE(WksWriter::encode(grid), expected);

        QTemporaryDir dir;
        QString error;
        QVERIFY2(WksWriter::write(dir.filePath("SalesOpp.WKS"), grid, false, error),
                 qPrintable(error));
        QCOMPARE(contents(dir.filePath("SalesOpp.WKS")), expected);
    }

    void wksLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("record");
        // The rows cover a header cell, an empty text that still ends with a zero byte, characters
        // outside the code page (the last one becomes '?'), and a 300-character text of which only
        // the first 248 characters are kept.
        QTest::newRow("header cell")
            << "Customer, Prospect" << 1 << 0
            << bytes({0x0F, 0x00, 0x19, 0x00, 0xF5, 0x01, 0x00, 0x00, 0x00, 0x27}) +
                   "Customer, Prospect" + QByteArray(1, '\0');
        QTest::newRow("empty comment")
            << "" << 6 << 0x0102
            << bytes({0x0F, 0x00, 0x07, 0x00, 0xF5, 0x06, 0x00, 0x02, 0x01, 0x27, 0x00});
        QTest::newRow("outside the code page")
            << "a€b漢" << 2 << 1
            << bytes({0x0F, 0x00, 0x0B, 0x00, 0xF5, 0x02, 0x00, 0x01, 0x00, 0x27, 'a', 0x80, 'b',
                      '?', 0x00});
        QTest::newRow("too long for one byte")
            << QString(300, 'x') << 9 << 3
            << bytes({0x0F, 0x00, 0xFF, 0x00, 0xF5, 0x09, 0x00, 0x03, 0x00, 0x27}) +
                   QByteArray(248, 'x') + QByteArray(1, '\0');
    }
    void wksLabels()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QByteArray, record);
        // Compared as spaced hex, so a mismatch shows which byte differs.
        QCOMPARE(WksWriter::label(text, column, row).toHex(' '), record.toHex(' '));
    }

    // A failed or refused export leaves what was there, and no half file.
    void exportsAppearWholeOrNotAtAll()
    {
        // A file already at the target path must survive every refused write untouched.
        QTemporaryDir dir;
        const QString path = dir.filePath("SalesOpp.WKS");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        QString error;
        // The third argument false means no replacing, so all three formats refuse the existing
        // path. The WKS error names the file as existing.
        QVERIFY(!WksWriter::write(path, smallGrid(), false, error));
        QVERIFY(error.contains("exists"));
        QVERIFY(!XlsxExport::write(path, smallGrid(), false, error));
        QVERIFY(!ExportFile::writeCsv(path, smallGrid(), false, error));
        QCOMPARE(contents(path), QByteArray("keep me"));

        // place hands the writer a temporary path and receives a reason back. Here the writer
        // leaves half a file and fails; the caller must get the reason, and the half file must not
        // remain.
        QVERIFY(!ExportFile::place(
            dir.filePath("half"), false,
            [](const QString& temporary, QString& reason) {
                QFile file(temporary);
                file.open(QIODevice::WriteOnly);
                file.write("half");
                reason = "disk full";
                return false;
            },
            error));
        QCOMPARE(error, QString("disk full"));
        // A missing folder fails even when replacing is allowed.
        QVERIFY(!WksWriter::write(dir.filePath("no/such/folder/x.wks"), smallGrid(), true, error));
        // Hidden files are listed too, so any leftover temporary file would appear next to the
        // original.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"SalesOpp.WKS"}));

        // With replacing on, the same path is overwritten. The new file begins with the expected
        // bytes and is readable by others.
        QVERIFY2(WksWriter::write(path, smallGrid(), true, error), qPrintable(error));
        QCOMPARE(contents(path).left(6), bytes({0, 0, 2, 0, 4, 4}));
        QVERIFY(QFileInfo(path).permission(QFileDevice::ReadOther));
        QVERIFY2(ExportFile::writeCsv(dir.filePath("grid.csv"), smallGrid(), false, error),
                 qPrintable(error));
        QCOMPARE(contents(dir.filePath("grid.csv")).split('\n').at(1),
                 QByteArray("\"Able, Ann\",Web,Won,1/1/2000,Widget,Café rush,3,19.95,$59.85\r"));
    }

    void xlsxReadsBack()
    {
        // Probes for Python with openpyxl first; without it the test is skipped, not failed.
        QProcess probe;
        probe.start("/usr/bin/python3", {"-c", "import openpyxl"});
        if (!probe.waitForFinished() || probe.exitCode() != 0)
            QSKIP("python3-openpyxl is not installed (scripts/install-deps.sh installs it)");

        QTemporaryDir dir;
        const QString path = dir.filePath("grid.xlsx");
        QString error;
        QVERIFY2(XlsxExport::write(path, smallGrid(), false, error), qPrintable(error));

        QProcess python;
        // The script prints one JSON object: every cell value with dates as ISO text, the bold
        // flag of each header cell, the auto-filter range, the widths of columns A to I, and the
        // number formats of the first data row.
        python.start("/usr/bin/python3", {"-c", R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
value = lambda v: v.isoformat() if hasattr(v, "isoformat") else v
print(json.dumps({
    "rows": [[value(c.value) for c in row] for row in ws.iter_rows()],
    "bold": [c.font.b for c in ws[1]],
    "filter": ws.auto_filter.ref,
    "widths": [ws.column_dimensions[l].width for l in "ABCDEFGHI"],
    "formats": [c.number_format for c in ws[2]],
}))
)",
                                          path});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonObject sheet = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        const QJsonArray rows = sheet["rows"].toArray();
        // The rows are the header, two records and the totals row.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].toArray().first().toString(), QString("Customer, Prospect"));
        QCOMPARE(rows[0].toArray().last().toString(), QString("Item Total"));
        const QJsonArray able = rows[1].toArray();
        QCOMPARE(able[0].toString(), QString("Able, Ann"));
        // The date is a real date cell, read back as midnight of 1/1/2000.
        QCOMPARE(able[3].toString(), QString("2000-01-01T00:00:00"));
        QCOMPARE(able[5].toString(), QString("Café rush"));
        // Quantity, price and amount are numbers, but Baker's "2 boxes" has no number form and
        // stays text.
        QCOMPARE(able[6].toDouble(), 3.0);
        QCOMPARE(able[7].toDouble(), 19.95);
        QCOMPARE(able[8].toDouble(), 59.85);
        QCOMPARE(rows[2].toArray()[6].toString(), QString("2 boxes")); // no number: text
        QCOMPARE(rows[3].toArray()[0].toString(), QString("Total ..."));
        QCOMPARE(rows[3].toArray()[8].toDouble(), 259.85);
        for (const QJsonValue bold : sheet["bold"].toArray())
            QVERIFY(bold.toBool());
        // The filter covers the header and both records, A1:I3, but not the totals row.
        QCOMPARE(sheet["filter"].toString(), QString("A1:I3"));
        QVERIFY(sheet["widths"].toArray()[0].toDouble() >= 18); // "Customer, Prospect"
        QVERIFY(sheet["widths"].toArray()[6].toDouble() < 18);
        const QJsonArray formats = sheet["formats"].toArray();
        // The date column uses a month/day/year format and the amount column a dollar format.
        QCOMPARE(formats[3].toString(), QString("m/d/yyyy"));
        QCOMPARE(formats[8].toString(), QString("\"$\"#,##0.00"));
    }

    // Both files open in LibreOffice Calc: converted to CSV without a window,
    // they give back the grid's cells. The WKS labels are in the Windows code
    // page, which Calc's Lotus import takes when told ("ANSI"); by default it
    // assumes the DOS code page.
    void opensInLibreOffice_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("inputFilter");
        QTest::addColumn<QString>("firstColumn"); // the WKS leaves column A empty
        QTest::newRow("wks") << "SalesOpp.WKS"
                             << "Lotus:ANSI"
                             << ",";
        // The workbook is converted without an input filter.
        QTest::newRow("xlsx") << "grid.xlsx" << QString() << "";
    }
    void opensInLibreOffice()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, inputFilter);
        QFETCH(QString, firstColumn);
        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed (scripts/install-deps.sh installs it)");

        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QString error;
        const bool written = fileName.endsWith(".WKS")
                                 ? WksWriter::write(path, smallGrid(), false, error)
                                 : XlsxExport::write(path, smallGrid(), false, error);
        QVERIFY2(written, qPrintable(error));

        // A user profile inside the temporary folder keeps this run apart from any profile of the
        // person running the tests.
        QStringList arguments{"-env:UserInstallation=" +
                                  QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                              "--headless", "--norestore"};
        if (!inputFilter.isEmpty())
            arguments << "--infilter=" + inputFilter;
        arguments << "--convert-to"
                  << "csv:Text - txt - csv (StarCalc):44,34,76"
                  << "--outdir" << dir.filePath("out") << path;
        QProcess office;
        office.start(soffice, arguments);
        QVERIFY(office.waitForFinished(120000));
        QVERIFY2(office.exitCode() == 0, office.readAllStandardError().constData());

        // The converted file keeps the source's base name with a .csv ending in the out folder.
        QFile csv(dir.filePath("out/" + QFileInfo(fileName).completeBaseName() + ".csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(office.readAllStandardOutput()));
        // Empty lines are dropped and each line is trimmed before comparing, so line endings do
        // not matter.
        const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList expected{
            "\"Customer, Prospect\",Project Id,Status,Date,Item,Comment,Qty,Unit Price,Item Total",
            "\"Able, Ann\",Web,Won,1/1/2000,Widget,Café rush,3,19.95,$59.85",
            "Baker & Co,Misc,Lost,2/1/2000,Gadget,,2 boxes,100,$200.00",
            "Total ...,,,,,,,,$259.85"};
        QCOMPARE(lines.size(), expected.size());
        // WKS rows get a leading comma for their empty column A.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(lines[i].trimmed(), firstColumn + expected[i]);
    }
};

KESTROVA_TEST_MAIN(OpportunityExportTest)

#include "OpportunityExportTest.moc"
