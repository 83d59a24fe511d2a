// kestrova-tool records dump / check, run as a separate program on files
// made here.

#include "RecordFixture.h"
#include "platform/records/RecordFile.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace records;

class ToolTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dumpWritesEveryRecordInKeyOrder();
    void check_data();
    void check();
    void refusesFilesItCannotRead_data();
    void refusesFilesItCannotRead();
    void help_data();
    void help();

private:
    // Holds the result of one run of the tool. The defaults stay when the run does not end
    // normally, so the comparisons against a real exit code then fail.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Starts the tool program with the arguments, waits up to 60 seconds, and keeps the exit code
    // and both output streams decoded as UTF-8, so the ë in a record compares as text. Running it
    // as a separate process lets the tests see exit codes and exactly what reaches standard error.
    static Run tool(const QStringList& arguments);
    // Gives the full path of a name inside this case's temporary directory; the file need not
    // exist.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced in init() before each test function and each data row, so every case starts in an
    // empty directory, and the old directory goes when its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

ToolTest::Run ToolTest::tool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KESTROVA_TOOL), arguments);
    Run run;
    // A timeout or a crash returns the defaults: exit code -1 and empty output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Read only after the process has finished, when QProcess holds all it wrote.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void ToolTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ToolTest::dumpWritesEveryRecordInKeyOrder()
{
    const QString file = path(QStringLiteral("SalesOpps"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$$$$$X11$$@@$")), Ok);
    {
        std::unique_ptr<RecordFile> handle;
        QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
        // The text fields include a newline, a tab and a backslash, to exercise the dump's
        // escaping.
        QCOMPARE(handle->put(QStringLiteral(" 36526.5234490741"),
                             Record({QStringLiteral("ABC123"), QStringLiteral("Misc"),
                                     QStringLiteral("Won"), QStringLiteral("Zoë's widgets"),
                                     QStringLiteral("line one\nline\ttwo \\ end"),
                                     QStringLiteral("36526"), QStringLiteral("3"), Currency{125000},
                                     Currency{-3750000}, QStringLiteral("Acme")})),
                 Ok);
        // Put second but dumped first, because the dump follows key order, not insertion order.
        QCOMPARE(handle->put(QStringLiteral(" 1"), handle->blankRecord()), Ok);
    }

    const Run run = tool({QStringLiteral("records"), QStringLiteral("dump"), file});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Each record takes one line: the key, then each field after a tab, with newline, tab and
    // backslash written as \n, \t and \\. Currency prints as the stored integer over 10000 with
    // four decimals: 125000 gives 12.5000 and -3750000 gives -375.0000. The blank record shows
    // seven empty texts, 0.0000 twice and a final empty text.
    QCOMPARE(run.out, QStringLiteral(" 1\t\t\t\t\t\t\t\t0.0000\t0.0000\t\n"
                                     " 36526.5234490741\tABC123\tMisc\tWon\tZoë's widgets\t"
                                     "line one\\nline\\ttwo \\\\ end\t36526\t3\t12.5000\t"
                                     "-375.0000\tAcme\n"));
}

void ToolTest::check_data()
{
    QTest::addColumn<QByteArray>("damage"); // SQL run behind the library's back
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report");

    // An undamaged file exits 0. Each damaged row exits 1, and its report names the record key and
    // the field or index.
    QTest::newRow("sound") << QByteArray() << 0 << "sound (40 records, layout x100$$$$$)";
    QTest::newRow("index out of step")
        << QByteArray("UPDATE records SET x1 = 'x' WHERE key = 'note 0003'") << 1
        << "NOT sound\n  record note 0003: the value of index 1 does not match its field";
    QTest::newRow("bytes where a text belongs")
        << QByteArray("UPDATE records SET f2 = x'07' WHERE key = 'note 0005'") << 1
        << "record note 0005: field 2 is not a text";
}

void ToolTest::check()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, exitCode);
    QFETCH(QString, report);

    const QString file = path(QStringLiteral("QN Contact Notes.isd"));
    QVERIFY(fixture::fillNotesFile(file, 40));
    if (!damage.isEmpty())
        QVERIFY(fixture::sql(file, damage.constData()));
    // The snapshot is taken after the damage and before the run; comparing again at the end shows
    // that check, even on a broken file, leaves the directory as it found it.
    const fixture::Snapshot before(m_dir->path());

    const Run run = tool({QStringLiteral("records"), QStringLiteral("check"), file});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(report), qPrintable(run.out));
    // The report begins with the checked file's path and ": ", for sound and broken files alike.
    QVERIFY(run.out.startsWith(file + QStringLiteral(": ")));
    QCOMPARE(fixture::Snapshot(m_dir->path()), before);
}

void ToolTest::refusesFilesItCannotRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // Each failure is tried with both commands, giving four rows named like "dump a missing file".
    for (const char* command : {"dump", "check"}) {
        QTest::addRow("%s a missing file", command) << command << "absent.isd"
                                                    << "absent.isd: no such file";
        QTest::addRow("%s a text file", command) << command << "letter.txt"
                                                 << "letter.txt: not a record file";
    }
}

void ToolTest::refusesFilesItCannotRead()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, message);

    // Written for every row, since the directory is new for each one; rows that name absent.isd do
    // not use it.
    QVERIFY(fixture::writeFile(path(QStringLiteral("letter.txt")), "Dear Sir,\n"));
    const Run run = tool({QStringLiteral("records"), command, path(name)});
    // Both unreadable cases exit 1 with nothing on standard output.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("kestrova-tool: ")) && run.err.contains(message),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1); // one clear line, no library log
    // Opening a missing file for dump or check must not create it.
    QVERIFY(!QFile::exists(path(QStringLiteral("absent.isd"))));
}

void ToolTest::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // in the output, or in standard error when it fails

    // Top-level help mentions the records command, while "records --help" shows that command's own
    // usage lines.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "records ";
    QTest::newRow("records --help")
        << QStringList{"records", "--help"} << 0 << "kestrova-tool records check FILE";
    // Usage errors exit 2.
    QTest::newRow("no command") << QStringList() << 2 << "no command given";
    QTest::newRow("unknown command")
        << QStringList{"frobnicate"} << 2 << "unknown command \"frobnicate\"";
    QTest::newRow("records without a file")
        << QStringList{"records", "dump"} << 2 << "Usage: kestrova-tool records dump FILE";
}

void ToolTest::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);

    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Help goes to standard output and usage errors to standard error. The failure message prints
    // both streams, so a message on the wrong stream is visible.
    const QString& where = exitCode == 0 ? run.out : run.err;
    QVERIFY2(where.contains(text), qPrintable(run.out + run.err));
}

// The Q_OBJECT class is declared in this .cpp file, so its moc output is included at the end.
KESTROVA_TEST_MAIN(ToolTest)
#include "ToolTest.moc"
