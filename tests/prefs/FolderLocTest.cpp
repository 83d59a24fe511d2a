/*
 * Drives the folder location dialog, frmFolderLoc, one FolderKind at a time. Each slot builds a
 * fresh SessionFixture, or a Connected session over a default store that has an extra
 * Tasks/Projects folder, and then shows the dialog. It works the dialog's controls by object name
 * and checks its captions, its folder list, what OK and Cancel leave in the session and in the
 * "Main" settings, and the notices raised through ScriptedDialogs. Data-driven slots pair a _data
 * table with a body that fetches each column with QFETCH.
 */
#include "UnwritableSettings.h"
#include "core/ScriptedDialogs.h"
#include "core/Twips.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "prefs/frmFolderLoc.h"
#include "session/OutlookSession.h"
#include "session/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Members are built in declaration order, so fixture and session exist before the constructor body
// runs. ok is true only when outlookSetUp reports Connected, and every test that uses this struct
// verifies it before touching the dialog.
struct Connected
{
    Connected()
    {
        SessionFixture::writePaths();
        // The default store is made first, and then a Projects folder is added under Tasks, so
        // browsingBuildsThePath has a folder with a subfolder and okSwitchesTheFolder has a second
        // Tasks folder to switch to.
        outlook::PimStore(fixture.root).ensureDefaultStore();
        QDir().mkpath(fixture.root + "/Personal Folders/Tasks/Projects");
        // Scripted dialogs last only for the set-up, so prompts raised while connecting are
        // answered; tests that need scripted answers install their own afterwards.
        ScriptedDialogs::Install dialogs;
        ok = session.outlookSetUp() == OutlookSession::SetUpResult::Connected;
    }
    SessionFixture fixture;
    OutlookSession session;
    bool ok = false;
};

QString setting(const QString& key)
{
    // "<absent>" is returned when the key was never written, which lets tests tell an unwritten
    // key from one stored as an empty string.
    return ReadSetting("Kestrova", "Main", key, "<absent>");
}

template <typename W> W* child(QWidget& dialog, const char* name)
{
    // findChild matches both type and object name; a missing or retyped control gives a null
    // pointer, which the callers dereference at once.
    return dialog.findChild<W*>(name);
}

void typePath(frmFolderLoc& dialog, const QString& path)
{
    child<QLineEdit>(dialog, "txtFolderLoc")->setText(path);
}

// What the dialog gets when a window over it (the file dialog of Browse, a
// message box) closes, or when the person comes back from another program.
void activate(frmFolderLoc& dialog)
{
    // sendEvent delivers synchronously, so the dialog's activation handling has finished when this
    // returns, and the next check sees its result.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activation);
}

} // namespace

// QtTest runs each private slot as a test, and a slot named X_data supplies the rows that X is run
// once for.
class FolderLocTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithTheKindsTexts_data();
    void opensWithTheKindsTexts();
    void journalHasNoTemplate();
    void browsingBuildsThePath();
    void okSwitchesTheFolder();
    void unresolvablePath_data();
    void unresolvablePath();
    void templateChoices_data();
    void templateChoices();
    void missingTemplateKeepsDialogOpen();
    void overlongContactsPath();
    void cancelClearsTheMark();
    void activationKeepsTheInput_data();
    void activationKeepsTheInput();
    void failedWriteKeepsTheDialogOpen_data();
    void failedWriteKeepsTheDialogOpen();
};

void FolderLocTest::opensWithTheKindsTexts_data()
{
    // Each row gives the kind, the expected window title, the instruction label and the path
    // proposed when nothing is stored.
    QTest::addColumn<FolderKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("path");
    QTest::newRow("Contacts") << FolderKind::Contacts << "Outlook Contact Folder Location"
                              << "Please specify the location of your Outlook Contacts Folder "
                                 "(Example: Personal Folders/Contacts)."
                              << "Personal Folders/Contacts";
    QTest::newRow("Contacts2") << FolderKind::Contacts2
                               << "Outlook Secondary Contact Folder Location"
                               << "Please specify the location of your Secondary Outlook "
                                  "Contacts Folder (Example: Personal Folders/Contacts)."
                               << "Personal Folders/Contacts";
    QTest::newRow("Tasks") << FolderKind::Tasks << "Outlook Tasks Folder Location"
                           << "Please specify the location of your Outlook Tasks Folder "
                              "(Example: Personal Folders/Tasks)."
                           << "Personal Folders/Tasks";
    QTest::newRow("Journal") << FolderKind::Journal << "Outlook Journal Folder Location"
                             << "Please specify the location of your Outlook Journal Folder "
                                "(Example: Personal Folders/Journal)."
                             << "Personal Folders/Journal";
}

void FolderLocTest::opensWithTheKindsTexts()
{
    QFETCH(FolderKind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, instruction);
    QFETCH(QString, path);
    // No session is passed (nullptr) and startingUp is false, so only the texts built from the
    // kind and the empty settings are under test.
    SessionFixture fixture; // empty settings: the default path is proposed
    frmFolderLoc dialog(kind, nullptr, false);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(child<QLabel>(dialog, "lblFolderLoc")->text(), instruction);
    QCOMPARE(child<QLineEdit>(dialog, "txtFolderLoc")->text(), path);
    // The custom template box starts unticked whatever the kind.
    QVERIFY(!child<QCheckBox>(dialog, "chkCustomFolder")->isChecked());
}

// The Journal dialog hides all four template controls, and its path box sits 800 twips lower than
// the Tasks one, converted with twipsToPixelsY. Both dialogs are shown because isVisible is false
// for widgets of a hidden window.
void FolderLocTest::journalHasNoTemplate()
{
    SessionFixture fixture;
    frmFolderLoc tasks(FolderKind::Tasks, nullptr, false);
    frmFolderLoc journal(FolderKind::Journal, nullptr, false);
    tasks.show();
    journal.show();
    for (const char* name : {"lblCustomFolder", "chkCustomFolder", "txtTemplate", "cmdBrowseOFT"})
        QVERIFY2(!child<QWidget>(journal, name)->isVisible(), name);
    QVERIFY(child<QWidget>(tasks, "chkCustomFolder")->isVisible());
    const int shift =
        child<QWidget>(journal, "txtFolderLoc")->y() - child<QWidget>(tasks, "txtFolderLoc")->y();
    QCOMPARE(shift, twipsToPixelsY(800));
}

void FolderLocTest::browsingBuildsThePath()
{
    Connected c;
    QVERIFY(c.ok);
    frmFolderLoc dialog(FolderKind::Tasks, &c.session, false);
    dialog.show();
    // After Browse the path box is emptied and the list holds the single top-level store; each
    // double-click appends the item's name to the path with "/" and refills the list with that
    // folder's children.
    QTest::mouseClick(child<QPushButton>(dialog, "cmdBrowseFolders"), Qt::LeftButton);
    auto* list = child<QListWidget>(dialog, "FolderList");
    auto* path = child<QLineEdit>(dialog, "txtFolderLoc");
    QCOMPARE(path->text(), QString());
    QCOMPARE(list->count(), 1);
    // Emitting the signal directly runs the dialog's connected slot synchronously, without having
    // to aim a mouse double-click at an item.
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(path->text(), QStringLiteral("Personal Folders"));
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    // These are the default store's folders in the order the list shows them; Projects is absent
    // because it is one level further down.
    QCOMPARE(names, (QStringList{"Calendar", "Contacts", "Inbox", "Journal", "Tasks"}));
    emit list->itemDoubleClicked(list->findItems("Tasks", Qt::MatchExactly).first());
    QCOMPARE(path->text(), QStringLiteral("Personal Folders/Tasks"));
    QVERIFY(list->isEnabled()); // Tasks has a subfolder
    // item(0) is Projects, the only subfolder of Tasks, so the list is then disabled because there
    // is nowhere further to go.
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(path->text(), QStringLiteral("Personal Folders/Tasks/Projects"));
    QVERIFY(!list->isEnabled()); // nothing further down: the path is complete
}

void FolderLocTest::okSwitchesTheFolder()
{
    Connected c;
    QVERIFY(c.ok);
    // Installed for the whole test so that any prompt OK raises while switching folders is
    // answered by script rather than blocking.
    ScriptedDialogs::Install dialogs;
    frmFolderLoc dialog(FolderKind::Tasks, &c.session, false);
    dialog.show();
    typePath(dialog, "Personal Folders/Tasks/Projects");
    QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QVERIFY(dialog.succeeded());
    QVERIFY(dialog.tasksFolderChanged());
    QVERIFY(!dialog.contactsFolderChanged());
    // OK resolves the typed path against the store, points the session's tasks folder at it and
    // stores the text under TaskFolder.
    QCOMPARE(c.session.tasksFolder()->name(), QStringLiteral("Projects"));
    QCOMPARE(setting("TaskFolder"), QStringLiteral("Personal Folders/Tasks/Projects"));

    // A second dialog on the same session checks the contacts side: OK makes Contacts2 the active
    // contacts kind and stores the path under ContactFolder2.
    frmFolderLoc contacts(FolderKind::Contacts2, &c.session, false);
    contacts.show();
    typePath(contacts, "Personal Folders/Contacts");
    QTest::mouseClick(child<QPushButton>(contacts, "cmdOK"), Qt::LeftButton);
    QVERIFY(contacts.succeeded() && contacts.contactsFolderChanged());
    QCOMPARE(c.session.activeContactsKind(), FolderKind::Contacts2);
    QCOMPARE(setting("ContactFolder2"), QStringLiteral("Personal Folders/Contacts"));
    QCOMPARE(c.session.entryIdPrefix().size(), 80);
    QCOMPARE(c.fixture.filesIn("Contacts"), 0); // the probe contact is gone
}

// stored is what the kind's path key holds afterwards; in every row it differs from the typed
// path, so a failed path is never written. told says whether a notice is expected. At start-up,
// and for Journal, there is no notice.
void FolderLocTest::unresolvablePath_data()
{
    QTest::addColumn<FolderKind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("startingUp");
    QTest::addColumn<bool>("told");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one name") << FolderKind::Tasks << "Tasks" << false << true
                              << "Personal Folders/Tasks";
    QTest::newRow("wrong folder") << FolderKind::Inbox << "Personal Folders/Post" << false << true
                                  << "Personal Folders/Inbox";
    QTest::newRow("at start-up") << FolderKind::Inbox << "Personal Folders/Post" << true << false
                                 << "Personal Folders/Inbox";
    QTest::newRow("journal") << FolderKind::Journal << "Journal" << false << false
                             << "None Specified";
}

void FolderLocTest::unresolvablePath()
{
    QFETCH(FolderKind, kind);
    QFETCH(QString, path);
    QFETCH(bool, startingUp);
    QFETCH(bool, told);
    QFETCH(QString, stored);
    Connected c;
    QVERIFY(c.ok);
    ScriptedDialogs::Install dialogs;
    // Only rows that expect a notice queue an Ok answer, and the number of notices is checked
    // after OK.
    if (told)
        dialogs->expectNotice(QMessageBox::Ok);
    frmFolderLoc dialog(kind, &c.session, startingUp);
    dialog.show();
    typePath(dialog, path);
    // ok() is called directly. An unresolvable path closes the dialog without success, unlike the
    // missing-template case, which keeps it open.
    dialog.ok();
    QVERIFY(!dialog.succeeded());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialogs->notices().size(), told ? 1 : 0);
    if (told)
        QCOMPARE(dialogs->notices().first().text,
                 "Your Outlook '" + OutlookSession::nameOf(kind) +
                     "' Folder could not be found.  Please check your response ... '" + path +
                     "' ... to be sure it is valid.  \r\n\r\nStart Outlook and verify its correct "
                     "location.  Also, consult the Kestrova Help file.");
    QCOMPARE(setting(OutlookSession::pathKeyOf(kind)), stored);
}

void FolderLocTest::templateChoices_data()
{
    QTest::addColumn<FolderKind>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("typeTemplate");
    QTest::addColumn<QString>("after");
    QTest::newRow("ticked with a file") << FolderKind::Inbox << "" << true << true << "<file>";
    QTest::newRow("unticked clears")
        << FolderKind::Tasks << "/old/Activity.oft" << false << false << "";
    QTest::newRow("ticked but empty keeps") << FolderKind::Calendar << "/old/Appointment.oft"
                                            << true << false << "/old/Appointment.oft";
}

void FolderLocTest::templateChoices()
{
    QFETCH(FolderKind, kind);
    QFETCH(QString, before);
    QFETCH(bool, ticked);
    QFETCH(bool, typeTemplate);
    QFETCH(QString, after);
    Connected c;
    QVERIFY(c.ok);
    // For FolderKind::Tasks this is "Tasks Template File", the key activationKeepsTheInput writes
    // directly.
    const QString key = OutlookSession::nameOf(kind) + " Template File";
    if (!before.isEmpty())
        WriteSetting("Kestrova", "Main", key, before);
    const QString file = c.fixture.dir.filePath("Offer.oft");
    // Creates an empty file so the typed template exists; the temporary QFile closes it at the end
    // of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    ScriptedDialogs::Install dialogs;
    frmFolderLoc dialog(kind, &c.session, false);
    dialog.show();
    child<QCheckBox>(dialog, "chkCustomFolder")->setChecked(ticked);
    child<QLineEdit>(dialog, "txtTemplate")->setText(typeTemplate ? file : QString());
    dialog.ok();
    QVERIFY(dialog.succeeded());
    // Ticked with a file stores its path. Unticked stores an empty string, not an absent key.
    // Ticked with an empty box keeps the old template.
    QCOMPARE(setting(key), after == "<file>" ? file : after);
}

// A ticked box naming a file that does not exist stops OK. The dialog stays open and unsucceeded,
// a notice explains why, and the template key is never written.
void FolderLocTest::missingTemplateKeepsDialogOpen()
{
    Connected c;
    QVERIFY(c.ok);
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    frmFolderLoc dialog(FolderKind::Inbox, &c.session, false);
    dialog.show();
    child<QCheckBox>(dialog, "chkCustomFolder")->setChecked(true);
    child<QLineEdit>(dialog, "txtTemplate")->setText("/nowhere/Missing.oft");
    dialog.ok();
    QVERIFY(!dialog.succeeded());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialogs->notices().first().text,
             QStringLiteral("The template file that you specified was not found."));
    QCOMPARE(setting("Inbox Template File"), QStringLiteral("<absent>"));
}

void FolderLocTest::overlongContactsPath()
{
    Connected c;
    QVERIFY(c.ok);
    ScriptedDialogs::Install dialogs;
    dialogs->expectMessageBox("OK");
    frmFolderLoc dialog(FolderKind::Contacts, &c.session, false);
    dialog.show();
    // The path is "Personal Folders/" plus 240 characters, 257 in all. For Contacts this brings up
    // a scripted message box instead of a notice, and ContactFolder keeps its default.
    typePath(dialog, "Personal Folders/" + QString(240, QLatin1Char('x')));
    dialog.ok();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialogs->messageBoxes().first().heading,
             QStringLiteral("Building the KT Contacts Database"));
    QCOMPARE(dialogs->messageBoxes().first().picture, QStringLiteral("Properties"));
    QCOMPARE(setting("ContactFolder"), QStringLiteral("Personal Folders/Contacts"));
}

// Cancel hides the dialog without success, and the typed Projects path never reaches the session,
// whose tasks folder stays the default one.
void FolderLocTest::cancelClearsTheMark()
{
    Connected c;
    QVERIFY(c.ok);
    frmFolderLoc dialog(FolderKind::Tasks, &c.session, false);
    dialog.show();
    typePath(dialog, "Personal Folders/Tasks/Projects");
    QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    QVERIFY(!dialog.succeeded());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(c.session.tasksFolder()->name(), QStringLiteral("Tasks"));
}

void FolderLocTest::activationKeepsTheInput_data()
{
    // Each row names what the person does between the first activation and the second; the empty
    // row does nothing.
    QTest::addColumn<QString>("edit");
    QTest::newRow("typed path") << "path";
    QTest::newRow("template from Browse") << "browse";
    QTest::newRow("box ticked") << "tick";
    QTest::newRow("nothing: the stored values are shown again") << "";
}

void FolderLocTest::activationKeepsTheInput()
{
    QFETCH(QString, edit);
    Connected c;
    QVERIFY(c.ok);
    const QString file = c.fixture.dir.filePath("Offer.oft");
    QFile(file).open(QIODevice::WriteOnly);
    ScriptedDialogs::Install dialogs;
    frmFolderLoc dialog(FolderKind::Tasks, &c.session, false);
    dialog.show();
    // The first activation, before any edit, is when the dialog takes the values to show.
    activate(dialog);
    auto* path = child<QLineEdit>(dialog, "txtFolderLoc");
    auto* templ = child<QLineEdit>(dialog, "txtTemplate");
    auto* custom = child<QCheckBox>(dialog, "chkCustomFolder");
    if (edit == "path") {
        typePath(dialog, "Personal Folders/Tasks/Projects");
    } else if (edit == "browse") {
        // The scripted file dialog returns file, so Browse fills txtTemplate without a real file
        // dialog.
        dialogs->expectOpenFileName(file);
        QTest::mouseClick(child<QPushButton>(dialog, "cmdBrowseOFT"), Qt::LeftButton);
        QCOMPARE(templ->text(), file);
    } else if (edit == "tick") {
        custom->setChecked(true);
    }
    // Meanwhile the stored values change (another copy of the program).
    WriteSetting("Kestrova", "Main", "TaskFolder", "Personal Folders/Elsewhere");
    WriteSetting("Kestrova", "Main", "Tasks Template File", "/stored/Task.oft");

    activate(dialog);
    // With no edit, the second activation reloads both boxes from the changed settings.
    if (edit.isEmpty()) {
        QCOMPARE(path->text(), QStringLiteral("Personal Folders/Elsewhere"));
        QCOMPARE(templ->text(), QStringLiteral("/stored/Task.oft"));
        return;
    }
    // Once anything has been edited, no box is reloaded. Even the untouched path box keeps its
    // first value, "Personal Folders/Tasks", rather than the stored "Elsewhere".
    QCOMPARE(path->text(), edit == "path" ? QStringLiteral("Personal Folders/Tasks/Projects")
                                          : QStringLiteral("Personal Folders/Tasks"));
    QCOMPARE(templ->text(), edit == "browse" ? file : QString());
    QVERIFY(custom->isChecked() == (edit == "tick"));
    if (edit == "tick")
        return;
    // The browse row ticks the box so that the browsed template is saved; the path row leaves it
    // unticked, so only the folder is checked.
    custom->setChecked(edit == "browse");
    dialog.ok();
    QVERIFY(dialog.succeeded());
    if (edit == "path")
        QCOMPARE(setting("TaskFolder"), QStringLiteral("Personal Folders/Tasks/Projects"));
    else
        QCOMPARE(setting("Tasks Template File"), file);
}

// Both paths resolve in the Connected store, so only the failing write can stop OK.
void FolderLocTest::failedWriteKeepsTheDialogOpen_data()
{
    QTest::addColumn<FolderKind>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("tasks") << FolderKind::Tasks << "Personal Folders/Tasks/Projects";
    QTest::newRow("contacts") << FolderKind::Contacts << "Personal Folders/Contacts";
}

void FolderLocTest::failedWriteKeepsTheDialogOpen()
{
    QFETCH(FolderKind, kind);
    QFETCH(QString, path);
    Connected c;
    QVERIFY(c.ok);
    ScriptedDialogs::Install dialogs;
    frmFolderLoc dialog(kind, &c.session, false);
    dialog.show();
    typePath(dialog, path);
    {
        // For the life of this block the settings cannot be written; leaving the block lets writes
        // succeed again.
        UnwritableSettings unwritable;
        dialogs->expectNotice(QMessageBox::Ok);
        dialog.ok();
        QVERIFY(!dialog.succeeded());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialogs->notices().size(), 1);
        // The notice text begins with the dialog's caption for the kind, e.g. "The Outlook Tasks
        // Folder Location could not be saved".
        QVERIFY2(dialogs->notices().first().text.startsWith("The " + frmFolderLoc::captionOf(kind) +
                                                            " could not be saved"),
                 qPrintable(dialogs->notices().first().text));
        activate(dialog); // the notice closed over the dialog
        // The reactivation after the notice must not reload the box from the settings, so the
        // typed path survives for the retry.
        QCOMPARE(child<QLineEdit>(dialog, "txtFolderLoc")->text(), path);
    }
    // Once the file can be written, OK again saves and closes.
    dialog.ok();
    QVERIFY(dialog.succeeded());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(setting(OutlookSession::pathKeyOf(kind)), path);
}

// KESTROVA_TEST_MAIN provides main for this test class; the .moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
KESTROVA_TEST_MAIN(FolderLocTest)
#include "FolderLocTest.moc"
