/*
 * Tests the item windows for contacts, tasks, appointments, journal entries and mail, opening each
 * through ItemWindow::display on a file written into a WindowsFixture store. Edits are typed into
 * the window's named child widgets, saved, and checked against a fresh parse of the file from
 * reread, including that properties the program does not know survive. Questions about closing,
 * deleting, failed saves and outside changes are answered by ScriptedDialogs, whose answer must be
 * queued before the action that asks. Time-dependent cases pin Clock, and cleanup resets it after
 * each test. MailTo::url encoding is tested directly, and Send is caught through a
 * QDesktopServices mailto handler.
 */
#include "WindowsFixture.h"
#include "core/Clock.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ContactWindow.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/MailTo.h"
#include "platform/outlook/windows/MailWindow.h"
#include "platform/outlook/windows/TaskWindow.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrlQuery>

namespace {

// Has a vendor X- property that every save must keep. Its date-only due value is what the window
// must show at first, and priority 5 must show as Normal.
const QByteArray taskFile = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                            "BEGIN:VTODO\r\nUID:task-1\r\nDTSTAMP:20260101T000000Z\r\n"
                            "SUMMARY:Send the proposal\r\nDESCRIPTION:Pricing on page 3\r\n"
                            "DUE;VALUE=DATE:20261215\r\nPRIORITY:5\r\nSTATUS:NEEDS-ACTION\r\n"
                            "X-OTHER-PROGRAM:kept\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";

// A one-hour event from 15:00Z that the window is expected to show as 10:00 to 11:00 local time.
const QByteArray eventFile = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:event-1\r\nDTSTAMP:20260101T000000Z\r\n"
                             "SUMMARY:Dentist\r\nLOCATION:Main Street\r\n"
                             "DTSTART:20261210T150000Z\r\nDTEND:20261210T160000Z\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";

const QByteArray journalFile = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                               "BEGIN:VJOURNAL\r\nUID:journal-1\r\nDTSTAMP:20260101T000000Z\r\n"
                               "SUMMARY:Phone call\r\nDESCRIPTION:Talked about the lease\r\n"
                               "DTSTART:20261201T140000Z\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";

// Its Date at -0500 is expected to show as 9:30 local time in the Received field.
const QByteArray receivedMail = "From: \"Ann Example\" <ann@example.com>\r\n"
                                "To: me@example.org\r\nSubject: Minutes\r\n"
                                "Date: Tue, 08 Dec 2026 09:30:00 -0500\r\n"
                                "Message-ID: <minutes-1@example.com>\r\nMIME-Version: 1.0\r\n"
                                "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                                "The minutes are attached.\r\n";

// Every property the contact window shows.
QStringList contactProperties()
{
    // Includes the mailing address, which the contact window keeps equal to the home address.
    QStringList names{QStringLiteral("FullName"),
                      QStringLiteral("FileAs"),
                      QStringLiteral("JobTitle"),
                      QStringLiteral("CompanyName"),
                      QStringLiteral("Email1Address"),
                      QStringLiteral("Email2Address"),
                      QStringLiteral("Email3Address"),
                      QStringLiteral("WebPage"),
                      QStringLiteral("BusinessAddress"),
                      QStringLiteral("HomeAddress"),
                      QStringLiteral("OtherAddress"),
                      QStringLiteral("MailingAddress"),
                      QStringLiteral("Body")};
    // The telephone properties come from ContactItem itself, so a phone type added there is tested
    // here too.
    return names + outlook::ContactItem::telephoneProperties();
}

QString textOf(QWidget* w)
{
    // Any other widget yields a fixed marker text, so a wrong editor type fails the comparison
    // instead of matching an empty property.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    return QStringLiteral("<not a text field>");
}

// As a person would: select what is there and type over it.
void typeInto(QWidget* w, const QString& text)
{
    // Selects the existing text first so typed keys replace it, as a user would. keyClicks with
    // empty text types nothing, so clearing presses Delete on the selection instead.
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        // insertPlainText replaces the selection, so an empty text clears the field.
        plain->selectAll();
        plain->insertPlainText(text);
    }
}

template <typename T> T* child(QWidget* w, const char* name)
{
    // Looks the child up by object name. It returns null when the name is missing and logs that
    // name, so a later crash on the null pointer can be traced to it.
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no child" << name;
    return found;
}

} // namespace

class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    // setUrlHandler calls this slot by its name, so the signature must stay as it is. Every URL
    // handed over is recorded, which lets the test count them.
    void handle(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

class ItemWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installWindowsPresenter(); }
    // Runs after each test, so a time pinned by one test never leaks into the next.
    void cleanup() { Clock::reset(); }

    // Every editor is wired to its own property.
    void contactWindowShowsEveryProperty()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        const auto contact =
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"));
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(contact));
        QVERIFY(w);
        QSet<QString> seen;
        // Each property must be non-empty in the rich contact, so an editor wired to the wrong
        // property shows a different text and fails.
        for (const QString& property : contactProperties()) {
            QWidget* field = w->findChild<QWidget*>(property);
            QVERIFY2(field, qPrintable(property));
            QVERIFY2(!contact->property(property).isEmpty(), qPrintable(property));
            QCOMPARE(textOf(field), contact->property(property));
            seen.insert(textOf(field));
        }
        // No two editors show the same property (the mailing address is the home one).
        QCOMPARE(seen.size(), contactProperties().size() - 1);
        QVERIFY(!w->isModified());
        // "[*]" is where Qt draws the modified marker in the window title.
        QCOMPARE(w->windowTitle(), QStringLiteral("Lindqvist Consulting - Contact[*]"));
    }

    void contactEditsReachTheFile_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        // Rows cover phone punctuation, clearing a field, a multi-line address, an ampersand,
        // non-ASCII text, and semicolons and commas that vCard text must escape.
        QTest::newRow("business phone") << "BusinessTelephoneNumber"
                                        << "+1 (207) 555-0199";
        QTest::newRow("TTY/TDD phone") << "TTYTDDTelephoneNumber"
                                       << "555-0000 ext. 7";
        QTest::newRow("mobile cleared") << "MobileTelephoneNumber"
                                        << "";
        QTest::newRow("home address") << "HomeAddress"
                                      << "9 Birch Road\nYarmouth, ME 04096";
        QTest::newRow("file as") << "FileAs"
                                 << "Maren at Harbor & Finch";
        QTest::newRow("second e-mail") << "Email2Address"
                                       << "maren@new.example";
        QTest::newRow("company") << "CompanyName" << QString::fromUtf8("Fjord Ærø, Inc.");
        QTest::newRow("notes") << "Body"
                               << "First line\nSecond; with, punctuation";
    }
    // What is typed is what another program reads from the file, and
    // nothing else of the card changes.
    void contactEditsReachTheFile()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        const auto contact =
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"));
        // Snapshots every shown property so the test can prove that only the edited one changed.
        QHash<QString, QString> before;
        for (const QString& p : contactProperties())
            before.insert(p, contact->property(p));

        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(contact));
        typeInto(w->field(property), value);
        QVERIFY(w->isModified());
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());
        QCOMPARE(textOf(w->field(property)), value);

        // reread parses the file from disk again instead of reusing the window's item.
        const auto fresh = f.reread(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"));
        QVERIFY(fresh.as<outlook::ContactItem>());
        QCOMPARE(fresh.as<outlook::ContactItem>()->property(property), value);
        for (const QString& p : contactProperties()) {
            // The home address is the marked one: the mailing address follows it.
            if (p == property ||
                (property == QLatin1String("HomeAddress") && p == QLatin1String("MailingAddress")))
                continue;
            QCOMPARE(fresh.as<outlook::ContactItem>()->property(p), before.value(p));
        }
        // The unknown property and its parameter must come back exactly as written.
        QVERIFY(WindowsFixture::read(fresh.item->filePath())
                    .contains("X-SOMETHING-ELSE;X-PARAM=kept:stays as it is"));
    }

    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("subjectInFile");
        // Each row gives whether to edit, the scripted answer (empty means no question is
        // expected), whether the window closes, and the subject left in the file.
        QTest::newRow("unchanged: no question") << false << "" << true << "Send the proposal";
        QTest::newRow("Yes saves") << true << "Yes" << true << "Send the revised proposal";
        QTest::newRow("No discards") << true << "No" << true << "Send the proposal";
        QTest::newRow("Cancel stays") << true << "Cancel" << false << "Send the proposal";
        QTest::newRow("Esc in the question stays")
            << true << ScriptedDialogs::PressEscape << false << "Send the proposal";
        QTest::newRow("its close box stays")
            << true << ScriptedDialogs::CloseWindow << false << "Send the proposal";
    }
    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(bool, edit);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(QString, subjectInFile);
        WindowsFixture f;
        f.write(QStringLiteral("Tasks"), QStringLiteral("task.ics"), taskFile);
        QPointer<ItemWindow> w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("task.ics")));
        // The window must be active so the Escape key reaches it.
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (edit)
            typeInto(child<QLineEdit>(w, "Subject"), QStringLiteral("Send the revised proposal"));
        if (!answer.isEmpty())
            f.dialogs->expectMessageBox(answer);
        // Escape closes the item window, which asks about unsaved changes only when something was
        // edited.
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(f.dialogs->messageBoxes().size(), answer.isEmpty() ? 0 : 1);
        if (closed) {
            // The window is destroyed later, so QTRY keeps processing events until the QPointer
            // clears.
            QTRY_VERIFY(w.isNull());
        } else {
            QVERIFY(w->isVisible());
            QVERIFY(w->isModified());
            QCOMPARE(child<QLineEdit>(w, "Subject")->text(),
                     QStringLiteral("Send the revised proposal"));
        }
        QCOMPARE(f.reread(QStringLiteral("Tasks"), QStringLiteral("task.ics")).item->subject(),
                 subjectInFile);
    }

    // The store refusing a save loses nothing: the message is shown, the
    // window stays with what was typed, and a later Save succeeds.
    void failedSaveKeepsTheWindow()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"))));
        typeInto(w->field(QStringLiteral("CompanyName")), QStringLiteral("Typed Before Failure"));
        const QString folder = f.folderPath(QStringLiteral("Contacts"));
        // Removing the folder makes the next save fail.
        QVERIFY(QDir(folder).removeRecursively());

        // The failure is reported in a message box, answered here with OK.
        f.dialogs->expectMessageBox(QStringLiteral("OK"));
        w->saveAction()->trigger();
        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        QVERIFY(f.dialogs->messageBoxes().first().message.contains(
            QLatin1String("could not be saved")));
        QVERIFY(w->isVisible());
        QVERIFY(w->isModified());
        QCOMPARE(textOf(w->field(QStringLiteral("CompanyName"))),
                 QStringLiteral("Typed Before Failure"));

        // The file went with its folder: saving again asks before bringing it back.
        QVERIFY(QDir().mkpath(folder));
        f.dialogs->expectChoice(QStringLiteral("Keep Mine"));
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());
        QCOMPARE(f.reread(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"))
                     .as<outlook::ContactItem>()
                     ->companyName(),
                 QStringLiteral("Typed Before Failure"));
    }

    void deleteAsksFirst()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Tasks"), QStringLiteral("task.ics"), taskFile);
        // The file path is used to check that the file survives until Yes is given.
        const QString path = f.folderPath(QStringLiteral("Tasks")) + QStringLiteral("/task.ics");
        QPointer<ItemWindow> w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("task.ics")));
        typeInto(child<QLineEdit>(w, "Subject"), QStringLiteral("Changed, then deleted"));

        // Nothing but Yes deletes: not No, not Esc, not the close box.
        for (const QString& answer :
             {QStringLiteral("No"), ScriptedDialogs::PressEscape, ScriptedDialogs::CloseWindow}) {
            f.dialogs->expectMessageBox(answer);
            w->deleteAction()->trigger();
            QVERIFY2(QFile::exists(path), qPrintable(answer));
            QVERIFY(w->isVisible());
        }

        // Deleting a changed item does not ask about saving the change.
        f.dialogs->expectMessageBox(QStringLiteral("Yes"));
        w->deleteAction()->trigger();
        // Three refusals plus the Yes make four boxes; none of them asks about saving the typed
        // change.
        QCOMPARE(f.dialogs->messageBoxes().size(), 4);
        QVERIFY(
            f.dialogs->messageBoxes().last().message.contains(QLatin1String("Send the proposal")));
        QVERIFY(!QFile::exists(path));
        QTRY_VERIFY(w.isNull());
    }

    void taskWindowRoundTrip_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("importance");
        QTest::addColumn<QDate>("due"); // null: none
        QTest::newRow("waiting, high, new date") << 3 << 2 << QDate(2026, 12, 24);
        QTest::newRow("deferred, low, no date") << 4 << 0 << QDate();
        QTest::newRow("in progress, normal, same date") << 1 << 1 << QDate(2026, 12, 15);
    }
    void taskWindowRoundTrip()
    {
        QFETCH(int, status);
        QFETCH(int, importance);
        QFETCH(QDate, due);
        WindowsFixture f;
        f.write(QStringLiteral("Tasks"), QStringLiteral("task.ics"), taskFile);
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("task.ics")));
        QCOMPARE(child<QDateEdit>(w, "DueDate")->date(), QDate(2026, 12, 15));
        QVERIFY(!child<QCheckBox>(w, "NoDueDate")->isChecked());
        QCOMPARE(child<QComboBox>(w, "Importance")->currentText(), QStringLiteral("Normal"));

        child<QComboBox>(w, "Status")->setCurrentIndex(status);
        child<QComboBox>(w, "Importance")->setCurrentIndex(importance);
        child<QCheckBox>(w, "NoDueDate")->setChecked(!due.isValid());
        if (due.isValid())
            child<QDateEdit>(w, "DueDate")->setDate(due);
        typeInto(child<QPlainTextEdit>(w, "Body"), QStringLiteral("Pricing on page 4"));
        w->saveAction()->trigger();

        const auto fresh = f.reread(QStringLiteral("Tasks"), QStringLiteral("task.ics"));
        const auto* task = fresh.as<outlook::TaskItem>();
        QVERIFY(task);
        QCOMPARE(task->status(), status);
        QCOMPARE(task->importance(), importance);
        // With no due date, the item reports the noDate value instead.
        QCOMPARE(task->dueDate().date(), due.isValid() ? due : outlook::TaskItem::noDate().date());
        QCOMPARE(task->body(), QStringLiteral("Pricing on page 4"));
        // The subject was never touched, so it must still match the original file.
        QCOMPARE(task->subject(), QStringLiteral("Send the proposal"));
        QVERIFY(WindowsFixture::read(task->filePath()).contains("X-OTHER-PROGRAM:kept"));
    }

    // Another program (a sync tool) changed the task while its window was
    // open: whatever the person chooses, neither version is lost unasked.
    void saveAfterAnotherProgramsChange_data()
    {
        // Each row gives the choice made, the body expected in the file and in the window
        // afterwards, and whether a second file was written.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("inFile");   // the task's body in its file afterwards
        QTest::addColumn<QString>("inWindow"); // the body the window shows afterwards
        QTest::addColumn<bool>("copyMade");
        QTest::newRow("Esc saves nothing") << ScriptedDialogs::PressEscape << "Theirs"
                                           << "Mine" << false;
        QTest::newRow("cancel") << "Cancel"
                                << "Theirs"
                                << "Mine" << false;
        QTest::newRow("reload") << "Reload"
                                << "Theirs"
                                << "Theirs" << false;
        QTest::newRow("keep mine") << "Keep Mine"
                                   << "Mine"
                                   << "Mine" << false;
        QTest::newRow("save as copy") << "Save as Copy"
                                      << "Theirs"
                                      << "Mine" << true;
    }
    void saveAfterAnotherProgramsChange()
    {
        QFETCH(QString, choice);
        QFETCH(QString, inFile);
        QFETCH(QString, inWindow);
        QFETCH(bool, copyMade);
        WindowsFixture f;
        f.write(QStringLiteral("Tasks"), QStringLiteral("task.ics"), taskFile);
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("task.ics")));
        // Written after the window opened, so the window's item no longer matches the file.
        QByteArray theirs = taskFile;
        theirs.replace("DESCRIPTION:Pricing on page 3", "DESCRIPTION:Theirs");
        f.write(QStringLiteral("Tasks"), QStringLiteral("task.ics"), theirs);

        typeInto(child<QPlainTextEdit>(w, "Body"), QStringLiteral("Mine"));
        f.dialogs->expectChoice(choice);
        w->saveAction()->trigger();
        QCOMPARE(f.dialogs->choices().size(), 1);
        QVERIFY(f.dialogs->choices().first().text.contains(QLatin1String("Send the proposal")));

        const auto fresh = f.reread(QStringLiteral("Tasks"), QStringLiteral("task.ics"));
        QCOMPARE(fresh.as<outlook::TaskItem>()->body(), inFile);
        QCOMPARE(child<QPlainTextEdit>(w, "Body")->toPlainText(), inWindow);
        // The window stays modified only when it still shows Mine and Mine was written nowhere:
        // the Escape and Cancel rows. Reload shows Theirs, Keep Mine writes it, and the copy row
        // saves it to a new file.
        QCOMPARE(w->isModified(),
                 inWindow == QLatin1String("Mine") && !copyMade && inFile != QLatin1String("Mine"));
        const QStringList files = QDir(f.folderPath(QStringLiteral("Tasks")))
                                      .entryList({QStringLiteral("*.ics")}, QDir::Files);
        // Save as Copy adds a second .ics file, and the window then points at the copy.
        QCOMPARE(files.size(), copyMade ? 2 : 1);
        if (copyMade)
            QVERIFY(w->currentItem()->filePath() != fresh.item->filePath());
    }

    void markCompleteSavesWithTheClocksTime()
    {
        WindowsFixture f;
        // Pinned in UTC so the expected COMPLETED stamp can be written exactly.
        Clock::setNow(QDateTime(QDate(2026, 12, 11), QTime(16, 45), Qt::UTC));
        f.write(QStringLiteral("Tasks"), QStringLiteral("task.ics"), taskFile);
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("task.ics")));
        QAction* mark = child<QAction>(w, "MarkComplete");
        // Marking complete saves at once, so the window is not left modified, and the action
        // disables itself.
        mark->trigger();
        QVERIFY(!w->isModified());
        QVERIFY(!mark->isEnabled());
        QCOMPARE(child<QComboBox>(w, "Status")->currentText(), QStringLiteral("Complete"));
        const auto fresh = f.reread(QStringLiteral("Tasks"), QStringLiteral("task.ics"));
        QCOMPARE(fresh.as<outlook::TaskItem>()->status(), 2);
        QVERIFY(
            WindowsFixture::read(fresh.item->filePath()).contains("COMPLETED:20261211T164500Z"));
    }

    void appointmentWindowRoundTrip()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), eventFile);
        ItemWindow* w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        // The 15:00Z start is expected to show as 10:00 local time.
        auto* start = child<QDateTimeEdit>(w, "Start");
        auto* end = child<QDateTimeEdit>(w, "End");
        QCOMPARE(start->dateTime(), QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
        QCOMPARE(end->dateTime(), QDateTime(QDate(2026, 12, 10), QTime(11, 0)));

        // Moving the start keeps the length.
        start->setDateTime(QDateTime(QDate(2026, 12, 11), QTime(14, 30)));
        QCOMPARE(end->dateTime(), QDateTime(QDate(2026, 12, 11), QTime(15, 30)));
        typeInto(child<QLineEdit>(w, "Location"), QStringLiteral("Oak Avenue 5"));

        // An end before the start is refused, and nothing is written.
        const QByteArray before = WindowsFixture::read(f.folderPath(QStringLiteral("Calendar")) +
                                                       QStringLiteral("/event.ics"));
        // An end before the start must be refused with a message; the window stays modified and
        // the file is unchanged byte for byte.
        end->setDateTime(QDateTime(QDate(2026, 12, 11), QTime(13, 0)));
        f.dialogs->expectMessageBox(QStringLiteral("OK"));
        w->saveAction()->trigger();
        QVERIFY(w->isModified());
        QCOMPARE(WindowsFixture::read(f.folderPath(QStringLiteral("Calendar")) +
                                      QStringLiteral("/event.ics")),
                 before);

        end->setDateTime(QDateTime(QDate(2026, 12, 11), QTime(16, 0)));
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());
        const auto fresh = f.reread(QStringLiteral("Calendar"), QStringLiteral("event.ics"));
        const auto* event = fresh.as<outlook::AppointmentItem>();
        QCOMPARE(event->start(), QDateTime(QDate(2026, 12, 11), QTime(14, 30)));
        QCOMPARE(event->end(), QDateTime(QDate(2026, 12, 11), QTime(16, 0)));
        QCOMPARE(event->location(), QStringLiteral("Oak Avenue 5"));
        QCOMPARE(event->subject(), QStringLiteral("Dentist"));
    }

    // A new appointment shows the next full hour and gets exactly that.
    void newAppointmentGetsTheTimeItShows()
    {
        WindowsFixture f;
        // No time spec is given, so this is local time; the next full hour is 9:00.
        Clock::setNow(QDateTime(QDate(2026, 12, 9), QTime(8, 20)));
        const auto item = f.app->createItem(1);
        ItemWindow* w = ItemWindow::display(item);
        QCOMPARE(child<QDateTimeEdit>(w, "Start")->dateTime(),
                 QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
        typeInto(child<QLineEdit>(w, "Subject"), QStringLiteral("Planning"));
        w->saveAction()->trigger();
        QVERIFY(!item->fileName().isEmpty());
        const auto fresh = f.reread(QStringLiteral("Calendar"), item->fileName());
        QCOMPARE(fresh.as<outlook::AppointmentItem>()->start(),
                 QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
        // The new appointment defaults to thirty minutes, so it ends at 9:30.
        QCOMPARE(fresh.as<outlook::AppointmentItem>()->end(),
                 QDateTime(QDate(2026, 12, 9), QTime(9, 30)));
        QCOMPARE(fresh.item->subject(), QStringLiteral("Planning"));
    }

    void journalWindowRoundTrip()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Journal"), QStringLiteral("entry.ics"), journalFile);
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::JournalItem>(QStringLiteral("Journal"), QStringLiteral("entry.ics")));
        QCOMPARE(child<QDateTimeEdit>(w, "Start")->dateTime(),
                 QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        typeInto(child<QLineEdit>(w, "Subject"), QStringLiteral("Phone call with landlord"));
        child<QDateTimeEdit>(w, "Start")->setDateTime(QDateTime(QDate(2026, 12, 2), QTime(11, 15)));
        typeInto(child<QPlainTextEdit>(w, "Body"),
                 QStringLiteral("Lease renewed.\nRent unchanged."));
        w->saveAction()->trigger();
        const auto fresh = f.reread(QStringLiteral("Journal"), QStringLiteral("entry.ics"));
        const auto* entry = fresh.as<outlook::JournalItem>();
        QCOMPARE(entry->subject(), QStringLiteral("Phone call with landlord"));
        QCOMPARE(entry->start(), QDateTime(QDate(2026, 12, 2), QTime(11, 15)));
        QCOMPARE(entry->body(), QStringLiteral("Lease renewed.\nRent unchanged."));
    }

    void draftMailSavesAndSends()
    {
        WindowsFixture f;
        // A draft made from a template placed in the Inbox folder.
        const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(
            f.app->createItemFromTemplate(QStringLiteral(KESTROVA_SHARE_DIR "/Inbox.oft"),
                                          f.folder(QStringLiteral("Inbox"))));
        QPointer<MailWindow> w = qobject_cast<MailWindow*>(ItemWindow::display(mail));
        QVERIFY(w->isDraft());
        // A draft hides the From field.
        QVERIFY(!child<QLineEdit>(w, "From")->isVisible());
        typeInto(child<QLineEdit>(w, "To"), QStringLiteral("ann@example.com"));
        typeInto(child<QLineEdit>(w, "Subject"), QStringLiteral("Q&A: 100% sure?"));
        typeInto(child<QPlainTextEdit>(w, "Body"), QStringLiteral("Hello Ann,\nsee you."));
        w->saveAction()->trigger();
        const auto fresh = f.reread(QStringLiteral("Inbox"), mail->fileName());
        QCOMPARE(fresh.as<outlook::MailItem>()->to(), QStringLiteral("ann@example.com"));
        QCOMPARE(fresh.item->subject(), QStringLiteral("Q&A: 100% sure?"));
        QCOMPARE(fresh.item->body(), QStringLiteral("Hello Ann,\nsee you."));

        UrlCatcher catcher;
        // Sends mailto URLs to the catcher instead of a real mail program. The handler is removed
        // right after Send, so no later code opens URLs into this local object.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "handle");
        typeInto(child<QPlainTextEdit>(w, "Body"), QStringLiteral("Hello Ann,\nsee you soon."));
        f.dialogs->expectMessageBox(QStringLiteral("OK"));
        child<QAction>(w, "Send")->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        // The person learns where the message went.
        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        QVERIFY(f.dialogs->messageBoxes().first().message.contains(QLatin1String("mail program")));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first(),
                 MailTo::url(QStringLiteral("ann@example.com"), QStringLiteral("Q&A: 100% sure?"),
                             QStringLiteral("Hello Ann,\nsee you soon.")));
        // Sent means handed over: the window closes without asking to save.
        QTRY_VERIFY(w.isNull());
    }

    void receivedMailIsReadOnly()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Inbox"), QStringLiteral("minutes.eml"), receivedMail);
        const auto mail =
            f.item<outlook::MailItem>(QStringLiteral("Inbox"), QStringLiteral("minutes.eml"));
        auto* w = qobject_cast<MailWindow*>(ItemWindow::display(mail));
        QVERIFY(!w->isDraft());
        // Only the display name of the sender is shown.
        QCOMPARE(child<QLineEdit>(w, "From")->text(), QStringLiteral("Ann Example"));
        QCOMPARE(child<QLineEdit>(w, "Received")->text(),
                 ItemLabels::dateTime(QDateTime(QDate(2026, 12, 8), QTime(9, 30))));
        QCOMPARE(child<QLineEdit>(w, "Subject")->text(), QStringLiteral("Minutes"));
        // In a received mail the fields are read-only, and both Save and Send are disabled.
        for (const char* name : {"To", "Subject"})
            QVERIFY(child<QLineEdit>(w, name)->isReadOnly());
        QVERIFY(child<QPlainTextEdit>(w, "Body")->isReadOnly());
        QVERIFY(!w->saveAction()->isEnabled());
        QVERIFY(!child<QAction>(w, "Send")->isEnabled());
    }

    void mailtoIsPercentEncoded_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("encoded");
        // Rows give the To, subject and body inputs and the exact encoded URL. Query delimiters
        // inside values are escaped, so nothing can add extra fields. Semicolons between addresses
        // become commas, a comma inside a quoted name is escaped, and newlines become %0D%0A.
        QTest::newRow("plain") << "ann@example.com"
                               << "Hello"
                               << "" << QByteArray("mailto:ann@example.com?subject=Hello");
        QTest::newRow("query characters in the subject")
            << "a@x.org"
            << "Q&A = 100% + more #1?"
            << ""
            << QByteArray("mailto:a@x.org?subject=Q%26A%20%3D%20100%25%20%2B%20more%20%231%3F");
        QTest::newRow("no smuggled fields") << "a@x.org"
                                            << "hi&body=other&cc=b@y.org"
                                            << ""
                                            << QByteArray("mailto:a@x.org?subject=hi%26body%3D"
                                                          "other%26cc%3Db%40y.org");
        QTest::newRow("line ends and non-ASCII")
            << ""
            << "" << QString::fromUtf8("Grüße\nBye")
            << QByteArray("mailto:?body=Gr%C3%BC%C3%9Fe%0D%0ABye");
        QTest::newRow("semicolon separates") << "a@x.org; b@y.org"
                                             << ""
                                             << "" << QByteArray("mailto:a@x.org,b@y.org");
        QTest::newRow("comma in a quoted name")
            << "\"Smith, Ann\" <ann@x.org>, bob@y.org"
            << ""
            << "" << QByteArray("mailto:%22Smith%2C%20Ann%22%20%3Cann@x.org%3E,bob@y.org");
    }
    void mailtoIsPercentEncoded()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QByteArray, encoded);
        const QUrl url = MailTo::url(to, subject, body);
        QCOMPARE(url.toEncoded(), encoded);
        // And a mail program reading it gets back what was typed.
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        // A mail program decoding the body gets CRLF line ends where LF was typed.
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QString(body).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    }
};

KESTROVA_TEST_MAIN(ItemWindowsTest)
#include "ItemWindowsTest.moc"
