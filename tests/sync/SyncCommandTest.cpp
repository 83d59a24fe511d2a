// File > Synchronise on the whole program: a small script stands in for the
// sync tool, and what it prints, how it ends and what it writes into the
// store's folders is what the person sees afterwards.

#include "sync/SyncCommand.h"

#include "calendar/PlannerFixture.h"
#include "core/ScriptedDialogs.h"
#include "prefs/LMPrefs.h"
#include "support/TestMain.h"
#include "sync/SyncProgress.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Adds to the planner fixture a single contact and a temporary folder for test scripts run as the
// sync command.
struct SyncFixture : PlannerFixture
{
    QTemporaryDir tools;

    SyncFixture() { addContact("c1", "Able, Ann", "Acme"); }

    // A shell script in the test's folder, made executable; its path.
    QString script(const QString& name, const QByteArray& body)
    {
        // Returns an empty path if the file cannot be written; otherwise puts a /bin/sh first line
        // before the body and makes the file readable, writable and runnable by the owner only.
        const QString path = tools.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    static void setCommand(const QString& command)
    {
        // A failed write ends only this helper, not the calling test.
        QVERIFY(WriteSetting("Kestrova", "Main", "Sync Command", command));
    }
    // Looks the command object up by object name on the form; null when there is none.
    SyncCommand* sync() { return form().findChild<SyncCommand*>("SyncCommand"); }
    QAction* menuItem() { return action("mFileSync"); }

    // Chooses Synchronise and waits for the outcome box; false on a time-out.
    bool runToEnd()
    {
        // The spy is made before the trigger so a finish during trigger() is still counted;
        // otherwise it waits up to 20 seconds for the signal.
        QSignalSpy ended(sync(), &SyncCommand::finished);
        menuItem()->trigger();
        return ended.count() > 0 || ended.wait(20000);
    }
};

} // namespace

class SyncCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void outcomeIsTold_data();
    void outcomeIsTold();
    void notSetUpPointsAtHelp_data();
    void notSetUpPointsAtHelp();
    void settingIsNoShellLine();
    void panesShowWhatTheSyncBrought();
    void runningSyncRefusesASecondAndCancels_data();
    void runningSyncRefusesASecondAndCancels();
    void preferencesKeepTheCommand();
};

void SyncCommandTest::outcomeIsTold_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome"); // %1: the command
    QTest::addColumn<int>("icon");

    // Twenty numbered lines make the failure row's output longer than what the notice keeps.
    QByteArray many;
    for (int i = 1; i <= 20; ++i)
        many += "echo line " + QByteArray::number(i) + "\n";
    // Standard error shows among the output lines in the order written, and a last line with no
    // newline still shows.
    QTest::newRow("success") << QByteArray("echo Syncing contacts\necho 'error: one' >&2\n"
                                           "printf 'all done'\n")
                             << "Synchronisation finished.\n\nIts last lines of output:\n"
                                "Syncing contacts\nerror: one\nall done"
                             << int(QMessageBox::Information);
    // Only the end of a long output is shown: the summary and errors.
    QTest::newRow("failure, long output")
        << many + "exit 3\n"
        << "The sync command \"%1\" ended with exit code 3.\n\nIts last lines of output:\n"
           "line 9\nline 10\nline 11\nline 12\nline 13\nline 14\nline 15\nline 16\nline 17\n"
           "line 18\nline 19\nline 20"
        << int(QMessageBox::Warning);
    // Exit 0 with nothing printed still counts as finished, with a sentence in place of the lines.
    QTest::newRow("silent") << QByteArray("exit 0\n")
                            << "Synchronisation finished.\n\nThe sync command printed nothing."
                            << int(QMessageBox::Information);
    // The script kills its own shell, so there is no exit code, only an abnormal stop.
    QTest::newRow("killed by a signal")
        << QByteArray("echo going\nkill -KILL $$\n")
        << "The sync command \"%1\" stopped abnormally.\n\nIts last lines of output:\ngoing"
        << int(QMessageBox::Warning);
}

void SyncCommandTest::outcomeIsTold()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(int, icon);
    SyncFixture f;
    const QString command = f.script("sync-tool", body);
    f.setCommand(command);
    QVERIFY(f.start());
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    QVERIFY(f.menuItem()->isEnabled());
    QVERIFY(f.runToEnd());
    QCOMPARE(dialogs->notices().size(), 1);
    // arg is applied only to the rows whose text holds %1.
    QCOMPARE(dialogs->notices()[0].text, outcome.contains("%1") ? outcome.arg(command) : outcome);
    QCOMPARE(int(dialogs->notices()[0].icon), icon);
    QVERIFY(!f.sync()->isRunning());
    // Polls, since the progress window may still be going away after finished is emitted.
    QTRY_VERIFY(!f.form().findChild<SyncProgress*>());
}

void SyncCommandTest::notSetUpPointsAtHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("askHelp");

    // Blanks count as no command at all.
    QTest::newRow("none set") << "  "
                              << "No sync command is set." << false;
    // Only this row answers Help, which should open the local sync help page.
    QTest::newRow("not on the path, help asked")
        << "no-such-kestrova-sync sync"
        << "The sync program \"no-such-kestrova-sync\" could not be found." << true;
    QTest::newRow("missing path")
        << "/no/such/dir/vdirsyncer sync"
        << "The sync program \"/no/such/dir/vdirsyncer\" could not be found." << false;
    // A quote with no partner is reported with the whole setting quoted back.
    QTest::newRow("unpaired quote")
        << "\"/usr/bin/true sync"
        << "The sync command \"\"/usr/bin/true sync\" has a quote mark (\") without its partner."
        << false;
}

void SyncCommandTest::notSetUpPointsAtHelp()
{
    QFETCH(QString, command);
    QFETCH(QString, problem);
    QFETCH(bool, askHelp);
    SyncFixture f;
    f.setCommand(command);
    QVERIFY(f.start());
    QList<QUrl> opened;
    // Records the URL instead of opening it, and reports success.
    f.sync()->openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(askHelp ? QMessageBox::Help : QMessageBox::Ok);
    f.menuItem()->trigger();
    QCOMPARE(dialogs->notices().size(), 1);
    const auto& notice = dialogs->notices()[0];
    QCOMPARE(notice.text,
             problem +
                 "\n\nTo keep your contacts, tasks and calendar in step with a CardDAV or CalDAV "
                 "server, install a sync tool such as vdirsyncer and set it up for Kestrova's "
                 "Contacts, Tasks and Calendar folders.  Then give the command that runs it "
                 "(for example: vdirsyncer sync) in File > \"Set User Preferrences\", on the tab "
                 "\"Kestrova on this computer\".\n\nHelp shows each step.");
    // Help and Ok are offered on every row, with Ok as the default.
    QCOMPARE(notice.buttons, QMessageBox::Help | QMessageBox::Ok);
    QCOMPARE(notice.defaultButton, QMessageBox::Ok);
    // A command that cannot start leaves nothing running and no progress window.
    QVERIFY(!f.sync()->isRunning());
    QVERIFY(!f.form().findChild<SyncProgress*>());
    if (askHelp) {
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].isLocalFile());
        QVERIFY(opened[0].toLocalFile().endsWith("/help/sync.html"));
        QVERIFY(QFileInfo::exists(opened[0].toLocalFile()));
    } else {
        QVERIFY(opened.isEmpty());
    }
}

// The setting is split into words and run as they are: no second command,
// no variables, no redirection.
void SyncCommandTest::settingIsNoShellLine()
{
    SyncFixture f;
    const QString args = f.tools.filePath("args");
    const QString marker = f.tools.filePath("marker");
    // The script's file name holds a space, so the setting must quote it; the script writes each
    // argument it receives on its own line into the args file.
    const QString tool = f.script("sync tool", "for a in \"$@\"; do echo \"$a\"; done > \"" +
                                                   args.toUtf8() + "\"\n");
    f.setCommand(
        QString("\"%1\" \"two words\" ; touch %2 && echo $HOME > %2 | cat `id`").arg(tool, marker));
    QVERIFY(f.start());
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    QVERIFY(f.runToEnd());
    QCOMPARE(dialogs->notices()[0].text.section('\n', 0, 0),
             QStringLiteral("Synchronisation finished."));
    QFile written(args);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"two words", ";", "touch", marker, "&&", "echo", "$HOME", ">", marker,
                          "|", "cat", "`id`"}));
    // No shell ran the touch, so the marker file must not exist.
    QVERIFY(!QFile::exists(marker));
}

// What the tool wrote into the folders shows at once: a new contact in the
// list (the contacts cache made afresh), a new task and a new event.
void SyncCommandTest::panesShowWhatTheSyncBrought()
{
    SyncFixture f;
    // The server's copies, made in a store of their own.
    PlannerStore server;
    // The contact, task and event go into a second store, not the session's.
    auto contact = outlook::ContactItem::create(server.folder("Contacts"), "c2");
    contact->setFileAs("Zed, Zoe");
    contact->setFullName("Zoe Zed");
    contact->setCompanyName("Zenith");
    contact->save();
    server.addTask("Call the printer", PlannerFixture::today());
    server.addEvent("Board meeting", QDateTime(PlannerFixture::today(), QTime(14, 0)));
    const QString from = server.root() + "/Personal Folders/";
    const QString to = f.session.root + "/Personal Folders/";
    // Copies every file of the three kinds from the server store's folders into the session's,
    // exiting with 1 if a copy fails.
    const QString tool = f.script("sync-tool", "echo fetching\n"
                                               "for kind in Contacts Tasks Calendar; do\n"
                                               "  cp \"$1/$kind\"/* \"$2/$kind\"/ || exit 1\n"
                                               "done\n");
    f.setCommand(QString("%1 \"%2\" \"%3\"").arg(tool, from, to));
    QVERIFY(f.start());
    // Before syncing, the task is absent and the only contact is the fixture's own.
    QCOMPARE(f.subjects(f.taskList()).filter("Call the printer").size(), 0);
    QCOMPARE(f.contList()->count(), 1);

    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    QVERIFY(f.runToEnd());
    QCOMPARE(dialogs->notices()[0].text,
             QStringLiteral("Synchronisation finished.\n\nIts last lines of output:\nfetching"));
    QStringList names;
    for (int i = 0; i < f.contList()->count(); ++i)
        names << f.contList()->item(i)->text();
    // Both contacts show in this order, so the list was read afresh from the folder.
    QCOMPARE(names, (QStringList{"Able, Ann", "Zed, Zoe"}));
    // On failure the message lists the pane's lines joined by bars.
    QVERIFY2(f.subjects(f.taskList()).contains("Call the printer"),
             qPrintable(f.lines(f.taskList()).join('|')));
    QVERIFY2(f.subjects(f.calList()).contains("Board meeting"),
             qPrintable(f.lines(f.calList()).join('|')));
}

void SyncCommandTest::runningSyncRefusesASecondAndCancels_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("body");
    // exec replaces the shell with sleep, so the process to be stopped is sleep itself.
    const QByteArray plain = "echo started\nexec sleep 60\n";
    QTest::newRow("Cancel") << "button" << plain;
    QTest::newRow("Esc") << "escape" << plain;
    QTest::newRow("close box") << "close" << plain;
    // A tool that ignores the polite request is ended all the same.
    QTest::newRow("stubborn tool") << "button"
                                   << QByteArray("trap '' TERM\necho started\n"
                                                 "while :; do sleep 0.1; done\n");
}

void SyncCommandTest::runningSyncRefusesASecondAndCancels()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, body);
    SyncFixture f;
    f.setCommand(f.script("sync-tool", body));
    QVERIFY(f.start());
    // Shortens the grace time after the polite request to 300 milliseconds, keeping the stubborn
    // row quick.
    f.sync()->stopGraceMs = 300;
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok); // the second Synchronise
    dialogs->expectNotice(QMessageBox::Ok); // the outcome
    QSignalSpy ended(f.sync(), &SyncCommand::finished);

    // Times the whole run so a cancel that waits too long fails the check below.
    QElapsedTimer clock;
    clock.start();
    f.menuItem()->trigger();
    // The window goes on working while the tool runs, and shows its output.
    QVERIFY(f.sync()->isRunning());
    SyncProgress* progress = f.sync()->progressWindow();
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisible());
    auto* output = progress->findChild<QPlainTextEdit*>("txtSyncOutput");
    QTRY_COMPARE(output->toPlainText(), QStringLiteral("started\n"));

    // A second start while one runs is refused with a notice and leaves the first one running.
    f.sync()->synchronise();
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices()[0].text,
             QStringLiteral("A synchronisation is already running.  Please wait for it to end, "
                            "or cancel it in its window."));
    QVERIFY(f.sync()->isRunning());

    if (how == "button")
        QTest::mouseClick(progress->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(progress, Qt::Key_Escape);
    else
        progress->close();
    QVERIFY(ended.count() > 0 || ended.wait(10000));
    // From start to cancelled end must take under 20 seconds, well short of the script's 60-second
    // sleep.
    QVERIFY(clock.elapsed() < 20000);
    QCOMPARE(dialogs->notices().size(), 2);
    QCOMPARE(dialogs->notices()[1].text,
             QStringLiteral("Synchronisation was cancelled before it finished.\n\n"
                            "Its last lines of output:\nstarted"));
    QCOMPARE(dialogs->notices()[1].icon, QMessageBox::Warning);
    QVERIFY(!f.sync()->isRunning());
    QTRY_VERIFY(!f.form().findChild<SyncProgress*>());
}

void SyncCommandTest::preferencesKeepTheCommand()
{
    // Gives the preferences dialog settings of its own; the root folder is made here because the
    // fixture does not make it.
    SessionFixture session;
    QVERIFY(QDir().mkpath(session.root));
    ScriptedDialogs::Install dialogs;
    {
        LMPrefs dialog(nullptr);
        auto* box = dialog.findChild<QLineEdit*>("txtSyncCommand");
        QVERIFY(box);
        // With no setting stored, the box shows vdirsyncer sync.
        QCOMPARE(box->text(), QStringLiteral("vdirsyncer sync"));
        dialog.show();
        box->setText("vdirsyncer -c \"/home/me/sync config\" sync");
        dialog.findChild<QPushButton*>("ApplyButton")->click();
        // Apply writes the text exactly as typed, quotes included.
        QCOMPARE(ReadSetting("Kestrova", "Main", "Sync Command", "<absent>"),
                 QStringLiteral("vdirsyncer -c \"/home/me/sync config\" sync"));
    }
    // An unpaired quote is refused before anything is written.
    dialogs->expectNotice(QMessageBox::Ok);
    LMPrefs dialog(nullptr);
    dialog.show();
    dialog.findChild<QLineEdit*>("txtSyncCommand")->setText("\"vdirsyncer sync");
    dialog.findChild<QPushButton*>("ApplyButton")->click();
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices()[0].text,
             QStringLiteral("The sync command has a quote mark (\") without its partner.  Please "
                            "pair the quotes around each part that holds spaces."));
    // The refused dialog stays open and the earlier command is kept.
    QVERIFY(dialog.isVisible());
    QCOMPARE(ReadSetting("Kestrova", "Main", "Sync Command", "<absent>"),
             QStringLiteral("vdirsyncer -c \"/home/me/sync config\" sync"));
    // Emptied, it stays empty: Synchronise then tells how to set one up.
    dialog.findChild<QLineEdit*>("txtSyncCommand")->clear();
    dialog.findChild<QPushButton*>("ApplyButton")->click();
    // An emptied box writes an empty setting rather than bringing back the default, so the read
    // does not return the absent marker.
    QCOMPARE(ReadSetting("Kestrova", "Main", "Sync Command", "<absent>"), QString());
}

KESTROVA_TEST_MAIN(SyncCommandTest)
#include "SyncCommandTest.moc"
