// The first start's welcome and File > Import and Export, on a real store
// with the person's answers scripted.

#include "transfer/MovingIn.h"

#include "core/ScriptedDialogs.h"
#include "frame/MainForm.h"
#include "frame/MainMenus.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"
#include "session/SessionFixture.h"
#include "support/TestMain.h"
#include "transfer/FirstStart.h"

#include <KContacts/VCardConverter>
#include <QAction>

namespace {

// The welcome's four choices; they are compared with the offered list and serve as scripted
// answers.
const QString standard = "Use the standard folders";
const QString eachFolder = "Choose each folder";
const QString existing = "Open an address book or calendar folder";
const QString demoData = "Start with demo data";

QString fixture(const QString& name)
{
    return QStringLiteral(KESTROVA_TEST_DATA "/transfer/") + name;
}

QString setting(FolderKind kind)
{
    // "<absent>" tells a missing key apart from an empty value.
    return ReadSetting("Kestrova", "Main", OutlookSession::pathKeyOf(kind), "<absent>");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    // Parent folders are made first, so nested paths such as synced/work/one.vcf can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed open marks the test failed and returns from this helper without writing.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A session whose folder questions, as the folder dialog would, take the
// proposed folder; which ones were asked is kept.
struct FirstRun
{
    SessionFixture fixture;
    OutlookSession session;
    // The folder kinds the session asked about, in the order asked.
    QList<FolderKind> asked;

    FirstRun()
    {
        // greetFirst gets the welcome and a fallback, and what it returns becomes the session's
        // folder question; the fallback stands for the folder dialog, noting the kind and storing
        // its default path as if the person accepted it.
        session.askFolderLocation =
            FirstStart::greetFirst(nullptr, session, [this](FolderKind kind) {
                asked.append(kind);
                WriteSetting("Kestrova", "Main", OutlookSession::pathKeyOf(kind),
                             OutlookSession::defaultPathOf(kind));
            });
    }
    // True only when set-up ends in Connected.
    bool connect() { return session.outlookSetUp() == OutlookSession::SetUpResult::Connected; }
};

// The five folder kinds, in the order the questions are expected.
const QList<FolderKind> allFive = {FolderKind::Contacts, FolderKind::Tasks, FolderKind::Calendar,
                                   FolderKind::Inbox, FolderKind::Journal};

} // namespace

class MovingInTest : public QObject
{
    Q_OBJECT

private slots:
    void welcomeChoices_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("dialogsAsked");
        QTest::newRow("standard folders") << standard << false;
        QTest::newRow("each folder") << eachFolder << true;
        // Esc and closing the welcome end up like "Choose each folder": all five questions are
        // asked.
        QTest::newRow("Esc") << ScriptedDialogs::PressEscape << true;
        QTest::newRow("closed") << ScriptedDialogs::CloseWindow << true;
    }

    void welcomeChoices()
    {
        QFETCH(QString, answer);
        QFETCH(bool, dialogsAsked);
        FirstRun run;
        ScriptedDialogs::Install dialogs;
        // One choice is scripted, so a second welcome would be unscripted.
        dialogs->expectChoice(answer);
        QVERIFY(run.connect());
        QCOMPARE(dialogs->choices().size(), 1);
        QCOMPARE(dialogs->choices().first().choices,
                 QStringList({standard, eachFolder, existing, demoData}));
        // Either the five questions as ever, or none at all.
        QCOMPARE(run.asked, dialogsAsked ? allFive : QList<FolderKind>());
        // Whatever the answer, every kind ends on its default path, and that folder exists under
        // the fixture root.
        for (const FolderKind kind : allFive) {
            QCOMPARE(setting(kind), OutlookSession::defaultPathOf(kind));
            QVERIFY(QFileInfo(run.fixture.root + "/" + setting(kind)).isDir());
        }
        QCOMPARE(run.session.contactsPath(), "Personal Folders/Contacts");
    }

    void noWelcomeOnceAFolderIsSet()
    {
        FirstRun run;
        // With the task folder already set, no welcome appears and only the other four kinds are
        // asked, Tasks skipped.
        WriteSetting("Kestrova", "Main", "TaskFolder", "Personal Folders/Tasks");
        ScriptedDialogs::Install dialogs;
        QVERIFY(run.connect());
        QVERIFY(dialogs->choices().isEmpty());
        QCOMPARE(run.asked, QList<FolderKind>({FolderKind::Contacts, FolderKind::Calendar,
                                               FolderKind::Inbox, FolderKind::Journal}));
    }

    void welcomeOpensAnExistingFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<FolderKind>("kind");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("linked");
        // Each row: the file picked, the kind it links, its item count, the folder's name and the
        // path expected in the settings.
        QTest::newRow("address book") << "one.vcf" << FolderKind::Contacts << 2 << "work"
                                      << "Linked Folders/work";
        QTest::newRow("calendar") << "one.ics" << FolderKind::Calendar << 1 << "work"
                                  << "Linked Folders/work";
        // The store lists no hidden folders; the link must not be one.
        QTest::newRow("hidden folder") << "one.vcf" << FolderKind::Contacts << 2 << ".contacts"
                                       << "Linked Folders/contacts";
    }

    void welcomeOpensAnExistingFolder()
    {
        QFETCH(QString, file);
        QFETCH(FolderKind, kind);
        QFETCH(int, items);
        QFETCH(QString, folder);
        QFETCH(QString, linked);
        FirstRun run;
        // A folder a sync tool keeps: one item a file.
        const QString vdir = run.fixture.dir.filePath("synced/" + folder);
        if (kind == FolderKind::Contacts) {
            writeFile(vdir + "/one.vcf",
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Okafor\r\nUID:one\r\nEND:VCARD\r\n");
            writeFile(vdir + "/two.vcf",
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sara Lind\r\nUID:two\r\nEND:VCARD\r\n");
        } else {
            writeFile(vdir + "/one.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                                         "UID:one\r\nDTSTART:20261215T100000Z\r\nSUMMARY:Talk\r\n"
                                         "END:VEVENT\r\nEND:VCALENDAR\r\n");
        }
        // The picked file's bytes are kept to prove afterwards that linking left it unchanged.
        const QByteArray before = readAll(vdir + "/" + file);
        ScriptedDialogs::Install dialogs;
        dialogs->expectChoice(existing);
        // Cancelling the file dialog goes back to the welcome.
        dialogs->expectOpenFileName("");
        dialogs->expectChoice(existing);
        dialogs->expectOpenFileName(vdir + "/" + file);
        QVERIFY(run.connect());
        // A linked folder takes the place of the folder questions: none is asked.
        QVERIFY(run.asked.isEmpty());
        // The hidden folder's leading dot is dropped from the link: ".contacts" becomes "Linked
        // Folders/contacts".
        QCOMPARE(setting(kind), linked);
        // Two cards or one event, as written above.
        QCOMPARE(run.session.folderRecord(kind).folder->items().count(), items);
        for (const FolderKind other : allFive)
            if (other != kind)
                QCOMPARE(setting(other), OutlookSession::defaultPathOf(other));
        // The folder is used where it is, untouched.
        QCOMPARE(QFileInfo(run.session.folderRecord(kind).folder->path()).canonicalFilePath(),
                 QFileInfo(vdir).canonicalFilePath());
        QCOMPARE(readAll(vdir + "/" + file), before);
        // No file is added to or removed from the linked folder.
        QCOMPARE(QDir(vdir).entryList(QDir::Files).size(), kind == FolderKind::Contacts ? 2 : 1);
    }

    void welcomeStartsWithDemoData()
    {
        FirstRun run;
        ScriptedDialogs::Install dialogs;
        dialogs->expectChoice(demoData);
        QVERIFY(run.connect());
        QVERIFY(run.asked.isEmpty());
        QCOMPARE(setting(FolderKind::Contacts), "Personal Folders/Contacts");
        // Demo data fills contacts with at least 100 items and puts something in calendar and
        // tasks.
        QVERIFY(run.session.contactsFolder()->items().count() >= 100);
        QVERIFY(run.session.calendarFolder()->items().count() > 0);
        QVERIFY(run.session.tasksFolder()->items().count() > 0);
    }

    void importFromTheMenu()
    {
        Connected c;
        ScriptedDialogs::Install dialogs;
        int refreshed = 0;
        // Counts refresh calls, so it can be checked that one happens only when something was
        // added.
        c.movingIn.imported = [&] { ++refreshed; };
        dialogs->expectOpenFileName(fixture("mixed-versions.vcf"));
        dialogs->expectNotice(QMessageBox::Ok);
        c.form.menus().action(MenuItem::FileImport)->trigger();
        QCOMPARE(dialogs->notices().size(), 1);
        QCOMPARE(dialogs->notices().first().icon, QMessageBox::Information);
        // QVERIFY2 prints the notice's text when it does not match.
        QVERIFY2(dialogs->notices().first().text.contains("Added: 3 contacts, 0 tasks, 0 events."),
                 qPrintable(dialogs->notices().first().text));
        QCOMPARE(refreshed, 1);
        // Each of the three imported contacts becomes one file in the Contacts folder.
        QCOMPARE(c.fixture.filesIn("Contacts"), 3);

        // Again: all there already, nothing to refresh.
        dialogs->expectOpenFileName(fixture("mixed-versions.vcf"));
        dialogs->expectNotice(QMessageBox::Ok);
        c.form.menus().action(MenuItem::FileImport)->trigger();
        // The same UIDs a second time: all three are counted as present and no refresh follows.
        QVERIFY(dialogs->notices().last().text.contains("Already present (same UID): 3."));
        QCOMPARE(refreshed, 1);

        // A file that is not sound: a warning, and nothing more in the folder.
        dialogs->expectOpenFileName(fixture("unterminated.vcf"));
        dialogs->expectNotice(QMessageBox::Ok);
        c.form.menus().action(MenuItem::FileImport)->trigger();
        QCOMPARE(dialogs->notices().last().icon, QMessageBox::Warning);
        QCOMPARE(c.fixture.filesIn("Contacts"), 3);

        // Cancelled file dialog: nothing asked after it.
        dialogs->expectOpenFileName("");
        c.form.menus().action(MenuItem::FileImport)->trigger();
        // Still three notices: the cancelled import adds none.
        QCOMPARE(dialogs->notices().size(), 3);
    }

    void importShowsProgressForMany()
    {
        Connected c;
        QByteArray many;
        // Thirty cards, each with its own UID from many-0 to many-29, so none counts as already
        // present.
        for (int i = 0; i < 30; ++i)
            many += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person %1\r\nUID:many-%1\r\n"
                                   "END:VCARD\r\n")
                        .arg(i)
                        .toUtf8();
        writeFile(c.fixture.dir.filePath("many.vcf"), many);
        ScriptedDialogs::Install dialogs;
        dialogs->expectNotice(QMessageBox::Ok);
        // importFiles is called directly, with no file dialog; only the closing notice is
        // scripted.
        QVERIFY(c.movingIn.importFiles({c.fixture.dir.filePath("many.vcf")}));
        QCOMPARE(c.fixture.filesIn("Contacts"), 30);
    }

    void exportAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
        // Esc counts as not replacing.
        QTest::newRow("Esc") << int(QMessageBox::Escape) << false;
    }

    void exportAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        Connected c;
        ScriptedDialogs::Install dialogs;
        // The import's own notice comes first, so the replace question is notice 1.
        dialogs->expectNotice(QMessageBox::Ok);
        QVERIFY(c.movingIn.importFiles({fixture("mixed-versions.vcf")}));
        const QString target = c.fixture.dir.filePath("mine.vcf");
        // Content the export must keep unless the person agrees to replace it.
        writeFile(target, "keep me");
        dialogs->expectChoice("Contacts");
        dialogs->expectSaveFileName(target);
        dialogs->expectNotice(QMessageBox::StandardButton(answer));
        if (replaced)
            dialogs->expectNotice(QMessageBox::Ok);
        c.form.menus().action(MenuItem::FileExport)->trigger();
        QVERIFY(dialogs->notices().at(1).text.contains("already exists"));
        // No is the default button, so Enter keeps the existing file.
        QCOMPARE(dialogs->notices().at(1).defaultButton, QMessageBox::No);
        if (!replaced) {
            QCOMPARE(readAll(target), QByteArray("keep me"));
            return;
        }
        // The three imported contacts come back as three cards in the written file.
        QCOMPARE(KContacts::VCardConverter().parseVCards(readAll(target)).size(), 3);
        QVERIFY(dialogs->notices().last().text.contains("3 contacts were written"));
    }

    void exportCalendarFromTheMenu()
    {
        Connected c;
        ScriptedDialogs::Install dialogs;
        dialogs->expectNotice(QMessageBox::Ok);
        QVERIFY(c.movingIn.importFiles({fixture("events-and-tasks.ics")}));
        const QString target = c.fixture.dir.filePath("out/calendar.ics");
        // The output folder is made beforehand; the export writes into an existing folder.
        QDir().mkpath(c.fixture.dir.filePath("out"));
        dialogs->expectChoice("Calendar and Tasks");
        dialogs->expectSaveFileName(target);
        dialogs->expectNotice(QMessageBox::Ok);
        c.form.menus().action(MenuItem::FileExport)->trigger();
        QVERIFY(dialogs->notices().last().text.contains("3 events and tasks were written"));
        const QByteArray data = readAll(target);
        // Two events and one task make the three items the summary reports.
        QCOMPARE(data.count("BEGIN:VEVENT"), 2);
        QCOMPARE(data.count("BEGIN:VTODO"), 1);

        // Cancelled at the choice: no file dialog.
        dialogs->expectChoice(ScriptedDialogs::PressEscape);
        c.form.menus().action(MenuItem::FileExport)->trigger();
        // Still the one save request from the first export: Esc at the choice ends the command.
        QCOMPARE(dialogs->saveFileRequests().size(), 1);
    }

private:
    // A set-up store with its five folders and the menu commands attached.
    struct Connected
    {
        // Members are built in declaration order, so the fixture, session and form exist before
        // movingIn takes the form and session.
        SessionFixture fixture;
        OutlookSession session;
        MainForm form;
        MovingIn movingIn{form, session};
        Connected()
        {
            SessionFixture::writePaths();
            outlook::PimStore(fixture.root).ensureDefaultStore();
            // Dialogs are scripted only during set-up, with no answer expected.
            ScriptedDialogs::Install dialogs;
            // qFatal stops the whole run, since no test can go on without a store.
            if (session.outlookSetUp() != OutlookSession::SetUpResult::Connected)
                qFatal("the test store did not open");
            // Attached after a successful set-up, hooking the import and export commands into the
            // form's menus.
            movingIn.attach();
        }
    };
};

KESTROVA_TEST_MAIN(MovingInTest)
#include "MovingInTest.moc"
