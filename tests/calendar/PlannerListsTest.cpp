// The lines, filters and order of the task and calendar lists and of a
// contact's listings, on real files in a store of their own.

#include "PlannerStore.h"
#include "calendar/CalendarListing.h"
#include "calendar/ContactMatch.h"
#include "calendar/PlannerForms.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "core/Clock.h"
#include "support/TestMain.h"

namespace {

// Today for these tests; the listings take the moment as an argument or read it from Clock.
const QDate March10(2026, 3, 10);

QDateTime at(const QDate& day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

// The same cut as PlannerFixture::subjects, on a PairedList's rows rather than a widget.
QStringList subjectsOf(const PairedList& list)
{
    QStringList subjects;
    for (const PairedList::Row& row : list.rows())
        subjects << row.line.section(QStringLiteral("  "), -1);
    subjects.sort();
    return subjects;
}

} // namespace

class PlannerListsTest : public QObject
{
    Q_OBJECT
private slots:
    void taskHorizon_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<double>("days");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<bool>("listed");
        const QDateTime morning = at(March10, 10);
        const QDateTime afternoon = at(March10, 15);
        // The rows agree with a cutoff of now plus the horizon, set against noon of the due day:
        // at 10:00 with 5 days the cutoff is 3/15 10:00, so 3/14 noon is in and 3/15 noon is out;
        // at 15:00, 3/15 noon falls inside.
        QTest::newRow("10:00, due on the last day") << morning << 5.0 << QDate(2026, 3, 14) << true;
        QTest::newRow("10:00, due a day later") << morning << 5.0 << QDate(2026, 3, 15) << false;
        QTest::newRow("15:00 reaches a day further")
            << afternoon << 5.0 << QDate(2026, 3, 15) << true;
        QTest::newRow("15:00, due two days later")
            << afternoon << 5.0 << QDate(2026, 3, 16) << false;
        // With one day, noon of tomorrow is reached exactly at noon today, and a minute earlier it
        // is not.
        QTest::newRow("just before noon")
            << at(March10, 11, 59) << 1.0 << March10.addDays(1) << false;
        QTest::newRow("noon") << at(March10, 12) << 1.0 << March10.addDays(1) << true;
        QTest::newRow("horizon 1, due today") << morning << 1.0 << March10 << true;
        // Overdue tasks and tasks with no due date are listed whatever the horizon, even 0.
        QTest::newRow("overdue since last year") << morning << 5.0 << QDate(2025, 6, 1) << true;
        QTest::newRow("no due date, horizon 1") << morning << 1.0 << QDate() << true;
        QTest::newRow("no due date, horizon 0") << morning << 0.0 << QDate() << true;
        // A horizon of 2.5 days at 10:00 reaches 3/11 but not 3/12.
        QTest::newRow("fractional horizon") << morning << 2.5 << QDate(2026, 3, 11) << true;
        QTest::newRow("fractional horizon, beyond")
            << morning << 2.5 << QDate(2026, 3, 12) << false;
    }
    void taskHorizon()
    {
        QFETCH(QDateTime, now);
        QFETCH(double, days);
        QFETCH(QDate, due);
        QFETCH(bool, listed);
        // Each row gets a store of its own holding one task.
        PlannerStore store;
        store.addTask(QStringLiteral("Call back"), due);
        // The default Not Complete view, so only the horizon decides.
        const PairedList list =
            TaskListing::fill(store.tasks(), TaskStatus::NotComplete, now, days);
        QCOMPARE(list.count(), listed ? 1 : 0);
    }

    void statusFilter_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("subjects");
        // Position indexes the status box's entries in the order statusEntries checks; ~Any~ lists
        // every status, yet the horizon still applies.
        QTest::newRow("~Any~") << 0 << QStringList{"deferred", "done",        "in progress",
                                                   "no due",   "not started", "overdue done",
                                                   "waiting"};
        QTest::newRow("Not Started") << 1 << QStringList{"no due", "not started"};
        QTest::newRow("In Progress") << 2 << QStringList{"in progress"};
        QTest::newRow("Complete") << 3 << QStringList{"done", "overdue done"};
        QTest::newRow("Waiting") << 4 << QStringList{"waiting"};
        QTest::newRow("Deferred") << 5 << QStringList{"deferred"};
        QTest::newRow("Not Complete")
            << 6 << QStringList{"deferred", "in progress", "no due", "not started", "waiting"};
    }
    void statusFilter()
    {
        QFETCH(int, position);
        QFETCH(QStringList, subjects);
        PlannerStore store;
        const QDate soon = March10.addDays(1);
        store.addTask(QStringLiteral("not started"), soon, 1, 0);
        store.addTask(QStringLiteral("in progress"), soon, 1, 1);
        store.addTask(QStringLiteral("done"), soon, 1, 2);
        // Overdue, so the horizon does not hide it and only its status decides.
        store.addTask(QStringLiteral("overdue done"), QDate(2025, 1, 2), 1, 2);
        store.addTask(QStringLiteral("waiting"), soon, 1, 3);
        store.addTask(QStringLiteral("deferred"), soon, 1, 4);
        // No due date, so it is within any horizon.
        store.addTask(QStringLiteral("no due"), QDate(), 1, 0);
        // Beyond the horizon whatever the status.
        store.addTask(QStringLiteral("far, open"), March10.addDays(60), 1, 0);
        store.addTask(QStringLiteral("far, done"), March10.addDays(60), 1, 2);
        // TaskStatus::code turns the box position into the status code the listing filters by.
        const PairedList list =
            TaskListing::fill(store.tasks(), TaskStatus::code(position), at(March10, 10), 5);
        QCOMPARE(subjectsOf(list), subjects);
    }

    void statusEntries()
    {
        QStringList texts;
        QList<int> codes;
        for (const TaskStatus::Entry& entry : TaskStatus::entries()) {
            texts << QString::fromLatin1(entry.text);
            codes << entry.code;
        }
        QCOMPARE(texts,
                 (QStringList{"~Any~", "Tasks Not Started", "Tasks In Progress", "Tasks Complete",
                              "Tasks Waiting", "Tasks Deferred", "Tasks Not Complete"}));
        // Codes 0 to 4 are the task statuses; -1 (~Any~) has no filter and -2 (Not Complete)
        // excludes status 2.
        QCOMPARE(codes, (QList<int>{-1, 0, 1, 2, 3, 4, -2}));
        QCOMPARE(TaskStatus::text(TaskStatus::DefaultPosition),
                 QStringLiteral("Tasks Not Complete"));
        // filter gives a value that is empty for ~Any~ and otherwise holds the restriction text.
        QCOMPARE(*TaskStatus::filter(3), QStringLiteral("[Status] = 3"));
        QCOMPARE(*TaskStatus::filter(-2), QStringLiteral("[Status] <> 2"));
        QVERIFY(!TaskStatus::filter(-1));
    }

    // Importance first (high, normal, low), then the due date, then the
    // subject; a task without a due date shows today.
    void taskLinesAndOrder()
    {
        PlannerStore store;
        const QDate due(2026, 3, 12);
        // Importance 2 gives the 0-High prefix, so sorting the text puts high first; alpha before
        // Bravo shows the subject order ignores case; someday, with no due date, shows as 3/10,
        // the date of now.
        store.addTask(QStringLiteral("low one"), due, 0);
        store.addTask(QStringLiteral("Bravo"), due, 1);
        store.addTask(QStringLiteral("alpha"), due, 1);
        store.addTask(QStringLiteral("urgent"), QDate(2026, 3, 14), 2);
        store.addTask(QStringLiteral("earlier"), QDate(2026, 3, 11), 1);
        store.addTask(QStringLiteral("someday"), QDate(), 1);
        const PairedList list =
            TaskListing::fill(store.tasks(), TaskStatus::NotComplete, at(March10, 10), 5);
        QCOMPARE(list.lines(), (QStringList{
                                   "0-High\t2026/03/14  urgent",
                                   "1-Normal\t2026/03/10  someday",
                                   "1-Normal\t2026/03/11  earlier",
                                   "1-Normal\t2026/03/12  alpha",
                                   "1-Normal\t2026/03/12  Bravo",
                                   "2-Low\t2026/03/12  low one",
                               }));
        // Each row's item data finds its own task, however the rows sorted.
        for (const PairedList::Row& row : list.rows()) {
            // entryIdOf maps a row id back to the item's entry id, which opens the item from the
            // Tasks folder's store.
            const auto item =
                store.pim().getItemFromID(list.entryIdOf(row.id), store.folder("Tasks")->storeId());
            QVERIFY(row.line.endsWith(QStringLiteral("  ") + item->subject()));
        }
    }

    void dateForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("en_US") << "en_US"
                               << "1999/03/15"
                               << "08:30 AM";
        QTest::newRow("de_DE") << "de_DE"
                               << "1999.03.15"
                               << "08:30 AM";
    }
    void dateForms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        // The default locale is put back before any compare, since a failing QCOMPARE returns at
        // once and would leave it changed for the tests that follow.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // The separator of year, month and day follows the locale, as the two rows show: a slash
        // for en_US, a dot for de_DE.
        const QString ymd = PlannerForms::yearMonthDay(QDate(1999, 3, 15));
        const QString hm = PlannerForms::mediumTime(QTime(8, 30));
        QLocale::setDefault(before);
        QCOMPARE(ymd, date);
        // The 12-hour clock's marks are the locale's; these two share AM/PM.
        QCOMPARE(hm.left(5), time.left(5));
        // With a due date given, the line is the importance label, a tab, the date and two spaces
        // before the subject.
        QCOMPARE(PlannerForms::taskLine(1, QDateTime(QDate(1999, 3, 15), QTime(0, 0)),
                                        QStringLiteral("Call back"), March10),
                 QStringLiteral("1-Normal\t1999/03/15  Call back"));
    }

    void calendarRange_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("lines");
        // With one day the lines carry no date, and times sort as text, so 01:00 PM comes before
        // 08:00 AM and 12:00 AM comes last.
        QTest::newRow("horizon 1: one day, times in text order")
            << "3/15/1999" << 1
            << QStringList{"01:00 PM  lunch", "08:00 AM  breakfast", "11:59 PM  last call",
                           "12:00 AM  midnight"};
        // With three days each line starts with its date, and 3/15/99 is read as 1999; the range
        // covers 3/15 to 3/17 whole, so day before (3/14 23:59) and fourth day (3/18 00:00) fall
        // just outside.
        QTest::newRow("horizon 3, two-digit year")
            << "3/15/99" << 3
            << QStringList{"1999/03/15  01:00 PM  lunch",     "1999/03/15  08:00 AM  breakfast",
                           "1999/03/15  11:59 PM  last call", "1999/03/15  12:00 AM  midnight",
                           "1999/03/16  09:00 AM  next day",  "1999/03/17  11:59 PM  third day"};
        QTest::newRow("horizon 0 is empty") << "3/15/1999" << 0 << QStringList{};
        // Text that is not a date lists nothing rather than failing.
        QTest::newRow("a name is no date") << "Smith, John" << 1 << QStringList{};
    }
    void calendarRange()
    {
        QFETCH(QString, dateText);
        QFETCH(int, days);
        QFETCH(QStringList, lines);
        PlannerStore store;
        const QDate day(1999, 3, 15);
        store.addEvent(QStringLiteral("day before"), at(day.addDays(-1), 23, 59));
        store.addEvent(QStringLiteral("midnight"), at(day, 0));
        store.addEvent(QStringLiteral("breakfast"), at(day, 8));
        store.addEvent(QStringLiteral("lunch"), at(day, 13));
        store.addEvent(QStringLiteral("last call"), at(day, 23, 59));
        store.addEvent(QStringLiteral("next day"), at(day.addDays(1), 9));
        store.addEvent(QStringLiteral("third day"), at(day.addDays(2), 23, 59));
        store.addEvent(QStringLiteral("fourth day"), at(day.addDays(3), 0));
        // fill takes the date as the box's text and the horizon in whole days.
        QCOMPARE(CalendarListing::fill(store.events(), dateText, days).lines(), lines);
    }

    // A short date form with spaces ("15 Mar 1999"), which the store's own
    // date reading cannot take, still lists the day.
    void calendarRangeWithSpacesInDates()
    {
        PlannerStore store;
        store.addEvent(QStringLiteral("lunch"), at(QDate(1999, 3, 15), 13));
        store.addEvent(QStringLiteral("next day"), at(QDate(1999, 3, 16), 9));
        const QLocale before;
        // The C locale makes the month name read as Mar; the default is restored before the
        // compares, which may return early.
        QLocale::setDefault(QLocale::c());
        const QDate parsed = PlannerForms::parseDate(QStringLiteral("15 Mar 1999"));
        const QStringList lines =
            CalendarListing::fill(store.events(), QStringLiteral("15 Mar 1999"), 1).lines();
        QLocale::setDefault(before);
        QCOMPARE(parsed, QDate(1999, 3, 15));
        QCOMPARE(lines, QStringList{"01:00 PM  lunch"});
    }

    // A weekly standup from another program: Mondays at 9:30 from 12/7/2026,
    // 12/21 skipped, 12/14 moved to Wednesday 12/16 at 11:00.
    void repeatingEvents_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("lines");
        const QString standup = QStringLiteral("Smith, John : standup");
        // From 12/7, four weeks cover 12/7 to 1/3: the series gives 12/7, the moved 12/16 and
        // 12/28, with 12/14 and 12/21 absent, and review on 12/31 sorts in by date.
        QTest::newRow("four weeks")
            << "12/7/2026" << 28
            << QStringList{"2026/12/07  09:30 AM  " + standup, "2026/12/16  11:00 AM  " + standup,
                           "2026/12/28  09:30 AM  " + standup, "2026/12/31  08:00 AM  review"};
        QTest::newRow("the moved day") << "12/16/2026" << 1 << QStringList{"11:00 AM  " + standup};
        QTest::newRow("the day it moved from") << "12/14/2026" << 1 << QStringList{};
        QTest::newRow("the skipped day") << "12/21/2026" << 1 << QStringList{};
        // Six days from 12/1 end on 12/6, the day before the first occurrence.
        QTest::newRow("before the first") << "12/1/2026" << 6 << QStringList{};
        QTest::newRow("a fortnight a year on")
            << "12/6/2027" << 14
            << QStringList{"2027/12/06  09:30 AM  " + standup, "2027/12/13  09:30 AM  " + standup};
    }
    void repeatingEvents()
    {
        QFETCH(QString, dateText);
        QFETCH(int, days);
        QFETCH(QStringList, lines);
        PlannerStore store;
        // The series comes from a calendar file copied into the store's Calendar folder and read
        // as it stands.
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/event-standup.ics"),
                            store.root() + QStringLiteral("/Personal Folders/Calendar/s.ics")));
        store.addEvent(QStringLiteral("review"), at(QDate(2026, 12, 31), 8));
        const PairedList list = CalendarListing::fill(store.events(), dateText, days);
        QCOMPARE(list.lines(), lines);
        // Every occurrence opens the series.
        for (const PairedList::Row& row : list.rows()) {
            const auto item = store.pim().getItemFromID(list.entryIdOf(row.id),
                                                        store.folder("Calendar")->storeId());
            QVERIFY(row.line.endsWith(QStringLiteral("  ") + item->subject()));
        }
    }

    // A repeating task is listed at its current occurrence; completing it
    // moves it on to the next, still open.
    void repeatingTaskAtItsCurrentOccurrence()
    {
        PlannerStore store;
        QFile file(store.root() + QStringLiteral("/Personal Folders/Tasks/timesheet.ics"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//Groupware 3.4//EN\r\n"
            "BEGIN:VTODO\r\nUID:timesheet@example.com\r\nDTSTAMP:20260301T080000Z\r\n"
            "DTSTART;VALUE=DATE:20260310\r\nDUE;VALUE=DATE:20260310\r\n"
            "RRULE:FREQ=WEEKLY\r\nSUMMARY:Timesheet\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        file.close();
        // Position 6 is Not Complete and 3 is Complete, as statusEntries orders them; the moment
        // is always 3/10 10:00.
        const auto lines = [&](int position, double days) {
            return TaskListing::fill(store.tasks(), TaskStatus::code(position), at(March10, 10),
                                     days)
                .lines();
        };
        // Due 3/10, within five days and open, so it is listed.
        QCOMPARE(lines(6, 5), QStringList{"1-Normal\t2026/03/10  Timesheet"});
        // The folder holds only this task.
        const auto task = std::dynamic_pointer_cast<outlook::TaskItem>(store.tasks().item(1));
        task->markComplete();
        task->save();
        // Completed, it moves on to 3/17, past the 5-day cutoff of 3/15 10:00 but within 8 days
        // (3/18 10:00), and stays open, so Complete lists nothing.
        QCOMPARE(lines(6, 5), QStringList{});
        QCOMPARE(lines(6, 8), QStringList{"1-Normal\t2026/03/17  Timesheet"});
        QCOMPARE(lines(3, 8), QStringList{});
    }

    // A contact's listing shows a series once, at its next occurrence.
    void repeatingEventOfAContact_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("line");
        QTest::newRow("before the first") << QDate(2026, 11, 2) << "2026/12/07  09:30 AM";
        QTest::newRow("the moved one is next") << QDate(2026, 12, 15) << "2026/12/16  11:00 AM";
        QTest::newRow("past the skipped one") << QDate(2026, 12, 17) << "2026/12/28  09:30 AM";
    }
    void repeatingEventOfAContact()
    {
        QFETCH(QDate, today);
        QFETCH(QString, line);
        PlannerStore store;
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/event-standup.ics"),
                            store.root() + QStringLiteral("/Personal Folders/Calendar/s.ics")));
        // eventsOf takes no date, so the clock is set around the call and reset before the
        // compare, which could return early.
        Clock::setNow(at(today, 10));
        const QStringList lines =
            ContactMatch::eventsOf(store.events(), QStringLiteral("Smith, John")).lines();
        Clock::reset();
        QCOMPARE(lines, QStringList{line + QStringLiteral("  Smith, John : standup")});
    }

    void linkPrefix_data()
    {
        QTest::addColumn<bool>("linkCompany");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("name only") << false << "Smith, John : ";
        QTest::newRow("company and name") << true << "Acme (Smith, John) : ";
    }
    void linkPrefix()
    {
        QFETCH(bool, linkCompany);
        QFETCH(QString, prefix);
        // linkCompany puts the company first, with the name in brackets.
        QCOMPARE(ContactMatch::linkPrefix(QStringLiteral("Smith, John"), QStringLiteral("Acme"),
                                          linkCompany),
                 prefix);
    }

    void contactListings_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("events");
        // The match keeps the case of the text, so SMITH, JOHN and smith, john are left out;
        // complete and far-off tasks, the 1999 event and the bracketed company link all count, and
        // no due date shows as 3/10, the date passed as today.
        QTest::newRow("by File As")
            << "Smith, John"
            << QStringList{"1-Normal\t2026/03/10  Smith, John : no due date",
                           "1-Normal\t2026/12/01  Smith, John : far away",
                           "2-Low\t2026/03/01  Acme (Smith, John) : done last week"}
            << QStringList{"1999/03/15  08:00 AM  Smith, John : breakfast"};
        // By company, the text matches subjects holding Acme in that case, tasks and events alike,
        // but not acme picnic.
        QTest::newRow("by company")
            << "Acme"
            << QStringList{"1-Normal\t2026/03/11  Acme (Jones, Mary) : offer",
                           "2-Low\t2026/03/01  Acme (Smith, John) : done last week"}
            << QStringList{"2026/01/02  02:30 PM  Acme visit"};
        // ContactMatch::placeholder() and empty text both give empty listings.
        QTest::newRow("the placeholder lists nothing")
            << ContactMatch::placeholder() << QStringList{} << QStringList{};
        QTest::newRow("nothing lists nothing") << QString() << QStringList{} << QStringList{};
    }
    void contactListings()
    {
        QFETCH(QString, searchText);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, events);
        PlannerStore store;
        store.addTask(QStringLiteral("Smith, John : far away"), QDate(2026, 12, 1));
        store.addTask(QStringLiteral("Smith, John : no due date"));
        store.addTask(QStringLiteral("Acme (Smith, John) : done last week"), QDate(2026, 3, 1), 0,
                      2);
        store.addTask(QStringLiteral("Acme (Jones, Mary) : offer"), QDate(2026, 3, 11));
        store.addTask(QStringLiteral("SMITH, JOHN : other case"), QDate(2026, 3, 11));
        store.addTask(QStringLiteral("acme picnic"), QDate(2026, 3, 11));
        store.addEvent(QStringLiteral("Smith, John : breakfast"), at(QDate(1999, 3, 15), 8));
        store.addEvent(QStringLiteral("Acme visit"), at(QDate(2026, 1, 2), 14, 30));
        store.addEvent(QStringLiteral("smith, john : lower case"), at(QDate(2026, 1, 3), 9));
        // Tasks are given today explicitly; eventsOf takes no date and lists past events too.
        QCOMPARE(ContactMatch::tasksOf(store.tasks(), searchText, March10).lines(), tasks);
        QCOMPARE(ContactMatch::eventsOf(store.events(), searchText).lines(), events);
    }
};

KESTROVA_TEST_MAIN(PlannerListsTest)
#include "PlannerListsTest.moc"
