/*
 * Drives the whole program start-up against a scratch session. It covers folder questions answered
 * on first start and remembered afterwards, and start-up ending when a saved folder path resolves
 * to nothing. It also checks that the dial buttons hand tel links to a replaced opener, and that
 * tasks written by a second store appear in the open window. Each test builds a SessionFixture
 * first, installs scripted dialog answers, then constructs and starts a Program.
 * FolderDialogAnswerer is created before start() so its timer is already polling when the first
 * modal folder dialog opens.
 */
#include "app/Program.h"

#include "core/AppPaths.h"
#include "core/ScriptedDialogs.h"
#include "frame/MainForm.h"
#include "platform/desktop/Dialling.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/TaskItem.h"
#include "prefs/frmFolderLoc.h"
#include "session/OutlookSession.h"
#include "session/SessionFixture.h"
#include "support/TestMain.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

// Answers every folder location dialog that comes up with OK, as a person
// accepting the proposed folders would.
class FolderDialogAnswerer : public QObject
{
public:
    FolderDialogAnswerer()
    {
        // A modal dialog blocks the code that opened it, so only events delivered inside the
        // dialog's own loop, such as this 20 ms timer, can answer it.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<frmFolderLoc*>(QApplication::activeModalWidget());
            // m_last keeps a dialog that is still showing while its OK click is processed from
            // being answered and counted twice; being a QPointer, a destroyed dialog reads as null
            // rather than dangling.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            // Kinds are recorded in the order asked, one per distinct dialog, which the first test
            // compares against the five folder kinds.
            kinds << dialog->kind();
            dialog->findChild<QPushButton*>("cmdOK")->click();
        });
        m_timer.start();
    }
    QStringList kinds;

private:
    QTimer m_timer;
    QPointer<frmFolderLoc> m_last;
};

class ProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartProposesTheDefaultFolders();
    void unresolvablePathEndsStartUp();
    void dialButtonsDialTheirBox();
    void tasksSavedElsewhereShowAtOnce();
};

void ProgramTest::firstStartProposesTheDefaultFolders()
{
    SessionFixture fixture;
    ScriptedDialogs::Install dialogs;
    // The welcome closed with Esc leaves the folder questions as they were.
    dialogs->expectChoice(ScriptedDialogs::PressEscape);
    // Created before the Program so the timer is already running when start() opens the first
    // folder dialog.
    FolderDialogAnswerer answerer;
    Program program;
    QVERIFY(program.start());
    // Accepting each proposal stores its path, such as Personal Folders/Contacts, under the Main
    // section, which is then read back below.
    QCOMPARE(answerer.kinds, (QStringList{"Contacts", "Tasks", "Calendar", "Inbox", "Journal"}));
    QCOMPARE(ReadSetting("Kestrova", "Main", "ContactFolder", ""),
             QStringLiteral("Personal Folders/Contacts"));
    QCOMPARE(ReadSetting("Kestrova", "Main", "JournalFolder", ""),
             QStringLiteral("Personal Folders/Journal"));
    QVERIFY(program.session().journalFolder());
    MainForm& form = program.mainForm();
    QVERIFY(form.isVisible());
    QCOMPARE(form.findChild<QGroupBox*>("TasksFrame")->toolTip(),
             QStringLiteral("Tasks Folder Location: Personal Folders/Tasks"));
    QCOMPARE(form.findChild<QGroupBox*>("ContactsFrame")->toolTip(),
             QStringLiteral("Contacts Folder Location: Personal Folders/Contacts"));
    // The second start asks nothing.
    form.close();
    // A fresh answerer; its empty list proves the saved folder settings were read back and no
    // dialog appeared on the second start.
    FolderDialogAnswerer second;
    Program again;
    QVERIFY(again.start());
    QVERIFY(second.kinds.isEmpty());
    QVERIFY(again.session().contactsFolder());
}

void ProgramTest::unresolvablePathEndsStartUp()
{
    SessionFixture fixture;
    // Points the saved folder at a path the default store does not hold, so resolving it fails
    // during start().
    SessionFixture::writePaths("Personal Folders/Clients");
    ScriptedDialogs::Install dialogs;
    // Two notices are answered in turn, the first with No and the second with Ok; with those
    // answers start() returns false and the main form is never shown.
    dialogs->expectNotice(QMessageBox::No);
    dialogs->expectNotice(QMessageBox::Ok);
    Program program;
    QVERIFY(!program.start());
    QVERIFY(!program.mainForm().isVisible());
    QCOMPARE(dialogs->notices().size(), 2);
}

void ProgramTest::dialButtonsDialTheirBox()
{
    SessionFixture fixture;
    SessionFixture::writePaths();
    {
        // The scope ends this store before Program opens the same root, after the contact has been
        // saved.
        outlook::PimStore pim(fixture.root);
        pim.ensureDefaultStore();
        auto contact = pim.folders("Personal Folders")->folders("Contacts")->createContact();
        contact->setFullName("Ada Lovelace");
        contact->setTelephone("HomeTelephoneNumber", "555-0101");
        contact->setTelephone("BusinessTelephoneNumber", "555-0102");
        contact->save();
    }
    // Earlier tests of this program left a contacts cache of another store.
    QDir data(AppPaths::dataFolder());
    // Every matching cache file is deleted, and each removal must succeed, so the contacts list is
    // built from the store written above.
    for (const QString& cache : data.entryList({"*KT.isd"}, QDir::Files))
        QVERIFY(data.remove(cache));
    QList<QUrl> dialled;
    // Each URL handed to the opener is appended to dialled in click order; returning true reports
    // the open as having succeeded.
    Dialling::setOpener([&](const QUrl& url) {
        dialled << url;
        return true;
    });
    // The probe answers Present for every query, whatever string it is given.
    Dialling::setHandlerProbe([](const QString&) { return Dialling::Handler::Present; });
    ScriptedDialogs::Install dialogs;
    Program program;
    QVERIFY(program.start());
    MainForm& form = program.mainForm();
    form.activateWindow();
    // The focus check at the end needs the window to be really active, not just asked to be.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // QTRY retries while processing events, so the list and phone boxes may fill after start()
    // returns.
    QTRY_VERIFY(form.findChild<QListWidget*>("ContList")->count() == 1);
    QTRY_COMPARE(form.findChild<QLineEdit*>("HomePhone")->text(), QStringLiteral("555-0101"));
    // Button 2 dials the first phone box (home), button 0 the business phone.
    QTest::mouseClick(form.findChild<QWidget*>("cmdDial2"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QWidget*>("cmdDial0"), Qt::LeftButton);
    // Dashes are dropped, so the home number 555-0101 becomes tel:5550101, and the home link comes
    // first because its button was clicked first.
    QCOMPARE(dialled, (QList<QUrl>{QUrl("tel:5550101"), QUrl("tel:5550102")}));
    // After dialling, focus is back on the contact list.
    QVERIFY(form.findChild<QWidget*>("ContList")->hasFocus());
    // Both hooks are reset to empty functions, because the opener captures the local dialled by
    // reference and would otherwise outlive it.
    Dialling::setOpener({});
    Dialling::setHandlerProbe({});
}

// A task another program (or the command-line tool) writes while the window
// is open shows in the task pane within a second, without a refresh.
void ProgramTest::tasksSavedElsewhereShowAtOnce()
{
    SessionFixture fixture;
    SessionFixture::writePaths();
    QDir data(AppPaths::dataFolder());
    for (const QString& cache : data.entryList({"*KT.isd"}, QDir::Files))
        QVERIFY(data.remove(cache));
    ScriptedDialogs::Install dialogs;
    Program program;
    QVERIFY(program.start());
    QListWidget* tasks = program.mainForm().controls().taskEntryList;
    // A row may carry more than the subject, so a substring test is used.
    const auto shows = [tasks](const QString& subject) {
        for (int i = 0; i < tasks->count(); ++i)
            if (tasks->item(i)->text().contains(subject))
                return true;
        return false;
    };
    // Checked first so the later pass proves the row arrived while the window was open.
    QVERIFY(!shows("Call the printer about toner"));
    {
        // A second PimStore on the same root plays the other program, and the scope closes it
        // after saving.
        outlook::PimStore elsewhere(fixture.root);
        auto task =
            std::dynamic_pointer_cast<outlook::TaskItem>(elsewhere.folders("Personal Folders")
                                                             ->folders("Tasks")
                                                             ->createItem(outlook::ItemKind::Task));
        QVERIFY(task);
        task->setSubject("Call the printer about toner");
        task->setDueDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
        task->save();
    }
    // Polls for up to 1500 ms; nothing here asks the window to refresh, so it must notice the new
    // file itself.
    QTRY_VERIFY_WITH_TIMEOUT(shows("Call the printer about toner"), 1500);
}

KESTROVA_TEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
