// kestrova-tool import and export, run as a person would run them.

#include "cli/ToolRun.h"
#include "core/Settings.h"
#include "platform/outlook/PimStore.h"
#include "support/TestMain.h"

#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <KContacts/VCardConverter>
#include <QTimeZone>

namespace {

QString fixture(const QString& name)
{
    // Builds the path of a file under the transfer folder of the test data, so each test reads the
    // same fixtures the other transfer tests use.
    return QStringLiteral(KESTROVA_TEST_DATA "/transfer/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a later comparison fails on the
    // content instead of stopping the test here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own temporary store root, with the program's settings pointed at that root's
// three default folders, and runs the tool against it.
struct ToolStore
{
    QTemporaryDir dir;
    // Declared after dir so that dir exists when the root path is taken from it; swapping the two
    // members would read an uninitialised directory.
    QString root = dir.filePath("stores");

    ToolStore()
    {
        outlook::PimStore(root).ensureDefaultStore();
        // The tool takes the folders the program's settings name.
        WriteSetting("Kestrova", "Main", "ContactFolder", "Personal Folders/Contacts");
        // Every folder the tool writes to comes from these settings, so each of the three is set
        // before any run.
        WriteSetting("Kestrova", "Main", "TaskFolder", "Personal Folders/Tasks");
        WriteSetting("Kestrova", "Main", "CalendarFolder", "Personal Folders/Calendar");
    }
    int files(const QString& folder) const
    {
        // Counts plain files only; a folder that is missing yields an empty list and so 0.
        return int(QDir(root + "/Personal Folders/" + folder).entryList(QDir::Files).size());
    }
    ToolRun run(QStringList arguments) const
    {
        // The store options go right after the subcommand: {"import", "a.vcf"} becomes {"import",
        // "--store", root, "a.vcf"}. The list is taken by value, so the caller's list keeps its
        // own form.
        arguments.insert(1, "--store");
        arguments.insert(2, root);
        return runTool(arguments);
    }
};

} // namespace

class ToolTransferTest : public QObject
{
    Q_OBJECT

private slots:
    void importsAndSkipsDuplicates()
    {
        ToolStore store;
        ToolRun run =
            store.run({"import", fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")});
        // On failure the tool's error output is shown as the message.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The two fixtures hold 3 cards, 1 task and 2 events, and the tool's line reports all
        // three counts.
        QVERIFY2(run.out.contains("Added: 3 contacts, 1 tasks, 2 events."), qPrintable(run.out));
        QCOMPARE(store.files("Contacts"), 3);
        QCOMPARE(store.files("Tasks"), 1);
        QCOMPARE(store.files("Calendar"), 2);

        // The same cards a second time: each matches a stored UID, nothing new is written, and the
        // count stays at 3.
        run = store.run({"import", fixture("mixed-versions.vcf")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Already present (same UID): 3."), qPrintable(run.out));
        QCOMPARE(store.files("Contacts"), 3);
    }

    // The sound address book comes first and the cut-off calendar second, yet neither goes in:
    // exit code 1, and the error names the bad file.
    void refusesAnUnsoundFile()
    {
        ToolStore store;
        const ToolRun run =
            store.run({"import", fixture("mixed-versions.vcf"), fixture("unterminated.ics")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("unterminated.ics"), qPrintable(run.err));
        // Zero across both folders shows the cards read before the bad file were not written
        // either.
        QCOMPARE(store.files("Contacts") + store.files("Calendar"), 0);
    }

    void exports()
    {
        ToolStore store;
        QCOMPARE(
            store.run({"import", fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")})
                .exitCode,
            0);
        const QString vcf = store.dir.filePath("contacts.vcf");
        // Contacts alone are exported; the file is parsed back as cards to check that all three
        // arrived.
        ToolRun run = store.run({"export", "--contacts", vcf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(KContacts::VCardConverter().parseVCards(readAll(vcf)).size(), 3);

        const QString ics = store.dir.filePath("calendar.ics");
        QCOMPARE(store.run({"export", "--calendar", ics}).exitCode, 0);
        auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::utc());
        // fromRawString returns false when the text is not a calendar it can parse.
        QVERIFY(KCalendarCore::ICalFormat().fromRawString(calendar, readAll(ics)));
        QCOMPARE(calendar->events().size(), 2);
        QCOMPARE(calendar->todos().size(), 1);

        // An existing file is replaced only when asked for.
        QFile::remove(ics);
        // QFile::copy does not overwrite an existing file, which is why the export is removed
        // first; the broken fixture gives the target content that is easy to recognise.
        QVERIFY(QFile::copy(fixture("unterminated.ics"), ics));
        run = store.run({"export", "--calendar", ics});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("--force"));
        // The refused export left the file byte for byte as it was.
        QCOMPARE(readAll(ics), readAll(fixture("unterminated.ics")));
        QCOMPARE(store.run({"export", "--force", "--calendar", ics}).exitCode, 0);
        // With --force the file is replaced by a full export holding both events.
        QCOMPARE(readAll(ics).count("BEGIN:VEVENT"), 2);
    }

    // Each row is a misuse of import or export that the tool must reject before it does any work.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("import nothing") << QStringList{"import"};
        QTest::newRow("import unknown option") << QStringList{"import", "--fast", "a.vcf"};
        QTest::newRow("export nothing") << QStringList{"export"};
        QTest::newRow("export both")
            << QStringList{"export", "--contacts", "a.vcf", "--calendar", "b.ics"};
        QTest::newRow("export without file") << QStringList{"export", "--contacts"};
    }

    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        // Runs without a store, since the usage check comes before any store is opened.
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, 2);
        // Exit code 2 marks wrong usage, and the usage line names the subcommand given, e.g.
        // "Usage: kestrova-tool export".
        QVERIFY(run.err.contains("Usage: kestrova-tool " + arguments.first()));
    }
};

KESTROVA_TEST_MAIN(ToolTransferTest)
#include "ToolTransferTest.moc"
