/*
 * Tests when ReminderScheduler finds alarms due, and what Reminders writes back when one is
 * answered. The calendar files are written by hand into a ReminderStore, and time is set through
 * Clock::setNow instead of waited for. Each scheduler gets a callback that returns the store's
 * calendar and task folders, and tests move the clock and call check() to step it. Reminders holds
 * a scheduler, a D-Bus connection and a window. Answers such as "dismiss" or "snooze10" rewrite
 * the calendar file, and tests compare its bytes with what was written before.
 */
#include "reminders/ReminderScheduler.h"

#include "core/ScriptedDialogs.h"
#include "core/Settings.h"
#include "reminders/ReminderStore.h"
#include "reminders/ReminderWindow.h"
#include "reminders/Reminders.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

// A timed event with one display alarm 15 minutes before its 15:00 UTC start, so the alarm falls
// at 14:45 UTC. The X-OTHER line with its parameter lets byte comparisons show that a rewrite
// leaves unhandled lines as they were.
const QByteArray budgetReview = "BEGIN:VEVENT\n"
                                "UID:meeting-1\n"
                                "DTSTAMP:20261201T120000Z\n"
                                "DTSTART:20261214T150000Z\n"
                                "DTEND:20261214T160000Z\n"
                                "SUMMARY:Budget review\n"
                                "LOCATION:Room 4\n"
                                "X-OTHER;X-KEEP=yes:kept as written\n"
                                "BEGIN:VALARM\n"
                                "TRIGGER;RELATED=START:-PT15M\n"
                                "ACTION:DISPLAY\n"
                                "DESCRIPTION:Budget review\n"
                                "END:VALARM\n"
                                "END:VEVENT\n";

// Another event in the same file, which no answer may touch.
const QByteArray lunch = "BEGIN:VEVENT\n"
                         "UID:lunch-1\n"
                         "DTSTAMP:20261201T120000Z\n"
                         "DTSTART:20261214T170000Z\n"
                         "DURATION:PT1H\n"
                         "SUMMARY:Lunch\n"
                         "BEGIN:VALARM\n"
                         "UID:lunch-alarm\n"
                         "TRIGGER:-PT30M\n"
                         "ACTION:DISPLAY\n"
                         "DESCRIPTION:Lunch\n"
                         "END:VALARM\n"
                         "END:VEVENT\n";

// Writes LastRun under the Kestrova/Reminders settings; the "first run" row of missedAtStartUp
// uses an empty value. A failed write is recorded as a test failure through QVERIFY.
void setLastRun(const QString& value)
{
    QVERIFY(WriteSetting("Kestrova", "Reminders", "LastRun", value));
}

// Turns "\n" line ends into "\r\n" so that expected texts match the bytes ReminderStore::write
// puts on disk.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

} // namespace

class ReminderSchedulerTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with LastRun empty, so start() has no earlier run to look back to unless
    // the test sets one.
    void init() { setLastRun(QString()); }
    // Undoes Clock::setNow so a time frozen by one test does not carry into the next.
    void cleanup() { Clock::reset(); }

    void alarmMoments_data();
    void alarmMoments();
    void firesAtItsMomentOnce();
    void repeatingEventRemindsEachOccurrence();
    void missedAtStartUp_data();
    void missedAtStartUp();
    void missedShowInTheWindow();
    void dismissWritesAcknowledged();
    void snoozeAddsSnoozeAlarm();
    void answerToAChangedItemWritesNothing();
    void windowAnswers();
};

// When each kind of alarm goes off, or that it does not.
void ReminderSchedulerTest::alarmMoments_data()
{
    // task picks the Tasks folder instead of Calendar; fires is the expected UTC moment and is
    // compared only when valid.
    QTest::addColumn<bool>("task");
    QTest::addColumn<QByteArray>("component");
    QTest::addColumn<QDateTime>("fires"); // invalid: never in the window

    // An event from 15:00 to 16:00 UTC on the 14th and a task due at 17:00 UTC; each row adds one
    // alarm and the closing line.
    const QByteArray event = "BEGIN:VEVENT\nUID:e\nDTSTAMP:20261201T120000Z\n"
                             "DTSTART:20261214T150000Z\nDTEND:20261214T160000Z\nSUMMARY:E\n";
    const QByteArray task = "BEGIN:VTODO\nUID:t\nDTSTAMP:20261201T120000Z\n"
                            "DUE:20261214T170000Z\nSUMMARY:T\n";
    const auto alarm = [](const QByteArray& lines) -> QByteArray {
        return "BEGIN:VALARM\n" + lines + "DESCRIPTION:x\nEND:VALARM\n";
    };
    const QByteArray display = "ACTION:DISPLAY\n";

    // -PT15M counts from the start: 15:00 − 15 min = 14:45.
    QTest::newRow("before start") << false
                                  << event + alarm("TRIGGER:-PT15M\n" + display) + "END:VEVENT\n"
                                  << ReminderStore::utc("2026-12-14T14:45:00Z");
    // RELATED=END counts from DTEND: 16:00 − 10 min = 15:50.
    QTest::newRow("before end") << false
                                << event + alarm("TRIGGER;RELATED=END:-PT10M\n" + display) +
                                       "END:VEVENT\n"
                                << ReminderStore::utc("2026-12-14T15:50:00Z");
    // -P1D from the 15:00 start on the 14th gives 15:00 on the 13th, which is still inside the
    // window opening at midnight on the 13th.
    QTest::newRow("a day before") << false
                                  << event + alarm("TRIGGER:-P1D\n" + display) + "END:VEVENT\n"
                                  << ReminderStore::utc("2026-12-13T15:00:00Z");
    // An absolute trigger fires at its own moment, whatever the event's start.
    QTest::newRow("at a moment")
        << false
        << event + alarm("TRIGGER;VALUE=DATE-TIME:20261214T080000Z\n" + display) + "END:VEVENT\n"
        << ReminderStore::utc("2026-12-14T08:00:00Z");
    // An audio alarm counts like a display one: 15:00 − 5 min = 14:55.
    QTest::newRow("sound") << false
                           << event + alarm("TRIGGER:-PT5M\nACTION:AUDIO\n") + "END:VEVENT\n"
                           << ReminderStore::utc("2026-12-14T14:55:00Z");
    // An EMAIL action yields no reminder at all.
    QTest::newRow("e-mail is the server's")
        << false << event + alarm("TRIGGER:-PT5M\nACTION:EMAIL\n") + "END:VEVENT\n"
        << QDateTime();
    // Acknowledged at 14:46, after its 14:45 moment, so that firing counts as done and nothing is
    // due.
    QTest::newRow("acknowledged after it")
        << false
        << event + alarm("TRIGGER:-PT15M\nACKNOWLEDGED:20261214T144600Z\n" + display) +
               "END:VEVENT\n"
        << QDateTime();
    // Acknowledged a day before the moment, which does not cover the 14:45 firing, so it is still
    // due.
    QTest::newRow("acknowledged before it")
        << false
        << event + alarm("TRIGGER:-PT15M\nACKNOWLEDGED:20261213T144600Z\n" + display) +
               "END:VEVENT\n"
        << ReminderStore::utc("2026-12-14T14:45:00Z");
    // A trigger that cannot be read is dropped without an error.
    QTest::newRow("unreadable trigger")
        << false << event + alarm("TRIGGER:soon\n" + display) + "END:VEVENT\n"
        << QDateTime();
    // For a task, RELATED=END counts from DUE: 17:00 − 1 h = 16:00.
    QTest::newRow("task before due")
        << true << task + alarm("TRIGGER;RELATED=END:-PT1H\n" + display) + "END:VTODO\n"
        << ReminderStore::utc("2026-12-14T16:00:00Z");
    // STATUS:COMPLETED silences the task's alarm.
    QTest::newRow("completed task")
        << true
        << task + "STATUS:COMPLETED\n" + alarm("TRIGGER;RELATED=END:-PT1H\n" + display) +
               "END:VTODO\n"
        << QDateTime();
}

void ReminderSchedulerTest::alarmMoments()
{
    QFETCH(bool, task);
    QFETCH(QByteArray, component);
    QFETCH(QDateTime, fires);

    ReminderStore store;
    // The item goes into the Tasks or the Calendar folder by the row's kind, because the scheduler
    // is expected to read both.
    store.write(task ? store.tasks() : store.calendar(), QStringLiteral("item.ics"), component);
    // The lambda returns the folders each time it is called, so the scheduler reads whatever the
    // store holds at that moment.
    ReminderScheduler scheduler([&] { return store.folders(); });
    // The window runs from midnight on the 13th to midnight on the 16th and covers every expected
    // moment in the rows. An empty result therefore means the alarm never fires, not that it fell
    // outside the window.
    const QList<Reminder> due = scheduler.dueBetween(ReminderStore::utc("2026-12-13T00:00:00Z"),
                                                     ReminderStore::utc("2026-12-16T00:00:00Z"));
    if (!fires.isValid()) {
        QVERIFY(due.isEmpty());
        return;
    }
    QCOMPARE(due.size(), 1);
    // toUTC makes the comparison independent of the time spec that fires comes back with.
    QCOMPARE(due.first().fires.toUTC(), fires);
    QCOMPARE(due.first().subject, task ? QStringLiteral("T") : QStringLiteral("E"));
}

// The timer aims at the alarm; at its moment the alarm goes off, once.
void ReminderSchedulerTest::firesAtItsMomentOnce()
{
    ReminderStore store;
    store.write(store.calendar(), QStringLiteral("budget.ics"), budgetReview);
    // Thirty seconds before the 14:45 alarm, so the first timer interval works out to 14:45:00 −
    // 14:44:30 = 30 000 ms.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:44:30Z"));
    ReminderScheduler scheduler([&] { return store.folders(); });
    QSignalSpy due(&scheduler, &ReminderScheduler::due);
    QSignalSpy missed(&scheduler, &ReminderScheduler::missed);
    scheduler.start();

    QVERIFY(missed.isEmpty()); // a first run has missed nothing
    QCOMPARE(scheduler.nextDue().toUTC(), ReminderStore::utc("2026-12-14T14:45:00Z"));
    QCOMPARE(scheduler.timerInterval(), 30 * 1000);

    // One second short of the moment: check() must not fire early.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:44:59Z"));
    scheduler.check();
    QVERIFY(due.isEmpty());
    Clock::setNow(ReminderStore::utc("2026-12-14T14:45:00Z"));
    scheduler.check();
    QCOMPARE(due.size(), 1);
    // Each due signal carries one argument, a QList<Reminder> of what went off together.
    const auto reminders = due.first().first().value<QList<Reminder>>();
    QCOMPARE(reminders.size(), 1);
    QCOMPARE(reminders.first().subject, QStringLiteral("Budget review"));
    QCOMPARE(reminders.first().location, QStringLiteral("Room 4"));
    QCOMPARE(reminders.first().occurs.toUTC(), ReminderStore::utc("2026-12-14T15:00:00Z"));
    // Nothing more is due today: the timer waits its longest, a minute.
    QCOMPARE(scheduler.timerInterval(), 60 * 1000);

    // Five minutes later, the same alarm must not fire again.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:50:00Z"));
    scheduler.check();
    QCOMPARE(due.size(), 1);
}

void ReminderSchedulerTest::repeatingEventRemindsEachOccurrence()
{
    ReminderStore store;
    // A daily stand-up at 09:00 New York time: four occurrences from the 14th with the 16th
    // excluded, and an alarm 10 minutes before each start.
    store.write(store.calendar(), QStringLiteral("standup.ics"),
                "BEGIN:VEVENT\n"
                "UID:standup\n"
                "DTSTAMP:20261201T120000Z\n"
                "DTSTART;TZID=America/New_York:20261214T090000\n"
                "DTEND;TZID=America/New_York:20261214T091500\n"
                "RRULE:FREQ=DAILY;COUNT=4\n"
                "EXDATE;TZID=America/New_York:20261216T090000\n"
                "SUMMARY:Stand-up\n"
                "BEGIN:VALARM\n"
                "UID:standup-alarm\n"
                "TRIGGER:-PT10M\n"
                "ACTION:DISPLAY\n"
                "DESCRIPTION:Stand-up\n"
                "END:VALARM\n"
                "END:VEVENT\n");
    // Midnight UTC on the 14th, before any occurrence's alarm.
    Clock::setNow(ReminderStore::utc("2026-12-14T00:00:00Z"));
    ReminderScheduler scheduler([&] { return store.folders(); });
    QSignalSpy due(&scheduler, &ReminderScheduler::due);
    scheduler.start();

    // 08:50 in New York each day (13:50 UTC), the excluded day left out.
    QStringList fired;
    // Days 14 to 18: COUNT=4 gives the 14th to the 17th, EXDATE removes the 16th, and the 18th is
    // past the count, so three alarms are expected. Each day is checked one minute early, then at
    // the moment.
    for (int day = 14; day <= 18; ++day) {
        Clock::setNow(ReminderStore::utc(
            QStringLiteral("2026-12-%1T13:49:00Z").arg(day).toLatin1().constData()));
        scheduler.check();
        Clock::setNow(ReminderStore::utc(
            QStringLiteral("2026-12-%1T13:50:00Z").arg(day).toLatin1().constData()));
        scheduler.check();
    }
    // Gathers the firing moments of every reminder from every due signal, in order.
    for (const QList<QVariant>& signal : std::as_const(due))
        for (const Reminder& r : signal.first().value<QList<Reminder>>())
            fired << r.fires.toUTC().toString(Qt::ISODate);
    QCOMPARE(fired, QStringList({QStringLiteral("2026-12-14T13:50:00Z"),
                                 QStringLiteral("2026-12-15T13:50:00Z"),
                                 QStringLiteral("2026-12-17T13:50:00Z")}));
}

// What went off while the program was closed is shown once, together,
// back to the last run but no further than a week.
void ReminderSchedulerTest::missedAtStartUp_data()
{
    // lastRun is the stored setting; expected lists, in order, the subjects the one missed signal
    // should carry, or nothing.
    QTest::addColumn<QString>("lastRun");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first run") << QString() << QStringList();
    // Last run 11:00, now 14:00: Noon and One o'clock fall between. Ten o'clock came before the
    // last run, and Later is still ahead.
    QTest::newRow("since the last run")
        << QStringLiteral("2026-12-14T11:00:00Z")
        << QStringList({QStringLiteral("Noon"), QStringLiteral("One o'clock")});
    // A last run thirteen days back is cut to a week. 14:00 on the 14th minus seven days is 14:00
    // on the 7th, so Six days ago (the 8th) is in and Eight days ago (the 6th) is out.
    QTest::newRow("a week at most")
        << QStringLiteral("2026-12-01T00:00:00Z")
        << QStringList({QStringLiteral("Six days ago"), QStringLiteral("Ten o'clock"),
                        QStringLiteral("Noon"), QStringLiteral("One o'clock")});
}

void ReminderSchedulerTest::missedAtStartUp()
{
    QFETCH(QString, lastRun);
    QFETCH(QStringList, expected);

    ReminderStore store;
    // Builds an event whose PT0S alarm fires at its start, so each alarm moment is the start
    // given.
    const auto event = [](const char* uid, const char* start, const char* subject) -> QByteArray {
        return QByteArray("BEGIN:VEVENT\nUID:") + uid +
               "\nDTSTAMP:20261201T120000Z\nDTSTART:" + start + "\nDTEND:" + start +
               "\nSUMMARY:" + subject +
               "\nBEGIN:VALARM\nTRIGGER:PT0S\nACTION:DISPLAY\nDESCRIPTION:x\nEND:VALARM\n"
               "END:VEVENT\n";
    };
    store.write(store.calendar(), QStringLiteral("all.ics"),
                event("a", "20261206T120000Z", "Eight days ago") +
                    event("b", "20261208T120000Z", "Six days ago") +
                    event("c", "20261214T100000Z", "Ten o'clock") +
                    event("d", "20261214T120000Z", "Noon") +
                    event("e", "20261214T130000Z", "One o'clock") +
                    event("f", "20261214T150000Z", "Later"));
    setLastRun(lastRun);
    Clock::setNow(ReminderStore::utc("2026-12-14T14:00:00Z"));

    {
        ReminderScheduler scheduler([&] { return store.folders(); });
        QSignalSpy missed(&scheduler, &ReminderScheduler::missed);
        scheduler.start();
        QStringList subjects;
        if (!missed.isEmpty())
            for (const Reminder& r : missed.first().first().value<QList<Reminder>>())
                subjects << r.subject;
        // Everything missed arrives in a single signal, and there is no signal when the list is
        // empty.
        QCOMPARE(missed.size(), expected.isEmpty() ? 0 : 1);
        QCOMPARE(subjects, expected);
        scheduler.stop();
    }
    // Shown once: the next start has nothing more to show.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:01:00Z"));
    ReminderScheduler again([&] { return store.folders(); });
    QSignalSpy missed(&again, &ReminderScheduler::missed);
    again.start();
    QVERIFY(missed.isEmpty());
}

void ReminderSchedulerTest::missedShowInTheWindow()
{
    ReminderStore store;
    store.write(store.calendar(), QStringLiteral("day.ics"), budgetReview + lunch);
    // Last run at noon and now 16:40: the budget alarm (14:45) and the lunch alarm (17:00 − 30 min
    // = 16:30) both went off in between.
    setLastRun(QStringLiteral("2026-12-14T12:00:00Z"));
    Clock::setNow(ReminderStore::utc("2026-12-14T16:40:00Z"));
    // A bus connection under a name that was never connected gives Reminders no notification
    // server, so missed reminders go to its own window.
    Reminders reminders([&] { return store.folders(); }, QDBusConnection(QStringLiteral("none")),
                        nullptr);
    reminders.start();
    QVERIFY(reminders.window());
    QVERIFY(reminders.window()->isVisible());
    QCOMPARE(reminders.window()->reminders().size(), 2);
    delete reminders.window();
}

void ReminderSchedulerTest::dismissWritesAcknowledged()
{
    ReminderStore store;
    const QString path =
        store.write(store.calendar(), QStringLiteral("day.ics"), budgetReview + lunch);
    // The bytes as written, kept to compare against after the answer.
    const QByteArray before = ReminderStore::read(path);
    Clock::setNow(ReminderStore::utc("2026-12-14T14:45:00Z"));
    Reminders reminders([&] { return store.folders(); }, QDBusConnection(QStringLiteral("none")),
                        nullptr);
    reminders.start();
    // From 14:00 to 14:45 only the budget alarm is due; lunch's alarm is at 16:30.
    const QList<Reminder> due =
        reminders.scheduler().dueBetween(ReminderStore::utc("2026-12-14T14:00:00Z"), Clock::now());
    QCOMPARE(due.size(), 1);

    // The acknowledgement records the time of the answer, 14:46:07, not the alarm's moment.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:46:07Z"));
    QVERIFY(reminders.answer(due.first(), QStringLiteral("dismiss")));

    // The expected file is the original with a single ACKNOWLEDGED line added at the end of the
    // budget alarm. Every other byte, including the X-OTHER line and the lunch event, must stay
    // unchanged.
    QByteArray expected = before;
    expected.replace(
        crlf("DESCRIPTION:Budget review\nEND:VALARM\n"),
        crlf("DESCRIPTION:Budget review\nACKNOWLEDGED:20261214T144607Z\nEND:VALARM\n"));
    QCOMPARE(ReminderStore::read(path), expected);
    // Dismissed, it does not come back, not even at the next start.
    QVERIFY(reminders.scheduler()
                .dueBetween(ReminderStore::utc("2026-12-14T14:00:00Z"), Clock::now())
                .isEmpty());
    // Once the store is let go, an answer arriving late touches nothing.
    reminders.stop();
    // After stop(), the answer is expected to fail and leave the dismissed file as it is.
    const QByteArray dismissed = ReminderStore::read(path);
    QVERIFY(!reminders.answer(due.first(), QStringLiteral("snooze5")));
    QCOMPARE(ReminderStore::read(path), dismissed);
}

void ReminderSchedulerTest::snoozeAddsSnoozeAlarm()
{
    ReminderStore store;
    const QString path =
        store.write(store.calendar(), QStringLiteral("day.ics"), budgetReview + lunch);
    const QByteArray before = ReminderStore::read(path);
    Clock::setNow(ReminderStore::utc("2026-12-14T14:45:00Z"));
    Reminders reminders([&] { return store.folders(); }, QDBusConnection(QStringLiteral("none")),
                        nullptr);
    // The spy is made before start() so every due signal is counted.
    QSignalSpy due(&reminders.scheduler(), &ReminderScheduler::due);
    reminders.start();
    const QList<Reminder> now =
        reminders.scheduler().dueBetween(ReminderStore::utc("2026-12-14T14:00:00Z"), Clock::now());
    QCOMPARE(now.size(), 1);

    Clock::setNow(ReminderStore::utc("2026-12-14T14:46:00Z"));
    // snooze10 at 14:46 moves the alarm to 14:56.
    QVERIFY(reminders.answer(now.first(), QStringLiteral("snooze10")));

    // RFC 9074: the alarm gets a UID to be named by, is acknowledged, and a
    // snooze alarm at the new moment names it.
    const QByteArray snoozed = ReminderStore::read(path);
    // The budget alarm had no UID, so one of 36 hex digits and dashes is expected right after its
    // BEGIN:VALARM.
    const QRegularExpression uidLine(QStringLiteral("BEGIN:VALARM\r\nUID:([0-9a-f-]{36})\r\n"));
    const QRegularExpressionMatch uid = uidLine.match(QString::fromLatin1(snoozed));
    QVERIFY(uid.hasMatch());
    const QByteArray original = uid.captured(1).toLatin1();
    // The snooze alarm must come right after the original, just before the budget event ends and
    // the lunch event begins. It must carry the 14:56 trigger and a RELATED-TO naming the original
    // UID.
    const QRegularExpression snoozeBlock(
        QStringLiteral("BEGIN:VALARM\r\nUID:[0-9a-f-]{36}\r\n"
                       "TRIGGER;VALUE=DATE-TIME:20261214T145600Z\r\n"
                       "RELATED-TO;RELTYPE=SNOOZE:%1\r\n"
                       "ACTION:DISPLAY\r\nDESCRIPTION:Budget review\r\nEND:VALARM\r\n"
                       "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:lunch-1\r\n")
            .arg(QString::fromLatin1(original)));
    QVERIFY2(snoozeBlock.match(QString::fromLatin1(snoozed)).hasMatch(), snoozed.constData());
    // Removes the snooze block, found as the first VALARM with a UID after the ACKNOWLEDGED line,
    // using the match length less the trailing lunch lines. It then drops the added UID and
    // ACKNOWLEDGED lines, and what is left must equal the file as written.
    QByteArray rest = snoozed;
    rest.remove(rest.indexOf("BEGIN:VALARM\r\nUID:", rest.indexOf("ACKNOWLEDGED")),
                snoozeBlock.match(QString::fromLatin1(snoozed)).capturedLength() -
                    int(qstrlen("END:VEVENT\r\nBEGIN:VEVENT\r\nUID:lunch-1\r\n")));
    rest.replace("UID:" + original + "\r\n", "");
    rest.replace("ACKNOWLEDGED:20261214T144600Z\r\n", "");
    QCOMPARE(rest, before);

    // The snooze alarm goes off at its moment; dismissed, it goes, and the
    // acknowledgement moves on to the alarm it repeated.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:55:00Z"));
    // At 14:55 the next moment is the snooze's 14:56, not the acknowledged 14:45.
    QCOMPARE(reminders.scheduler().nextDue().toUTC(), ReminderStore::utc("2026-12-14T14:56:00Z"));
    Clock::setNow(ReminderStore::utc("2026-12-14T14:56:00Z"));
    reminders.scheduler().check();
    // Exactly one due signal since start, and it carries the snooze alarm.
    QCOMPARE(due.size(), 1);
    const Reminder again = due.first().first().value<QList<Reminder>>().first();
    QVERIFY(again.alarm.isSnooze());
    QVERIFY(reminders.answer(again, QStringLiteral("dismiss")));
    // After the snooze is dismissed, the snooze block is gone, the original keeps its UID, and its
    // ACKNOWLEDGED now holds 14:56:00.
    QByteArray expected = before;
    expected.replace(crlf("BEGIN:VALARM\nTRIGGER;RELATED=START:-PT15M\n"),
                     crlf("BEGIN:VALARM\nUID:" + original + "\nTRIGGER;RELATED=START:-PT15M\n"));
    expected.replace(
        crlf("DESCRIPTION:Budget review\nEND:VALARM\n"),
        crlf("DESCRIPTION:Budget review\nACKNOWLEDGED:20261214T145600Z\nEND:VALARM\n"));
    QCOMPARE(ReminderStore::read(path), expected);
}

// Another program took the alarm away since it went off: the answer says
// so and writes nothing.
void ReminderSchedulerTest::answerToAChangedItemWritesNothing()
{
    ReminderStore store;
    const QString path = store.write(store.calendar(), QStringLiteral("day.ics"), budgetReview);
    Clock::setNow(ReminderStore::utc("2026-12-14T14:45:00Z"));
    Reminders reminders([&] { return store.folders(); }, QDBusConnection(QStringLiteral("none")),
                        nullptr);
    reminders.start();
    const QList<Reminder> due =
        reminders.scheduler().dueBetween(ReminderStore::utc("2026-12-14T14:00:00Z"), Clock::now());
    QCOMPARE(due.size(), 1);
    // The file is rewritten with the alarm at -PT20M after the reminder was taken, so the alarm
    // the answer points at no longer matches.
    QByteArray changed = budgetReview;
    changed.replace("-PT15M", "-PT20M");
    store.write(store.calendar(), QStringLiteral("day.ics"), changed);
    const QByteArray before = ReminderStore::read(path);

    // Scripted dialogs answer the expected message box with OK and record it, so the test runs
    // unattended and can read the message.
    ScriptedDialogs::Install dialogs;
    dialogs->expectMessageBox(QStringLiteral("OK"));
    QVERIFY(!reminders.answer(due.first(), QStringLiteral("dismiss")));
    QCOMPARE(dialogs->messageBoxes().size(), 1);
    QVERIFY(dialogs->messageBoxes().first().message.startsWith(
        QStringLiteral("The reminder \"Budget review\" could not be saved")));
    // The file keeps the bytes of the changed version.
    QCOMPARE(ReminderStore::read(path), before);
}

// Without a notification server the reminders come in the program's own
// window, whose buttons answer them.
void ReminderSchedulerTest::windowAnswers()
{
    ReminderStore store;
    const QString path =
        store.write(store.calendar(), QStringLiteral("day.ics"), budgetReview + lunch);
    // Start at 14:00, then jump to 16:31 so the 14:45 budget alarm and the 16:30 lunch alarm go
    // off in one check.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:00:00Z"));
    Reminders reminders([&] { return store.folders(); }, QDBusConnection(QStringLiteral("none")),
                        nullptr);
    reminders.start();
    Clock::setNow(ReminderStore::utc("2026-12-14T16:31:00Z"));
    reminders.scheduler().check();

    ReminderWindow* window = reminders.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("ReminderList"));
    // Rows follow firing order: Budget review first, then Lunch.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Budget review"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Lunch"));

    // Selects the Lunch row and a one-hour snooze: 16:31 + 1 h = 17:31.
    window->select(1);
    auto* snoozeTime = window->findChild<QComboBox*>(QStringLiteral("cboSnooze"));
    snoozeTime->setCurrentIndex(snoozeTime->findText(QStringLiteral("1 hour")));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSnooze")), Qt::LeftButton);
    // The lunch alarm already has the UID lunch-alarm, so the snooze names it directly, and the
    // answered row leaves the list.
    QVERIFY(ReminderStore::read(path).contains(
        "TRIGGER;VALUE=DATE-TIME:20261214T173100Z\r\nRELATED-TO;RELTYPE=SNOOZE:lunch-alarm\r\n"));
    QCOMPARE(list->topLevelItemCount(), 1);

    // Dismiss, with only Budget review left, acknowledges it at 16:31; once the list is empty the
    // window hides.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdDismiss")),
                      Qt::LeftButton);
    QVERIFY(ReminderStore::read(path).contains(
        "DESCRIPTION:Budget review\r\nACKNOWLEDGED:20261214T163100Z\r\nEND:VALARM\r\n"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!window->isVisible());
    delete window;
}

KESTROVA_TEST_MAIN(ReminderSchedulerTest)
#include "ReminderSchedulerTest.moc"
