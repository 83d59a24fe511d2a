// kestrova-tool opportunities, its exports and demo --opportunities, run as
// separate programs on files in temporary folders.

#include "ToolRun.h"
#include "support/TestMain.h"
#include "tracker/data/OpportunityFile.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixes the tool's locale to US English, so dates such as 1/1/2000 and the dollar sign and
// thousands separators in the CSV come out in one form on any machine.
QProcessEnvironment usEnglish()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "en_US.UTF-8");
    environment.insert("LANG", "en_US.UTF-8");
    return environment;
}

ToolRun tool(const QStringList& arguments)
{
    return runTool(arguments, usEnglish());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // An empty array stands for an unreadable file, so a missing export compares unequal instead
    // of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fields shared by every record: quantity 2, unit price 199500, listed as 19.9500, and estimated
// date 36526, which the row check expects as 1/1/2000; amounts carry four implied decimals.
OpportunityRecord record(const QString& contact, const QString& name, const QString& project,
                         const QString& status, const QString& comment, qint64 amount)
{
    OpportunityRecord r;
    r.contactKey = contact;
    r.customerName = name;
    r.projectId = project;
    r.salesStatus = status;
    r.item = "Widget";
    r.comment = comment;
    r.estimatedDate = "36526";
    r.quantity = "2";
    r.unitPrice = 199500;
    r.amount = amount;
    return r;
}

} // namespace

class OpportunitiesCommandTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void initTestCase()
    {
        m_file = m_dir.filePath("Opps.Isd");
        OpportunityFile file(m_file);
        // The amounts go past 32 bits, -(2^33) = -8589934592 and 2^32+5 = 4294967301, so the
        // totals need 64-bit sums; the tab in "a\tb" tests escaping.
        QCOMPARE(file.write(" 2", record("kb", "Baker", "Web", "Lost", "a\tb", -(qint64(1) << 33))),
                 records::Ok);
        // Keys are written " 2", " 1", " 3", but the listing shows " 1", " 3", " 2", so its order
        // is not the order of writing.
        QCOMPARE(file.write(" 1", record("ka", "Able", "Web", "Won", "", (qint64(1) << 32) + 5)),
                 records::Ok);
        QCOMPARE(file.write(" 3", record("ka", "Able", "Misc", "Won", "x", 10000)), records::Ok);
    }

    void listsTheGridsRows_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("total");
        // Total traced: -8589934592 + 4294967301 + 10000 = -4294957291, divided by 10000 gives
        // -429495.7291.
        QTest::newRow("all") << QStringList{} << QStringList{" 1|ka", " 3|ka", " 2|kb"}
                             << "-429495.7291";
        // Contact ka only: 4294967301 + 10000 = 4294977301, shown as 429497.7301.
        QTest::newRow("contact") << QStringList{"--contact", "ka"} << QStringList{" 1|ka", " 3|ka"}
                                 << "429497.7301";
        // Project Web: -8589934592 + 4294967301 = -4294967291, shown as -429496.7291.
        QTest::newRow("project") << QStringList{"--project", "Web"} << QStringList{" 1|ka", " 2|kb"}
                                 << "-429496.7291";
        QTest::newRow("project and status") << QStringList{"--project", "Web", "--status", "Won"}
                                            << QStringList{" 1|ka"} << "429496.7301";
        QTest::newRow("nothing matches")
            << QStringList{"--status", "Open"} << QStringList{} << "0.0000";
    }
    void listsTheGridsRows()
    {
        QFETCH(QStringList, choices);
        QFETCH(QStringList, keys);
        QFETCH(QString, total);
        const ToolRun run = tool(QStringList{"opportunities", "--file", m_file} + choices);
        QCOMPARE(run.exitCode, 0);
        QStringList lines = run.out.split('\n');
        // Output ends in a newline, so split leaves an empty last element; the line before it is
        // the total, whose key column is empty.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.takeLast(), "\tTotal ...\t\t\t\t\t\t\t\t" + total);
        QStringList shown;
        for (const QString& line : lines)
            shown << line.section('\t', 0, 0);
        QCOMPARE(shown, keys);
        if (keys.contains(" 2|kb"))
            QCOMPARE(lines.last(), QString(" 2|kb\tBaker\tWeb\tLost\t1/1/2000\tWidget\ta\\tb\t2\t"
                                           "19.9500\t-858993.4592"));
    }

    void exports()
    {
        QTemporaryDir out;
        const QString wks = out.filePath("SalesOpp.WKS");
        ToolRun run = tool({"opportunities", "export", "--file", m_file, "--wks", wks});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "3 opportunities written to " + wks + "\n");
        const QByteArray bytes = contents(wks);
        QCOMPARE(bytes.left(6), QByteArray("\x00\x00\x02\x00\x04\x04", 6));
        QCOMPARE(bytes.right(4), QByteArray("\x01\x00\x00\x00", 4));
        QVERIFY(bytes.contains("'Total ...")); // the totals row goes too
        int labels = 0;                        // walking the records: five rows of nine labels
        // Each record is four header bytes plus the length held in the byte at at+2; the walk
        // starts after the six leading bytes and stops before the last four, which right(4)
        // checked.
        for (int at = 6; at + 4 <= bytes.size() - 4; at += 4 + quint8(bytes[at + 2]), ++labels)
            QCOMPARE(bytes.mid(at, 2), QByteArray("\x0F\x00", 2));
        // 45 is nine cells in each of five rows: the column names, the three records and the
        // totals.
        QCOMPARE(labels, 45);

        // An existing file stays unless --replace says otherwise.
        run = tool({"opportunities", "export", "--file", m_file, "--status", "Won", "--wks", wks});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("exists already"));
        // The refused export leaves the earlier file unchanged, byte for byte.
        QCOMPARE(contents(wks), bytes);
        run = tool({"opportunities", "export", "--file", m_file, "--status", "Won", "--replace",
                    "--wks", wks});
        QCOMPARE(run.exitCode, 0);
        // Only two of the three records are Won, so the replaced file is smaller.
        QVERIFY(contents(wks).size() < bytes.size());

        const QString csv = out.filePath("grid.csv");
        QCOMPARE(tool({"opportunities", "export", "--file", m_file, "--csv", csv}).exitCode, 0);
        const QList<QByteArray> lines = contents(csv).split('\n');
        // The first column name holds a comma, so the CSV quotes it; each line keeps a \r because
        // rows end in CR LF and the split is on \n alone.
        QCOMPARE(lines.first(), QByteArray("Customer, Prospect,Project Id,Status,Date,Item,"
                                           "Comment,Qty,Unit Price,Item Total\r")
                                    .replace("Customer, Prospect", "\"Customer, Prospect\""));
        // Index 4 comes after the column names and three records; the negative total is shown in
        // parentheses with dollar sign, thousands separator and two decimals, and is quoted for
        // its comma.
        QCOMPARE(lines.at(4), QByteArray("Total ...,,,,,,,,\"($429,495.73)\"\r"));

        const QString xlsx = out.filePath("grid.xlsx");
        QCOMPARE(tool({"opportunities", "export", "--file", m_file, "--xlsx", xlsx}).exitCode, 0);
        // An xlsx file is a zip archive, whose bytes start with "PK".
        QVERIFY(contents(xlsx).startsWith("PK"));
    }

    void wrongUsageAndMissingFiles()
    {
        // export without an output file, --wks without export, and --project without its value are
        // usage errors, exit 2.
        QCOMPARE(tool({"opportunities", "export", "--file", m_file}).exitCode, 2);
        QCOMPARE(tool({"opportunities", "--wks", "x"}).exitCode, 2);
        QCOMPARE(tool({"opportunities", "--project"}).exitCode, 2);

        // Listing a file that is not there makes none.
        const QString missing = m_dir.filePath("none/SalesOpps");
        const ToolRun run = tool({"opportunities", "--file", missing});
        QCOMPARE(run.exitCode, 0);
        // Listing a missing file exits 0 with only a zero totals line, while a file that is not a
        // record file exits 1.
        QCOMPARE(run.out, QString("\tTotal ...\t\t\t\t\t\t\t\t0.0000\n"));
        QVERIFY(!QFileInfo::exists(missing));

        QFile junk(m_dir.filePath("junk"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("no record file");
        junk.close();
        QCOMPARE(tool({"opportunities", "--file", junk.fileName()}).exitCode, 1);
    }

    void demoAddsOpportunitiesToDemoContacts()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("SalesOpps");
        const ToolRun run =
            tool({"demo", "--store", dir.filePath("stores"), "--contacts", "4", "--tasks", "0",
                  "--events", "0", "--mails", "0", "--journal", "0", "--opportunities", "25",
                  "--opportunities-file", file, "--today", "2026-12-01"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("25 opportunities in " + file), qPrintable(run.out));
        OpportunityFile opportunities(file);
        const auto entries = opportunities.entries(OpportunityFile::AllContacts);
        QCOMPARE(entries.size(), size_t(25));
        QSet<QString> contacts;
        for (const auto& entry : entries) {
            contacts.insert(entry.record.contactKey);
            QVERIFY(!entry.record.customerName.isEmpty());
            QVERIFY(entry.record.estimatedSaleDate().isValid());
        }
        // The 25 opportunities must be spread over more than one contact and over no more than the
        // four demo contacts made.
        QVERIFY(contacts.size() > 1 && contacts.size() <= 4);
    }
};

KESTROVA_TEST_MAIN(OpportunitiesCommandTest)

#include "OpportunitiesCommandTest.moc"
