// Tasks and events linked to the selected contact: new ones from their
// templates, the contact's listings with their modes and check marks, and a
// contact dropped on either list, through the main window's own controls.

#include "PlannerData.h"
#include "contacts/ContactsPane.h"
#include "core/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

using namespace planner_data;

class ContactLinksTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the SearchFileAs setting and the ending that the three listing menu captions
    // must carry.
    void listingCaptions_data()
    {
        QTest::addColumn<QString>("searchFileAs");
        QTest::addColumn<QString>("ending");
        QTest::newRow("by contact") << "Yes"
                                    << "Selected Contact";
        QTest::newRow("by company") << "No"
                                    << "Selected Company";
    }

    void listingCaptions()
    {
        QFETCH(QString, searchFileAs);
        QFETCH(QString, ending);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        // Written before start() so the captions are set from it during start-up.
        WriteSetting("Kestrova", "Main", "SearchFileAs", searchFileAs);
        QVERIFY(f.start());
        QCOMPARE(f.action("mContactListAll")->text(),
                 "List &All Task Items (AND) Calendar Events for " + ending);
        QCOMPARE(f.action("mContactsAllTasks")->text(), "List All Task &Items for " + ending);
        QCOMPARE(f.action("mContactsListAllCal")->text(),
                 "List All Calendar &Events for " + ending);
        // showListingCaptions re-reads the flipped setting, so the old ending must be gone from
        // the captions.
        WriteSetting("Kestrova", "Main", "SearchFileAs", searchFileAs == "Yes" ? "No" : "Yes");
        f.links().showListingCaptions();
        QVERIFY(!f.action("mContactsAllTasks")->text().endsWith(ending));
    }

    // With no window to show a new item in, the person is told so and
    // nothing is saved.
    void newItemNotShown_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("message");
        // Both messages are the same apart from the kind of item named at the end; the tool is
        // carried as an int and cast back to Tool.
        QTest::newRow("task") << int(Tool::ContactTask) << "Creating a new task"
                              << "An Outlook dialog box is open and thus Kestrova cannot display "
                                 "the new task form.";
        QTest::newRow("event") << int(Tool::ContactEvent) << "Creating a new calendar event"
                               << "An Outlook dialog box is open and thus Kestrova cannot display "
                                  "the new calendar event form.";
    }

    void newItemNotShown()
    {
        QFETCH(int, button);
        const Tool tool = Tool(button);
        QFETCH(QString, heading);
        QFETCH(QString, message);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.selectContact("Smith, John");
        // With no presenter installed there is no window to show the new item in.
        outlook::Presenter::install(nullptr);
        // One OK answer is queued for the single notice the tool raises.
        dialogs->expectMessageBox("OK");
        f.form().dispatchToolButton(tool);
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        QCOMPARE(dialogs->messageBoxes().first().picture, QStringLiteral("Lumaret"));
        QCOMPARE(dialogs->messageBoxes().first().heading, heading);
        QCOMPARE(dialogs->messageBoxes().first().message, message);
        // The counts are what addPlannerData wrote, seven task files and four calendar files, so
        // nothing was saved.
        QCOMPARE(taskFiles(f), 7);
        QCOMPARE(f.filesIn("Calendar"), 4);
    }

    // The first choice lists and checks; the second unchecks and returns
    // to the status view. Completed and far-off tasks are the contact's too;
    // another letter case is not.
    void contactTasksListingTwice()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.selectContact("Smith, John");

        // On the first trigger the status box shows the contact's name instead of a status, and
        // the list holds every task whose subject names the contact.
        f.action("mContactsAllTasks")->trigger();
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Smith, John"));
        // The company-prefixed task is included, because the contact name appears inside its
        // parentheses.
        QCOMPARE(PlannerFixture::subjects(f.taskList()),
                 (QStringList{"Acme (Smith, John) : quote", "Smith, John : call back",
                              "Smith, John : done", "Smith, John : next year"}));
        QVERIFY(f.action("mContactsAllTasks")->isChecked());
        // Following means later selections keep relisting tasks for whichever contact is selected.
        QVERIFY(f.links().tasksFollowContact());

        // The second trigger reverses all of it: the action is unchecked and not following, the
        // status is back to Tasks Not Complete and the normal listing returns.
        f.action("mContactsAllTasks")->trigger();
        QVERIFY(!f.action("mContactsAllTasks")->isChecked());
        QVERIFY(!f.links().tasksFollowContact());
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Tasks Not Complete"));
        QCOMPARE(PlannerFixture::lines(f.taskList()), NormalTasks);
    }

    // With the company link on and the search by company, a contact's
    // listing holds the items of everyone at the company.
    void listingByCompany()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        // LinkCompany on with SearchFileAs off makes the company the search key rather than the
        // name.
        WriteSetting("Kestrova", "Main", "LinkCompany", "Yes");
        WriteSetting("Kestrova", "Main", "SearchFileAs", "No");
        QVERIFY(f.start());
        f.selectContact("Smith, John");

        f.action("mContactListAll")->trigger();
        // Items of both people at the company appear, and the date box shows the company name in
        // place of a date.
        QCOMPARE(PlannerFixture::subjects(f.taskList()),
                 (QStringList{"Acme (Jones, Mary) : offer", "Acme (Smith, John) : quote"}));
        QCOMPARE(PlannerFixture::lines(f.calList()),
                 QStringList{"2026/03/12  10:00 AM  Acme (Jones, Mary) : visit"});
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("Acme"));
    }

    void listAllWhileTasksChecked()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.selectContact("Smith, John");
        // Tasks are already listed for the contact when the combined listing is chosen.
        f.action("mContactsAllTasks")->trigger();

        // The combined choice checks all three actions, keeping the four contact tasks and adding
        // the contact's two events.
        f.action("mContactListAll")->trigger();
        for (const char* name : {"mContactListAll", "mContactsAllTasks", "mContactsListAllCal"})
            QVERIFY2(f.action(name)->isChecked(), name);
        QCOMPARE(PlannerFixture::subjects(f.taskList()).size(), 4);
        QCOMPARE(PlannerFixture::lines(f.calList()),
                 (QStringList{"2026/03/10  01:00 PM  Smith, John : lunch",
                              "2026/03/20  09:00 AM  Smith, John : review"}));

        // Again: both back to their views, nothing checked.
        f.action("mContactListAll")->trigger();
        // Triggered a second time, the combined action clears all three checks.
        for (const char* name : {"mContactListAll", "mContactsAllTasks", "mContactsListAllCal"})
            QVERIFY2(!f.action(name)->isChecked(), name);
        QCOMPARE(PlannerFixture::lines(f.taskList()), NormalTasks);
        QCOMPARE(PlannerFixture::lines(f.calList()), TodaysEvents);
    }

    // A following list follows each selection; a one-off listing lasts until
    // the next one.
    void followAndOneOffListing()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.selectContact("Smith, John");

        // The events listing follows selection: choosing another contact relists the calendar for
        // her, while tasks keep their normal view.
        f.action("mContactsListAllCal")->trigger();
        f.selectContact("Jones, Mary");
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("Jones, Mary"));
        QCOMPARE(PlannerFixture::subjects(f.calList()), QStringList{"Acme (Jones, Mary) : visit"});
        QCOMPARE(PlannerFixture::lines(f.taskList()), NormalTasks);
        // Triggering it again ends the following and restores today's events.
        f.action("mContactsListAllCal")->trigger();
        QCOMPARE(PlannerFixture::lines(f.calList()), TodaysEvents);

        // The toolbar listing is one-off, so both lists show the current contact's items but no
        // action is checked.
        f.form().dispatchToolButton(Tool::ListContactItems);
        QCOMPARE(PlannerFixture::subjects(f.taskList()), QStringList{"Acme (Jones, Mary) : offer"});
        QCOMPARE(PlannerFixture::subjects(f.calList()), QStringList{"Acme (Jones, Mary) : visit"});
        for (const char* name : {"mContactListAll", "mContactsAllTasks", "mContactsListAllCal"})
            QVERIFY2(!f.action(name)->isChecked(), name);

        // The next selection drops the one-off listing; both panes return to their normal views
        // and the date box to the fixture's today.
        f.selectContact("Smith, John");
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Tasks Not Complete"));
        QCOMPARE(PlannerFixture::lines(f.taskList()), NormalTasks);
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/10/2026"));
        QCOMPARE(PlannerFixture::lines(f.calList()), TodaysEvents);
    }

    void newLinkedTask_data()
    {
        QTest::addColumn<QString>("linkCompany");
        QTest::addColumn<QString>("subject");
        // These are the subject prefixes expected for a new linked task with the company link off
        // and on.
        QTest::newRow("name") << "No"
                              << "Smith, John : ";
        QTest::newRow("company and name") << "Yes"
                                          << "Acme (Smith, John) : ";
    }

    void newLinkedTask()
    {
        QFETCH(QString, linkCompany);
        QFETCH(QString, subject);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        WriteSetting("Kestrova", "Main", "LinkCompany", linkCompany);
        QVERIFY(f.start());
        f.selectContact("Smith, John");
        // The count is taken before creation, so the later compare shows the task was only
        // presented.
        const int files = taskFiles(f);

        f.form().dispatchToolButton(Tool::ContactTask);
        // The fake presenter keeps every shown item in order, and exactly one appears here.
        QCOMPARE(f.presenter.shown.size(), size_t(1));
        const auto task = std::dynamic_pointer_cast<outlook::TaskItem>(f.presenter.shown.back());
        QVERIFY(task);
        QCOMPARE(task->subject(), subject);
        // Shown, not saved: the person saves it in its window.
        QCOMPARE(taskFiles(f), files);

        // The plain new-task action presents a task with an empty subject, not linked to the
        // selected contact.
        f.action("mTasksNew")->trigger();
        QCOMPARE(f.presenter.shown.back()->subject(), QString());
    }

    // A new event starts at 08:00 on the date box's day; after a contact
    // listing the box holds a name, and the event starts today.
    void newEventStart()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.selectContact("Smith, John");

        // The date box text chooses the day a new event starts on.
        f.calendar().setDateText("3/20/2026");
        f.form().dispatchToolButton(Tool::ContactEvent);
        auto event = std::dynamic_pointer_cast<outlook::AppointmentItem>(f.presenter.shown.back());
        QVERIFY(event);
        // It starts at 08:00 on that day, with the contact prefix in the subject.
        QCOMPARE(event->start(), at(QDate(2026, 3, 20), 8));
        QCOMPARE(event->subject(), QStringLiteral("Smith, John : "));

        // After the listing the date box holds a name, not a date, so the plain new event falls
        // back to today at 08:00.
        f.action("mContactsListAllCal")->trigger();
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("Smith, John"));
        f.action("mCalendarNew")->trigger();
        event = std::dynamic_pointer_cast<outlook::AppointmentItem>(f.presenter.shown.back());
        QVERIFY(event);
        QCOMPARE(event->start(), at(Today, 8));
        QCOMPARE(event->subject(), QString());
        // Creating the event puts today's date back in the box, and the calendar count shows
        // nothing was saved.
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/10/2026"));
        QCOMPARE(f.filesIn("Calendar"), 4);
    }

    // A new event lasts as long as its template's event, or half an hour when
    // the template gives no length (the shipped one).
    void newEventLength_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the shipped template
        QTest::addColumn<int>("minutes");
        QTest::newRow("shipped template") << QByteArray() << 30;
        // The template starts at 10:00 and ends at 11:30, so it gives 90 minutes; a new event at
        // 08:00 therefore ends at 09:30.
        QTest::newRow("template of 90 minutes")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:long-meeting\r\nDTSTAMP:20260101T000000Z\r\n"
                          "DTSTART:20260101T100000Z\r\nDTEND:20260101T113000Z\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << 90;
    }

    void newEventLength()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, minutes);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        // Empty content leaves the setting unwritten, so the shipped template is used.
        if (!content.isEmpty()) {
            const QString file = f.session.dir.filePath("Meeting.oft");
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
            out.close();
            WriteSetting("Kestrova", "Main", "Calendar Template File", file);
        }
        QVERIFY(f.start());
        f.calendar().setDateText("3/20/2026");
        f.action("mCalendarNew")->trigger();
        QCOMPARE(f.presenter.shown.size(), size_t(1));
        auto event = std::dynamic_pointer_cast<outlook::AppointmentItem>(f.presenter.shown.back());
        QVERIFY(event);
        QCOMPARE(event->start(), at(QDate(2026, 3, 20), 8));
        // The end is the start plus the template's length: 30 minutes for the shipped template, or
        // 90 for the custom one.
        QCOMPARE(event->end(), at(QDate(2026, 3, 20), 8).addSecs(minutes * 60));
    }

    void unusableTemplate_data()
    {
        QTest::addColumn<bool>("task");
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("reason");
        // Two failures are covered: the configured file is absent, or it parses but holds an event
        // where a task is wanted.
        QTest::newRow("task, missing") << true << QByteArray() << "Creating a new task"
                                       << "does not exist";
        QTest::newRow("event, missing") << false << QByteArray() << "Creating a new calendar event"
                                        << "does not exist";
        QTest::newRow("task, an event's template")
            << true
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\n"
                          "DTSTAMP:20260101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << "Creating a new task"
            << "holds no task";
    }

    void unusableTemplate()
    {
        QFETCH(bool, task);
        QFETCH(QByteArray, content);
        QFETCH(QString, heading);
        QFETCH(QString, reason);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        // The path goes into the setting even when no file is written, which produces the
        // missing-file case.
        const QString file = f.session.dir.filePath("templates/Mine.oft");
        if (!content.isEmpty()) {
            // The templates subfolder is made first because QFile does not create parent
            // directories.
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        WriteSetting("Kestrova", "Main", task ? "Tasks Template File" : "Calendar Template File",
                     file);
        QVERIFY(f.start());
        f.selectContact("Smith, John");

        dialogs->expectMessageBox("OK");
        f.form().dispatchToolButton(task ? Tool::ContactTask : Tool::ContactEvent);
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        const MessageBoxRequest& told = dialogs->messageBoxes().first();
        QCOMPARE(told.picture, QStringLiteral("Lumaret"));
        QCOMPARE(told.heading, heading);
        // The message must name both the file and the reason, and the full text is printed if the
        // check fails.
        QVERIFY2(told.message.contains(file) && told.message.contains(reason),
                 qPrintable(told.message));
        // Only an OK button is offered, with no Yes.
        QVERIFY(told.ok && !told.yes);
        // Nothing is shown and the file counts are unchanged, so a bad template stops creation
        // entirely.
        QVERIFY(f.presenter.shown.empty());
        QCOMPARE(taskFiles(f), 7);
        QCOMPARE(f.filesIn("Calendar"), 4);
    }

    // A dragged contact dropped on a list makes that list's item for the
    // selected contact; the pointer shows the list's picture meanwhile.
    void dropContact_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("taken");
        // Two rows use the contacts pane's own drag format, one on each list, and a third uses
        // plain text, which is refused.
        QTest::newRow("on the tasks") << "TaskEntryList" << ContactsPane::DragMimeType << true;
        QTest::newRow("on the events") << "CalEntryList" << ContactsPane::DragMimeType << true;
        QTest::newRow("plain text is refused") << "TaskEntryList"
                                               << "text/plain" << false;
    }

    void dropContact()
    {
        QFETCH(QString, list);
        QFETCH(QString, format);
        QFETCH(bool, taken);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.selectContact("Smith, John");
        // Events go to the viewport because a list widget receives drags there.
        QWidget* target = f.find<QListWidget>(list)->viewport();

        // A QDrag from the contact list stands in for a drag in progress, so the target has a
        // cursor to set while the drag is over it.
        QDrag drag(f.contList());
        QMimeData data;
        // The new item's subject is checked against the selected contact, not against this
        // payload.
        data.setData(format, "40c1 04Acme");
        const QPoint place = target->rect().center();
        QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Acceptance depends on the format alone, and an accepted enter sets the copy cursor to
        // the list's picture.
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(drag.dragCursor(Qt::CopyAction).isNull(), !taken);
        QDropEvent drop(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // After the drop the cursor is cleared, whether or not the drop was taken.
        QVERIFY(drag.dragCursor(Qt::CopyAction).isNull());

        QCOMPARE(f.presenter.shown.size(), size_t(taken ? 1 : 0));
        if (taken) {
            const auto& item = f.presenter.shown.back();
            // The task list makes a task and the event list an appointment.
            QCOMPARE(item->kind(), list == "TaskEntryList" ? outlook::ItemKind::Task
                                                           : outlook::ItemKind::Appointment);
            QCOMPARE(item->subject(), QStringLiteral("Smith, John : "));
        }
    }
};

KESTROVA_TEST_MAIN(ContactLinksTest)
#include "ContactLinksTest.moc"
