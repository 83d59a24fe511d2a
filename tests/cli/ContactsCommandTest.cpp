// kestrova-tool contacts, run as a separate program on a store and notes
// folder of the test's own, named in the settings as the program names them.

#include "ToolRun.h"
#include "core/AppPaths.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = ToolRun;

// Prefixes the subcommand, so each test passes only the options that follow "contacts"; runTool
// hands back the exit code, standard output and standard error together as one ToolRun.
Run tool(const QStringList& arguments)
{
    return runTool(QStringList{"contacts"} + arguments);
}

// A store with a contacts folder, and the settings that point the program
// (and so the tool) at it.
struct Fixture
{
    // Members are initialised in declaration order: dir exists first, root and notes are paths
    // inside it, and store is then built on root, so moving store above root would give it an
    // empty path.
    QTemporaryDir dir;
    QString root = dir.filePath("stores");
    QString notes = dir.filePath("notes");
    outlook::PimStore store{root};

    Fixture()
    {
        // Clears the user-scope settings first so values from an earlier test or data row cannot
        // leak in; the three writes then point the tool at this store, its contacts folder and a
        // notes file inside notes.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
        WriteSetting("Kestrova", "Main", SettingKeys::StoreRoot, root);
        WriteSetting("Kestrova", "Main", "ContactFolder", "Personal Folders/Contacts");
        WriteSetting("Kestrova", "Main", "Notes DB File", notes + "/QN Contact Notes.isd");
        // The notes folder is made but left empty, so any file found in it later is one the tool
        // wrote; refusals relies on that.
        QDir().mkpath(notes);
        store.ensureDefaultStore();
    }
    // The name expected for the tool's cache of the contacts folder has the folder path with "~"
    // in place of "/".
    QString cacheFile() const { return notes + "/Personal Folders~Contacts KT.isd"; }

    // The contact's key, as the tool should print it.
    QString add(const QString& uid, const QString& fileAs, const QString& company)
    {
        // Each contact gets the uid passed in, so the keys differ within a test; the returned
        // itemKey is what the third output column is compared against.
        auto contact = outlook::ContactItem::create(
            store.folders("Personal Folders")->folders("Contacts"), uid);
        contact->setFileAs(fileAs);
        contact->setCompanyName(company);
        contact->save();
        return contact->itemKey();
    }
};

// One row of plain output; for example, line("Dunn, Di", "Acme", k) gives "Dunn, Di", a tab,
// "Acme", a tab, k and a newline.
QString line(const QString& fileAs, const QString& company, const QString& key)
{
    return fileAs + "\t" + company + "\t" + key + "\n";
}

} // namespace

class ContactsCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void listsInListOrderFromBuiltCache();
    void filters_data();
    void filters();
    void cacheServesUntilRescan();
    void refusals_data();
    void refusals();
};

void ContactsCommandTest::listsInListOrderFromBuiltCache()
{
    Fixture f;
    // Added out of order, with "Abel" against "Able", "Acme" against "ACME", a tab inside a name
    // and a backslash in a company, so one expected listing proves both the sort by file-as and
    // the escaping.
    const QString dunn = f.add("c1", "Dunn, Di", "Acme");
    const QString able = f.add("c2", "Abel, Al", "ACME");
    const QString cole = f.add("c3", "Cole\tCy", "");
    const QString ann = f.add("c4", "Able, Ann", "Back\\Slash");

    const Run run = tool({});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The list's order; tabs and backslashes escaped.
    QCOMPARE(run.out.split('\n'),
             QString(line("Abel, Al", "ACME", able) + line("Able, Ann", "Back\\\\Slash", ann) +
                     line("Cole\\tCy", "", cole) + line("Dunn, Di", "Acme", dunn))
                 .split('\n'));
    QVERIFY(QFile::exists(f.cacheFile()));
}

void ContactsCommandTest::filters_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("listed");
    // "Acme" and "ACME" are separate companies here, so the company match is case-sensitive; each
    // expected list is in file-as order.
    QTest::newRow("company, exact case")
        << QStringList{"--company", "Acme"} << QStringList{"Baker, Bob", "Dunn, Di"};
    QTest::newRow("the other spelling")
        << QStringList{"--company", "ACME"} << QStringList{"Able, Ann"};
    // The option picks only contacts whose company is empty.
    QTest::newRow("no company") << QStringList{"--no-company"} << QStringList{"Cole, Cy"};
    QTest::newRow("unknown company") << QStringList{"--company", "Zeta"} << QStringList{};
    QTest::newRow("as JSON, for scripts")
        << QStringList{"--company", "Acme", "--json"} << QStringList{"Baker, Bob", "Dunn, Di"};
}

void ContactsCommandTest::filters()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, listed);
    Fixture f;
    f.add("c1", "Dunn, Di", "Acme");
    f.add("c2", "Able, Ann", "ACME");
    f.add("c3", "Cole, Cy", "");
    f.add("c4", "Baker, Bob", "Acme");

    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, 0);
    QStringList names;
    // The company check holds because the only JSON row filters on "Acme"; a row with another
    // filter would need its own expectation.
    if (arguments.contains("--json")) {
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8());
        QVERIFY(document.isArray());
        for (const QJsonValue& row : document.array()) {
            names << row[QLatin1String("fileAs")].toString();
            QCOMPARE(row[QLatin1String("company")].toString(), QStringLiteral("Acme"));
            QVERIFY(!row[QLatin1String("contactKey")].toString().isEmpty());
        }
    } else {
        // Plain output: the file-as is the first tab-separated field of each non-empty line.
        for (const QString& row : run.out.split('\n', Qt::SkipEmptyParts))
            names << row.section('\t', 0, 0);
    }
    QCOMPARE(names, listed);
}

void ContactsCommandTest::cacheServesUntilRescan()
{
    Fixture f;
    f.add("c1", "Dunn, Di", "Acme");
    // This run builds the cache with only Dunn in it.
    QCOMPARE(tool({}).exitCode, 0);
    // Added behind the cache's back: listed only once the folder is read again.
    const QString key = f.add("c2", "Able, Ann", "");

    // Without --rescan the tool answers from the cache, so the contact added since is missing.
    QVERIFY(!tool({}).out.contains("Able, Ann"));
    {
        // While the program runs it keeps the cache: listing works, a
        // rescan under it is refused and changes nothing.
        QLockFile running(AppPaths::programLockFile());
        // Takes the program's own lock as a running program would; a stale time of 0 keeps the
        // lock from being treated as stale, and tryLock(0) returns at once instead of waiting.
        running.setStaleLockTime(0);
        QVERIFY(running.tryLock(0));
        const Run refused = tool({"--rescan"});
        // A refused rescan exits 1, the code the refusal rows use for an unusable folder; bad
        // arguments exit 2.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("Kestrova is running"), qPrintable(refused.err));
        QVERIFY(tool({}).out.contains("Dunn, Di"));
        QVERIFY(!tool({}).out.contains("Able, Ann"));
    }
    // The lock was released when running went out of scope, so this rescan runs; with --no-company
    // only Able, who has no company, is printed.
    const Run rescan = tool({"--rescan", "--no-company"});
    QCOMPARE(rescan.exitCode, 0);
    QCOMPARE(rescan.out, line("Able, Ann", "", key));
    // The rescan rewrote the cache, so a plain run now lists Able as well.
    QVERIFY(tool({}).out.contains("Able, Ann"));
}

void ContactsCommandTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("contactFolder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Rows with bad arguments expect exit 2; rows with a missing or unset folder expect exit 1.
    const QString folder = "Personal Folders/Contacts";
    QTest::newRow("company without a name")
        << QStringList{"--company"} << folder << 2 << "--company needs a value";
    QTest::newRow("both filters") << QStringList{"--company", "Acme", "--no-company"} << folder << 2
                                  << "exclude each other";
    QTest::newRow("unknown option")
        << QStringList{"--all"} << folder << 2 << "cannot understand \"--all\"";
    QTest::newRow("folder not found") << QStringList{} << "Personal Folders/Nope" << 1 << "Nope";
    QTest::newRow("no folder set") << QStringList{} << "" << 1 << "no contacts folder is set";
}

void ContactsCommandTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, contactFolder);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    Fixture f;
    f.add("c1", "Dunn, Di", "Acme");
    // Overwrites the folder the fixture set; the empty string in the last row stands for no folder
    // set at all.
    WriteSetting("Kestrova", "Main", "ContactFolder", contactFolder);

    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refusal must not write the cache or the notes file.
    QVERIFY(QDir(f.notes).isEmpty());
}

KESTROVA_TEST_MAIN(ContactsCommandTest)
#include "ContactsCommandTest.moc"
