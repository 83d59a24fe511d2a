/*
 * Checks OutlookSession against a scratch store root and scripted dialogs: how an EntryID splits
 * into prefix and key, the fixed setting names of each folder kind, and how outlookSetUp behaves
 * on first start, with bad or absent paths and with no store at all. Each session test builds a
 * SessionFixture first so the settings point at a fresh root. It then installs ScriptedDialogs
 * before making the session, so notices are recorded and answered from the queued expectations.
 * Only then does it call outlookSetUp before using any folder, and later checks read the folders,
 * the settings and the recorded notices.
 */
#include "session/OutlookSession.h"

#include "SessionFixture.h"
#include "core/ScriptedDialogs.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "support/TestMain.h"

class OutlookSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void prefixRule_data();
    void prefixRule();
    void kindsKeepTheirSettingNames_data();
    void kindsKeepTheirSettingNames();
    void firstStartAsksForEachFolder();
    void probeContactIsNeverLeftBehind();
    void unresolvablePathEndsTheProgram_data();
    void unresolvablePathEndsTheProgram();
    void journalNoneOrMissingIsQuiet_data();
    void journalNoneOrMissingIsQuiet();
    void noStoreGivesEmptyPanes();
    void resolveFolderPath();
    void openContactItemFromKey();
    void journalDisplayWithoutFolderTellsUser();
};

void OutlookSessionTest::prefixRule_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("prefix");
    // Identifiers of 100 characters or fewer have no prefix; from 101 on, the prefix is the first
    // 80 characters, as the rows for 101, 120 and 140 all expect.
    QTest::newRow("48") << 48 << 0;
    QTest::newRow("100") << 100 << 0;
    QTest::newRow("101") << 101 << 80;
    QTest::newRow("120") << 120 << 80;
    QTest::newRow("140") << 140 << 80;
}

void OutlookSessionTest::prefixRule()
{
    QFETCH(int, length);
    QFETCH(int, prefix);
    // Builds the digits 0 to 9 repeated up to the wanted length, for example 012345678901 for a
    // length of 12.
    QString id;
    for (int i = 0; i < length; ++i)
        id += QString::number(i % 10);
    // contactKeyOf is an instance member, so a session is made, but outlookSetUp is not called, so
    // the split is expected to work with no store. For 120 characters the key is the last 40; for
    // 100 the prefix is empty and the key is the whole id.
    OutlookSession session;
    QCOMPARE(OutlookSession::prefixOf(id), id.left(prefix));
    // Prefix and key together give the EntryID back.
    QCOMPARE(OutlookSession::prefixOf(id) + session.contactKeyOf(id), id);
}

void OutlookSessionTest::kindsKeepTheirSettingNames_data()
{
    // The names already stored in people's settings files.
    QTest::addColumn<FolderKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pathKey");
    QTest::addColumn<QString>("defaultPath");
    QTest::addColumn<QString>("templateFile");
    QTest::newRow("Contacts") << FolderKind::Contacts << "Contacts"
                              << "ContactFolder"
                              << "Personal Folders/Contacts"
                              << "Contacts Template File";
    // Contacts2 has its own setting and template names but shares the default path of Contacts.
    QTest::newRow("Contacts2") << FolderKind::Contacts2 << "Contacts2"
                               << "ContactFolder2"
                               << "Personal Folders/Contacts"
                               << "Contacts2 Template File";
    QTest::newRow("Tasks") << FolderKind::Tasks << "Tasks"
                           << "TaskFolder"
                           << "Personal Folders/Tasks"
                           << "Tasks Template File";
    QTest::newRow("Calendar") << FolderKind::Calendar << "Calendar"
                              << "CalendarFolder"
                              << "Personal Folders/Calendar"
                              << "Calendar Template File";
    QTest::newRow("Inbox") << FolderKind::Inbox << "Inbox"
                           << "InboxFolder"
                           << "Personal Folders/Inbox"
                           << "Inbox Template File";
    QTest::newRow("Journal") << FolderKind::Journal << "Journal"
                             << "JournalFolder"
                             << "Personal Folders/Journal"
                             << "Journal Template File";
}

void OutlookSessionTest::kindsKeepTheirSettingNames()
{
    QFETCH(FolderKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, pathKey);
    QFETCH(QString, defaultPath);
    QFETCH(QString, templateFile);
    // All four lookups are static, so no session or store is needed.
    QCOMPARE(OutlookSession::nameOf(kind), name);
    QCOMPARE(OutlookSession::pathKeyOf(kind), pathKey);
    QCOMPARE(OutlookSession::defaultPathOf(kind), defaultPath);
    QCOMPARE(OutlookSession::templateFileOf(kind), templateFile);
}

void OutlookSessionTest::firstStartAsksForEachFolder()
{
    // The fixture writes no folder paths, so setup finds each one unset; the callback plays the
    // user's answer by writing the default path into the setting that setup then reads.
    SessionFixture fixture;
    ScriptedDialogs::Install dialogs;
    OutlookSession session;
    QStringList asked;
    session.askFolderLocation = [&](FolderKind kind) {
        asked << OutlookSession::nameOf(kind);
        WriteSetting("Kestrova", "Main", OutlookSession::pathKeyOf(kind),
                     OutlookSession::defaultPathOf(kind));
    };
    QStringList changed;
    // Records each kind named by folderPathChanged; only Contacts and Calendar are checked below.
    connect(&session, &OutlookSession::folderPathChanged, this,
            [&](FolderKind kind, const QString&) { changed << OutlookSession::nameOf(kind); });

    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    // Five questions in this order; Contacts2 is not asked about on first start.
    QCOMPARE(asked, (QStringList{"Contacts", "Tasks", "Calendar", "Inbox", "Journal"}));
    QVERIFY(session.contactsFolder() && session.tasksFolder() && session.calendarFolder() &&
            session.inboxFolder() && session.journalFolder());
    QCOMPARE(session.contactsFolder()->name(), QStringLiteral("Contacts"));
    QCOMPARE(session.tasksPath(), QStringLiteral("Personal Folders/Tasks"));
    QCOMPARE(ReadSetting("Kestrova", "Main", "ContactFolder", ""),
             QStringLiteral("Personal Folders/Contacts"));
    QCOMPARE(session.activeContactsKind(), FolderKind::Contacts);
    QCOMPARE(session.activeContactsKey(), QStringLiteral("ContactFolder"));
    // The contacts folder's store id must be known once setup connects.
    QVERIFY(!session.contactsStoreId().isEmpty());
    // Our identifiers are 120 characters: the folder part is the prefix.
    QCOMPARE(session.entryIdPrefix(), session.contactsFolder()->entryIdPrefix());
    QVERIFY(changed.contains("Contacts") && changed.contains("Calendar"));
    // A first start with every answer given shows no notice.
    QVERIFY(dialogs->notices().isEmpty());
}

void OutlookSessionTest::probeContactIsNeverLeftBehind()
{
    SessionFixture fixture;
    // Paths are written beforehand, so setup has no reason to ask.
    SessionFixture::writePaths();
    ScriptedDialogs::Install dialogs;
    OutlookSession session;
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    // Setup must learn the 80-character prefix yet leave the contacts folder empty, counted both
    // as items and as files on disk.
    QCOMPARE(session.contactsFolder()->items().count(), 0);
    QCOMPARE(fixture.filesIn("Contacts"), 0);
    QCOMPARE(session.entryIdPrefix().size(), 80);
}

void OutlookSessionTest::unresolvablePathEndsTheProgram_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    // Rows: a folder absent from an existing store, a path of one name with no store part, a store
    // that does not exist, and an existing store with a folder name that is not there.
    QTest::newRow("contacts") << "ContactFolder"
                              << "Personal Folders/Nowhere"
                              << "Contacts";
    QTest::newRow("one name") << "TaskFolder"
                              << "Tasks"
                              << "Tasks";
    QTest::newRow("missing store") << "CalendarFolder"
                                   << "Other Store/Calendar"
                                   << "Calendar";
    QTest::newRow("inbox") << "InboxFolder"
                           << "Personal Folders/Mail"
                           << "Inbox";
}

void OutlookSessionTest::unresolvablePathEndsTheProgram()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QFETCH(QString, kind);
    SessionFixture fixture;
    SessionFixture::writePaths();
    // Overwrites one of the valid paths from writePaths, so only this kind fails.
    WriteSetting("Kestrova", "Main", key, path);
    ScriptedDialogs::Install dialogs;
    // Queued answers in order: No to the offer of Help, then Ok to the notice that the program
    // ends.
    dialogs->expectNotice(QMessageBox::No);
    dialogs->expectNotice(QMessageBox::Ok);
    OutlookSession session;
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::EndProgram);
    QCOMPARE(dialogs->notices().size(), 2);
    const auto& question = dialogs->notices().at(0);
    QCOMPARE(question.title, QStringLiteral("Kestrova v1.8"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // The question names the kind and quotes the path between doubled single quotes, with a CR LF
    // pair before the Help question.
    QCOMPARE(question.text, "Your Outlook ''" + kind +
                                "'' Folder could not be found.  Please check your response ... ''" +
                                path +
                                "'' ... to be sure it is valid.  \r\n\r\nWould you like to consult "
                                "the Kestrova Help file?");
    QCOMPARE(dialogs->notices().at(1).text,
             "We will terminate Kestrova now ... Please start Outlook and verify the correct "
             "location of your " +
                 kind + " folder.");
    // Nothing unresolved is written back.
    QCOMPARE(ReadSetting("Kestrova", "Main", key, ""), path);
}

void OutlookSessionTest::journalNoneOrMissingIsQuiet_data()
{
    QTest::addColumn<QString>("journal");
    // The literal None Specified means no journal folder; for the journal a path that does not
    // resolve is treated alike, whereas for the kinds above it ends the program.
    QTest::newRow("none specified") << "None Specified";
    QTest::newRow("missing folder") << "Personal Folders/Diary";
}

void OutlookSessionTest::journalNoneOrMissingIsQuiet()
{
    QFETCH(QString, journal);
    SessionFixture fixture;
    SessionFixture::writePaths();
    WriteSetting("Kestrova", "Main", "JournalFolder", journal);
    ScriptedDialogs::Install dialogs;
    OutlookSession session;
    // Any question to the user records a failure, since neither row should prompt.
    session.askFolderLocation = [](FolderKind kind) {
        QFAIL(qPrintable("asked for " + OutlookSession::nameOf(kind)));
    };
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    // No journal folder, yet the inbox still connects and no notice appears.
    QVERIFY(!session.journalFolder());
    QVERIFY(session.inboxFolder());
    QVERIFY(dialogs->notices().isEmpty());
}

void OutlookSessionTest::noStoreGivesEmptyPanes()
{
    SessionFixture fixture;
    // The store root is a file: no store can be made there.
    QFile blocker(fixture.root);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    OutlookSession session;
    // The single notice is answered Ok, and setup reports NoStore rather than ending the program.
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::NoStore);
    QCOMPARE(dialogs->notices().first().text,
             QStringLiteral("Outlook must not be installed on your system."));
    QVERIFY(!session.contactsFolder());
    // With no store, opening any contact throws OutlookError.
    QVERIFY_EXCEPTION_THROWN(session.openContactItem("x"), outlook::OutlookError);
}

void OutlookSessionTest::resolveFolderPath()
{
    SessionFixture fixture;
    SessionFixture::writePaths();
    // Makes the default store first so the nested folders are made inside it.
    outlook::PimStore(fixture.root).ensureDefaultStore();
    QDir().mkpath(fixture.root + "/Personal Folders/Contacts/Clients/Europe");
    ScriptedDialogs::Install dialogs;
    OutlookSession session;
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    QCOMPARE(session.resolveFolderPath("Personal Folders/Contacts/Clients/Europe")->name(),
             QStringLiteral("Europe"));
    // A store name alone, a folder missing under the store, and an empty path all throw
    // OutlookError.
    QVERIFY_EXCEPTION_THROWN(session.resolveFolderPath("Personal Folders"), outlook::OutlookError);
    QVERIFY_EXCEPTION_THROWN(session.resolveFolderPath("Personal Folders/Clients"),
                             outlook::OutlookError);
    QVERIFY_EXCEPTION_THROWN(session.resolveFolderPath(""), outlook::OutlookError);
}

void OutlookSessionTest::openContactItemFromKey()
{
    SessionFixture fixture;
    SessionFixture::writePaths();
    {
        // The PimStore lives only in this block, so the contact is saved and this store object is
        // gone before the session opens the same root.
        outlook::PimStore pim(fixture.root);
        pim.ensureDefaultStore();
        auto contact = pim.folders("Personal Folders")->folders("Contacts")->createContact();
        contact->setFileAs("Lovelace, Ada");
        contact->save();
    }
    ScriptedDialogs::Install dialogs;
    OutlookSession session;
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    // The saved contact is read back as the folder's item at index 1.
    const auto first = session.contactsFolder()->items().item(1);
    const QString key = session.contactKeyOf(first->entryId());
    // The key is what remains after the 80-character prefix, so 40 characters means a
    // 120-character EntryID.
    QCOMPARE(key.size(), 40);
    QCOMPARE(session.openContactItem(key)->fileAs(), QStringLiteral("Lovelace, Ada"));
    // A key of the right length that names no contact throws OutlookError.
    QVERIFY_EXCEPTION_THROWN(session.openContactItem(QString(40, QLatin1Char('0'))),
                             outlook::OutlookError);
}

void OutlookSessionTest::journalDisplayWithoutFolderTellsUser()
{
    SessionFixture fixture;
    SessionFixture::writePaths();
    WriteSetting("Kestrova", "Main", "JournalFolder", "None Specified");
    ScriptedDialogs::Install dialogs;
    OutlookSession session;
    QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    int saves = 0;
    // Counts calls to checkEdits; displayJournal is expected to call it once even with no journal
    // folder.
    session.checkEdits = [&] { ++saves; };
    dialogs->expectMessageBox("OK");
    session.displayJournal();
    QCOMPARE(saves, 1);
    const MessageBoxRequest& box = dialogs->messageBoxes().first();
    QCOMPARE(box.picture, QStringLiteral("Lumaret"));
    QCOMPARE(box.heading, QStringLiteral("Journal Folder Location"));
    QCOMPARE(box.message, QStringLiteral("Please use 'Set User Preferences' in the File Menu to "
                                         "specify your Journal Folder Location."));
    // The box offers OK only, with no Yes choice.
    QVERIFY(box.ok && !box.yes);
}

KESTROVA_TEST_MAIN(OutlookSessionTest)
#include "OutlookSessionTest.moc"
