// The task pane and the calendar pane, driven through the main window's own
// controls on a store written before the program starts.

#include "PlannerData.h"
#include "calendar/PairedList.h"
#include "calendar/TaskListing.h"
#include "core/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QGroupBox>
#include <QMenu>

using namespace planner_data;

class PlannerPanesTest : public QObject
{
    Q_OBJECT
private slots:
    void startUpFillsBothPanes_data()
    {
        QTest::addColumn<QString>("taskDays");
        QTest::addColumn<QString>("calendarDays");
        QTest::addColumn<QString>("taskCaption");
        QTest::addColumn<QString>("calendarCaption");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("events");
        // Defaults: a 5-day task horizon named on its frame, and a calendar of today alone with no
        // horizon in its caption.
        QTest::newRow("defaults") << QString() << QString() << "Tasks (5 Day Horizon)"
                                  << "Calendar" << NormalTasks << TodaysEvents;
        // One task day at 10:00 reaches only pay rent, due today; three calendar days reach the
        // visit on 3/12, and the lines then carry dates.
        QTest::newRow("one day, three days")
            << "1"
            << "3"
            << "Tasks"
            << "Calendar (3 Day Horizon)" << QStringList{"2-Low\t2026/03/10  pay rent"}
            << QStringList{"2026/03/10  01:00 PM  Smith, John : lunch",
                           "2026/03/10  08:30 AM  standup",
                           "2026/03/12  10:00 AM  Acme (Jones, Mary) : visit"};
    }

    void startUpFillsBothPanes()
    {
        QFETCH(QString, taskDays);
        QFETCH(QString, calendarDays);
        QFETCH(QString, taskCaption);
        QFETCH(QString, calendarCaption);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, events);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        // Written after the data and before start(), since the panes read their horizons at
        // start-up.
        if (!taskDays.isEmpty())
            WriteSetting("Kestrova", "Main", "TaskWindowDays", taskDays);
        if (!calendarDays.isEmpty())
            WriteSetting("Kestrova", "Main", "CalendarWindowDays", calendarDays);
        QVERIFY(f.start());

        // Seven status entries, showing Not Complete (code -2), with ~Any~ (-1) first.
        QCOMPARE(f.taskStatus()->count(), 7);
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Tasks Not Complete"));
        QCOMPARE(f.taskStatus()->currentData().toInt(), -2);
        QCOMPARE(f.taskStatus()->itemData(0).toInt(), -1);
        QCOMPARE(PlannerFixture::lines(f.taskList()), tasks);
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/10/2026"));
        QCOMPARE(PlannerFixture::lines(f.calList()), events);
        QCOMPARE(f.find<QGroupBox>("TasksFrame")->title(), taskCaption);
        QCOMPARE(f.find<QGroupBox>("CalFrame")->title(), calendarCaption);
        QCOMPARE(f.find<QGroupBox>("TasksFrame")->toolTip(),
                 QStringLiteral("Tasks Folder Location: Personal Folders/Tasks"));
    }

    // Each pane reads its horizon at start-up and names it on its frame.
    void horizonCaptions_data()
    {
        QTest::addColumn<QString>("taskDays");
        QTest::addColumn<QString>("calendarDays");
        QTest::addColumn<QString>("tasksCaption");
        QTest::addColumn<QString>("calendarCaption");
        QTest::newRow("week") << "7"
                              << "3"
                              << "Tasks (7 Day Horizon)"
                              << "Calendar (3 Day Horizon)";
        // The leading number of 10 days is read, and 2.6 shows as 3.
        QTest::newRow("typed text") << "10 days"
                                    << "2.6"
                                    << "Tasks (10 Day Horizon)"
                                    << "Calendar (3 Day Horizon)";
        // Text with no number leaves the captions without a horizon.
        QTest::newRow("not a number") << "soon"
                                      << "x"
                                      << "Tasks"
                                      << "Calendar";
    }

    void horizonCaptions()
    {
        QFETCH(QString, taskDays);
        QFETCH(QString, calendarDays);
        QFETCH(QString, tasksCaption);
        QFETCH(QString, calendarCaption);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        WriteSetting("Kestrova", "Main", "TaskWindowDays", taskDays);
        WriteSetting("Kestrova", "Main", "CalendarWindowDays", calendarDays);
        QVERIFY(f.start());
        QCOMPARE(f.find<QGroupBox>("TasksFrame")->title(), tasksCaption);
        QCOMPARE(f.find<QGroupBox>("CalFrame")->title(), calendarCaption);
    }

    // Opening the date box's drop-down hands its text to the month calendar
    // and lists the date it hands back; closed without a date, the typed
    // date is listed.
    void dateDropDown()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        QStringList handed;
        std::optional<QDate> answer = QDate(2026, 3, 20);
        // Replaces the month calendar with a lambda that records the text handed to it, notes a
        // bad place and returns answer, an empty answer meaning closed without a date.
        f.calendar().pickDate = [&](QWidget* anchor, const QString& text, const QPoint& place) {
            handed << text;
            // Above the box by more than its height, and no further right.
            const QPoint box = anchor->mapToGlobal(QPoint(0, 0));
            if (anchor != f.calDate() || place.y() >= box.y() - anchor->height() ||
                place.x() > box.x())
                handed << "misplaced";
            return answer;
        };
        // F4 here and Alt+Down below both open the drop-down.
        QTest::keyClick(f.calDate(), Qt::Key_F4);
        QCOMPARE(handed, QStringList{"3/10/2026"});
        // The date handed back replaces the box text and refills the list, here with the review on
        // 3/20.
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/20/2026"));
        QCOMPARE(PlannerFixture::lines(f.calList()), QStringList{"09:00 AM  Smith, John : review"});

        answer.reset();
        // The typed date is what the drop-down hands on and, with no answer, what is listed.
        f.calendar().setDateText("3/12/2026");
        QTest::keyClick(f.calDate(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(handed.last(), QStringLiteral("3/12/2026"));
        QCOMPARE(PlannerFixture::subjects(f.calList()), QStringList{"Acme (Jones, Mary) : visit"});
    }

    // Choosing a status refills the list; a row opens, prints and
    // completes its own task, found through its item data after sorting.
    void statusChoiceAndRowCommands()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());

        QComboBox* status = f.taskStatus();
        // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
        // test emits it as the box would.
        status->setCurrentIndex(3); // "Tasks Complete"
        emit status->activated(3);
        // Complete shows only done, due yesterday; the others are open.
        QCOMPARE(PlannerFixture::subjects(f.taskList()), QStringList{"Smith, John : done"});
        status->setCurrentIndex(6);
        emit status->activated(6);
        QCOMPARE(PlannerFixture::lines(f.taskList()), NormalTasks);

        f.selectRow(f.taskList(), "pay rent");
        // Return opens the selected task through the presenter.
        QTest::keyClick(f.taskList(), Qt::Key_Return);
        QCOMPARE(f.presenter.shown.size(), size_t(1));
        QCOMPARE(f.presenter.shown.back()->subject(), QStringLiteral("pay rent"));

        f.selectRow(f.taskList(), "Smith, John : call back");
        const QRect rect = f.taskList()->visualItemRect(f.taskList()->currentItem());
        // A click then a double-click at the row's centre opens it a second time.
        QTest::mouseClick(f.taskList()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(f.taskList()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(f.presenter.shown.size(), size_t(2));
        QCOMPARE(f.presenter.shown.back()->subject(), QStringLiteral("Smith, John : call back"));

        // Print acts on the selected row, call back.
        f.form().dispatchToolButton(Tool::PrintTask);
        QCOMPARE(f.presenter.printed.size(), size_t(1));
        QCOMPARE(f.presenter.printed.back()->subject(), QStringLiteral("Smith, John : call back"));

        // The right button pops the Tasks menu up over the list.
        QTest::mousePress(f.taskList()->viewport(), Qt::RightButton, {}, rect.center());
        QMenu* menu = f.form().menus().menu("mTasks");
        // QTRY_VERIFY waits for the menu to pop up.
        QTRY_VERIFY(menu->isVisible());
        menu->close();

        // Marks the selected call back complete; a fresh store on the same root then finds done
        // and call back complete, both within five days.
        f.action("mTasksCompleted")->trigger();
        QVERIFY(!PlannerFixture::subjects(f.taskList()).contains("Smith, John : call back"));
        PlannerStore fresh(f.session.root);
        const auto done = TaskListing::fill(fresh.tasks(), 2, Clock::now(), 5);
        QCOMPARE(done.count(), 2);
    }

    // A line of a repeating event opens that occurrence (the item windows
    // then ask whether to open it or the series); a single event opens as
    // itself.
    void eventLinesOpenTheirOccurrence()
    {
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        const QDateTime first(PlannerFixture::today(), QTime(9, 0));
        f.store.addEvent("lunch", first.addSecs(3 * 3600));
        auto standup = f.store.addEvent("standup", first);
        standup->setRecurrenceRule("FREQ=DAILY;COUNT=10");
        standup->save();
        QVERIFY(f.start());

        // The last of the standup's lines is its latest day in the pane.
        int last = -1, standups = 0;
        // The pane shows as many standup days as its horizon covers, sorted by date, so the last
        // matching line is the latest day.
        for (int i = 0; i < f.calList()->count(); ++i)
            if (f.calList()->item(i)->text().endsWith("  standup")) {
                last = i;
                ++standups;
            }
        QVERIFY(standups >= 1);
        f.calList()->setCurrentRow(last);
        QTest::keyClick(f.calList(), Qt::Key_Return);
        QCOMPARE(f.presenter.occurrences.size(), size_t(1));
        // The start is the first standup moved on one day per earlier line, e.g. 9:00 on 3/10 when
        // only one line shows.
        QCOMPARE(f.presenter.occurrences.back(), first.addDays(standups - 1));
        QCOMPARE(f.presenter.shown.back()->subject(), QStringLiteral("standup"));

        f.selectRow(f.calList(), "lunch");
        QTest::keyClick(f.calList(), Qt::Key_Return);
        QCOMPARE(f.presenter.occurrences.size(), size_t(2));
        // A single event also goes through displayOccurrence, with an invalid start.
        QVERIFY(!f.presenter.occurrences.back().isValid());
        QCOMPARE(f.presenter.shown.back()->subject(), QStringLiteral("lunch"));
    }

    void deleteTask_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No keeps the task") << "No" << false;
        QTest::newRow("Esc keeps it") << ScriptedDialogs::PressEscape << false;
        QTest::newRow("the close box keeps it") << ScriptedDialogs::CloseWindow << false;
        QTest::newRow("any other answer keeps it") << "Cancel" << false;
        QTest::newRow("Yes deletes it") << "Yes" << true;
    }

    void deleteTask()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        // Files in the Tasks folder before any delete, to see whether one goes.
        const int files = taskFiles(f);

        // Without a selected row the key does nothing and asks nothing.
        QTest::keyClick(f.taskList(), Qt::Key_Delete);
        QCOMPARE(dialogs->messageBoxes().size(), 0);

        f.selectRow(f.taskList(), "pay rent");
        dialogs->expectMessageBox(answer);
        // Focus goes elsewhere first; the last check shows the pane puts it back on the list when
        // the task is kept.
        f.contList()->setFocus();
        QTest::keyClick(f.taskList(), Qt::Key_Delete);
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        const MessageBoxRequest& asked = dialogs->messageBoxes().first();
        QCOMPARE(asked.picture, QStringLiteral("Trash"));
        QCOMPARE(asked.heading, QStringLiteral("Delete "));
        QCOMPARE(asked.message, QStringLiteral("Delete Selected Task ... Are You Sure?"));
        // The box offers Yes and No only.
        QVERIFY(asked.yes && asked.no && !asked.ok && !asked.cancel);

        // Only Yes removes the task's file and its row; every other answer leaves both.
        QCOMPARE(taskFiles(f), deleted ? files - 1 : files);
        QCOMPARE(PlannerFixture::subjects(f.taskList()).contains("pay rent"), !deleted);
        if (!deleted) {
            QCOMPARE(PlannerFixture::lines(f.taskList()), NormalTasks);
            QCOMPARE(QApplication::focusWidget(), f.taskList());
        }
    }

    // Only Yes deletes; whatever date was shown, a deleted event leaves the
    // pane on today, a kept one leaves the pane as it was.
    void deleteEvent_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No keeps the event") << "No" << false;
        QTest::newRow("Esc keeps it") << ScriptedDialogs::PressEscape << false;
        QTest::newRow("the close box keeps it") << ScriptedDialogs::CloseWindow << false;
        QTest::newRow("any other answer keeps it") << "Cancel" << false;
        QTest::newRow("Yes deletes it") << "Yes" << true;
    }

    void deleteEvent()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        ScriptedDialogs::Install dialogs;
        PlannerFixture f;
        addPlannerData(f);
        QVERIFY(f.start());
        f.calendar().setDateText("3/20/2026");
        // Lists 3/20, so the one row is the review.
        f.calendar().FillCalendarList();
        const QStringList shown{"09:00 AM  Smith, John : review"};
        QCOMPARE(PlannerFixture::lines(f.calList()), shown);
        const int files = f.filesIn("Calendar");

        f.calList()->setCurrentRow(0);
        dialogs->expectMessageBox(answer);
        QTest::keyClick(f.calList(), Qt::Key_Delete);
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        const MessageBoxRequest& asked = dialogs->messageBoxes().first();
        QCOMPARE(asked.message, QStringLiteral("Delete Selected Appointment ... Are You Sure?"));
        QVERIFY(asked.yes && asked.no && !asked.ok && !asked.cancel);
        QCOMPARE(f.filesIn("Calendar"), deleted ? files - 1 : files);
        // A deleted event returns the pane to today, 3/10, and its events; a kept one leaves 3/20
        // and its row.
        QCOMPARE(f.calDate()->currentText(),
                 deleted ? QStringLiteral("3/10/2026") : QStringLiteral("3/20/2026"));
        QCOMPARE(PlannerFixture::lines(f.calList()), deleted ? TodaysEvents : shown);
    }

    // Left open over midnight, both panes show the new day at the first
    // tick after it; ticks during the day change nothing.
    void dayChange()
    {
        ScriptedDialogs::Install dialogs;
        // Starts a minute before midnight.
        PlannerFixture f(QTime(23, 59));
        addPlannerData(f);
        QVERIFY(f.start());
        const auto showOtherViews = [&f] {
            f.calendar().setDateText("3/20/2026");
            // Puts a contact's listing in the task pane, whose name then shows in the status box.
            f.tasks().showListing(PairedList(), "Smith, John");
        };

        showOtherViews();
        // 23:59:59 is still the same day, so the tick leaves both views.
        Clock::setNow(at(Today, 23, 59).addSecs(59));
        f.form().dayChangeTick();
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/20/2026"));
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Smith, John"));

        // Past midnight the tick resets both panes: 3/11 in the date box and the default Not
        // Complete view, which at 00:01 with five days holds call back, other case, offer and pay
        // rent, now overdue.
        Clock::setNow(at(Today.addDays(1), 0, 1));
        f.form().dayChangeTick();
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/11/2026"));
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Tasks Not Complete"));
        QCOMPARE(f.taskList()->count(), 4);

        showOtherViews();
        // Later ticks on the new day change nothing.
        Clock::setNow(at(Today.addDays(1), 15));
        f.form().dayChangeTick();
        QCOMPARE(f.calDate()->currentText(), QStringLiteral("3/20/2026"));
        QCOMPARE(f.taskStatus()->currentText(), QStringLiteral("Smith, John"));
    }
};

KESTROVA_TEST_MAIN(PlannerPanesTest)
#include "PlannerPanesTest.moc"
