/*
 * Drives the appointment and task windows through their widgets and checks what they write to
 * iCalendar files. Each test builds its own WindowsFixture, writes or creates an item, opens it
 * with ItemWindow::display, changes widgets found by object name, triggers the save action, and
 * then reads the file twice: as raw bytes, and through KCalendarCore as another calendar program
 * would. The raw checks use linesWithout so that only the properties a test touched may differ
 * from the input. The KCalendarCore checks show that the times, rules and alarms mean the same to
 * other programs. The Clock is reset after every test, and the presenter is installed once before
 * the first.
 */
#include "WindowsFixture.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/AppointmentWindow.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "support/TestMain.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

// 10:00 in New York on Tuesday 8 December 2026.
const QByteArray eventFile = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:event-1\r\nDTSTAMP:20260101T000000Z\r\n"
                             "SUMMARY:Dentist\r\nLOCATION:Main Street\r\n"
                             "DTSTART:20261208T150000Z\r\nDTEND:20261208T160000Z\r\n"
                             "X-OTHER-PROGRAM;X-P=1:kept\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";

// Reads a named file from the calendar folder of the test data directory, as raw bytes.
QByteArray fixture(const char* name)
{
    return WindowsFixture::read(QStringLiteral(KESTROVA_TEST_DATA "/calendar/") +
                                QLatin1String(name));
}

// Finds a child widget of type T by object name. A missing name only warns and returns null, so
// the warning names the widget before the caller's dereference stops the test.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no child" << name;
    return found;
}

// The file as a calendar program reads it.
KCalendarCore::MemoryCalendar::Ptr readCalendar(const QString& path)
{
    // The calendar uses the system zone, the same zone that the tests' zoneless QDateTime values
    // are taken in.
    auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::systemTimeZone());
    KCalendarCore::ICalFormat format;
    // A failed parse only warns; the empty calendar returned then makes master return null, which
    // the callers check.
    if (!format.fromString(calendar, QString::fromUtf8(WindowsFixture::read(path))))
        qWarning() << "not a calendar:" << path;
    return calendar;
}

// Returns the series itself rather than one of its exceptions: the first event with the uid and no
// RECURRENCE-ID, or null when there is none.
KCalendarCore::Event::Ptr master(const KCalendarCore::MemoryCalendar::Ptr& calendar,
                                 const QString& uid)
{
    for (const KCalendarCore::Event::Ptr& event : calendar->events())
        if (event->uid() == uid && !event->hasRecurrenceId())
            return event;
    return {};
}

// The physical lines of data (folding kept apart), without those of the
// properties named and their continuations.
QList<QByteArray> linesWithout(const QByteArray& data, const QList<QByteArray>& names)
{
    QList<QByteArray> kept;
    bool skipping = false;
    // Splitting on '\n' leaves a trailing empty element for data ending in "\r\n"; both sides of
    // each comparison get it, so it does not upset equality.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A folded continuation line follows the decision made for the property line it belongs
        // to.
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (!skipping)
                kept.append(line);
            continue;
        }
        // Each new property line starts unskipped. A name must be followed by ':' or ';', so with
        // {"DTSTART"} the line "DTSTART;TZID=...:..." is dropped while a property whose name
        // merely begins with DTSTART is kept.
        skipping = false;
        for (const QByteArray& name : names)
            skipping |= line.startsWith(name + ':') || line.startsWith(name + ';');
        if (!skipping)
            kept.append(line);
    }
    return kept;
}

// Returns the first line that starts with RRULE, trimmed so its '\r' goes, or an empty array when
// the file has no rule. Only the first physical line is returned, so a folded rule would be cut
// short.
QByteArray ruleLine(const QByteArray& data)
{
    for (QByteArray line : data.split('\n'))
        if (line.startsWith("RRULE"))
            return line.trimmed();
    return QByteArray();
}

// Index meanings come from the window's combo boxes, as the data tables below use them.
void choose(QWidget* w, const char* name, int index)
{
    child<QComboBox>(w, name)->setCurrentIndex(index);
}

} // namespace

// Window tests. Every test function builds its own fixture and files, so nothing carries over
// between them except what cleanup resets.
class EventWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls initTestCase once before all tests and cleanup after each test and each data
    // row, so a fixed time set by one test does not reach the next.
    void initTestCase() { installWindowsPresenter(); }
    void cleanup() { Clock::reset(); }

    // Columns are the RecurrenceFrequency index (1 daily, 2 weekly, 3 monthly, 4 yearly), the
    // interval, weekday codes to tick, the RecurrenceMonthly index, the RecurrenceEnd index (0
    // never, 1 until a date, 2 after a count), the end date, the count and the expected RRULE
    // line. An empty days string leaves the boxes as the window set them.
    void recurrenceChoicesMakeRules_data()
    {
        QTest::addColumn<int>("frequency"); // as RecurrenceBox::Frequency
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("monthly");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("daily") << 1 << 1 << "" << 0 << 0 << QDate() << 0
                               << QByteArray("RRULE:FREQ=DAILY");
        QTest::newRow("every third day, five times")
            << 1 << 3 << "" << 0 << 2 << QDate() << 5
            << QByteArray("RRULE:FREQ=DAILY;INTERVAL=3;COUNT=5");
        QTest::newRow("weekly on Tuesday and Thursday")
            << 2 << 1 << "TU,TH" << 0 << 0 << QDate() << 0
            << QByteArray("RRULE:FREQ=WEEKLY;BYDAY=TU,TH");
        // Until the end of that local day, in UTC (New York is 5 hours behind).
        QTest::newRow("fortnightly on Monday until a date")
            << 2 << 2 << "MO" << 0 << 1 << QDate(2027, 2, 1) << 0
            << QByteArray("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;UNTIL=20270202T045959Z");
        // "-" matches no weekday code, so every box is unticked. The written rule then falls back
        // to the start's weekday, Tuesday 8 December.
        QTest::newRow("weekly with no day ticked takes the start's")
            << 2 << 1 << "-" << 0 << 0 << QDate() << 0 << QByteArray("RRULE:FREQ=WEEKLY;BYDAY=TU");
        // The event starts on the 8th, and 8 December 2026 is the second Tuesday of the month (the
        // 1st is also a Tuesday), hence BYMONTHDAY=8 here and BYDAY=2TU in the next row.
        QTest::newRow("monthly by date") << 3 << 1 << "" << 0 << 0 << QDate() << 0
                                         << QByteArray("RRULE:FREQ=MONTHLY;BYMONTHDAY=8");
        QTest::newRow("monthly by weekday")
            << 3 << 1 << "" << 1 << 0 << QDate() << 0 << QByteArray("RRULE:FREQ=MONTHLY;BYDAY=2TU");
        QTest::newRow("every other year, three times")
            << 4 << 2 << "" << 0 << 2 << QDate() << 3
            << QByteArray("RRULE:FREQ=YEARLY;INTERVAL=2;COUNT=3");
    }
    // Edits every recurrence widget on the plain event, saves, and checks the rule line, the
    // untouched remainder of the file, how another program reads the series, and how the window
    // reads it back.
    void recurrenceChoicesMakeRules()
    {
        QFETCH(int, frequency);
        QFETCH(int, interval);
        QFETCH(QString, days);
        QFETCH(int, monthly);
        QFETCH(int, ending);
        QFETCH(QDate, until);
        QFETCH(int, count);
        QFETCH(QByteArray, rule);
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), eventFile);
        ItemWindow* w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        choose(w, "RecurrenceFrequency", frequency);
        child<QSpinBox>(w, "RecurrenceInterval")->setValue(interval);
        // Ticks exactly the named days and unticks the rest.
        if (!days.isEmpty())
            for (const char* day : {"MO", "TU", "WE", "TH", "FR", "SA", "SU"})
                child<QCheckBox>(w, QByteArray(QByteArray("Recurrence") + day).constData())
                    ->setChecked(days.contains(QLatin1String(day)));
        // The monthly and ending choices are set on every row, including rows where they do not
        // apply; the expected rules show that those choices then leave no trace.
        choose(w, "RecurrenceMonthly", monthly);
        choose(w, "RecurrenceEnd", ending);
        // The date and count widgets are only touched when a row gives them, so the other rows
        // keep the window's defaults.
        if (until.isValid())
            child<QDateEdit>(w, "RecurrenceUntil")->setDate(until);
        if (count)
            child<QSpinBox>(w, "RecurrenceCount")->setValue(count);
        // The widget changes alone must mark the window modified, and saving must clear the mark.
        QVERIFY(w->isModified());
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());

        const QString path = w->currentItem()->filePath();
        const QByteArray written = WindowsFixture::read(path);
        QCOMPARE(ruleLine(written), rule);
        // Apart from the RRULE, the file must match the input line for line. That includes the
        // unknown X-OTHER-PROGRAM property and its parameter, so properties the window does not
        // show survive a save.
        QCOMPARE(linesWithout(written, {"RRULE"}), linesWithout(eventFile, {}));
        // A calendar program reads a series that starts where the event did.
        const auto event = master(readCalendar(path), QStringLiteral("event-1"));
        QVERIFY(event && event->recurs());
        // The series recurs on the event's own date in the local zone, so the rule does not shift
        // the first occurrence.
        QVERIFY(event->recursOn(QDate(2026, 12, 8), QTimeZone::systemTimeZone()));
        // And the window reads back the choices it wrote.
        QCOMPARE(child<QComboBox>(w, "RecurrenceFrequency")->currentIndex(), frequency);
        QCOMPARE(child<QComboBox>(w, "RecurrenceEnd")->currentIndex(), ending);
        // The custom label stays hidden, which shows that the rule read back is one the widgets
        // can express.
        QVERIFY(!child<QLabel>(w, "RecurrenceCustom")->isVisibleTo(w));
    }

    // Another program's zoned weekly event: shown in its own zone, with its
    // people, alarm and left-out date; what is changed is all that changes.
    void zonedSeriesFromAnotherProgram()
    {
        WindowsFixture f;
        const QByteArray original = fixture("weekly-review.ics");
        f.write(QStringLiteral("Calendar"), QStringLiteral("review.ics"), original);
        ItemWindow* w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("review.ics")));
        // The file's zone is kept rather than converted: 10:00 Berlin is shown as 10:00 with
        // Europe/Berlin selected.
        QCOMPARE(child<QComboBox>(w, "TimeZone")->currentText(), QStringLiteral("Europe/Berlin"));
        QCOMPARE(child<QDateTimeEdit>(w, "Start")->dateTime(),
                 QDateTime(QDate(2026, 12, 8), QTime(10, 0)));
        QCOMPARE(child<QDateTimeEdit>(w, "End")->dateTime(),
                 QDateTime(QDate(2026, 12, 8), QTime(11, 0)));
        QCOMPARE(child<QLineEdit>(w, "Organizer")->text(),
                 QStringLiteral("Greta Holm <greta@example.org>"));
        // The organizer comes from the file and cannot be edited here.
        QVERIFY(child<QLineEdit>(w, "Organizer")->isReadOnly());
        QCOMPARE(child<QPlainTextEdit>(w, "Attendees")->toPlainText(),
                 QStringLiteral("Jonas Berg <jonas@example.org>\nIda Lund <ida@example.org>"));
        // Index 2 is weekly, with only Tuesday ticked; the reminder is 15 in unit 1, minutes.
        QCOMPARE(child<QComboBox>(w, "RecurrenceFrequency")->currentIndex(), 2);
        QVERIFY(child<QCheckBox>(w, "RecurrenceTU")->isChecked());
        QVERIFY(!child<QCheckBox>(w, "RecurrenceMO")->isChecked());
        QCOMPARE(child<QSpinBox>(w, "ReminderAmount")->value(), 15);
        QCOMPARE(child<QComboBox>(w, "ReminderUnit")->currentIndex(), 1);
        auto* exceptions = child<QListWidget>(w, "RecurrenceExceptions");
        QCOMPARE(exceptions->count(), 1);
        // Each exception row keeps its start in Qt::UserRole, zoned like the series and at the
        // series' time on 22 December.
        QCOMPARE(exceptions->item(0)->data(Qt::UserRole).toDateTime(),
                 QDateTime(QDate(2026, 12, 22), QTime(10, 0), QTimeZone("Europe/Berlin")));
        QVERIFY(!w->isModified());

        // Saving unchanged writes nothing new.
        w->saveAction()->trigger();
        const QString path = w->currentItem()->filePath();
        // An unchanged save must leave the file byte for byte as it was.
        QCOMPARE(WindowsFixture::read(path), original);

        // Give the left-out date back, move the reminder to an hour, change the place.
        exceptions->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(w, "RemoveException"), Qt::LeftButton);
        QCOMPARE(exceptions->count(), 0);
        // Unit 2 is hours, so 1 gives the TRIGGER -PT1H checked below, which is -3600 seconds.
        child<QComboBox>(w, "ReminderUnit")->setCurrentIndex(2);
        child<QSpinBox>(w, "ReminderAmount")->setValue(1);
        child<QLineEdit>(w, "Location")->setText(QStringLiteral("Room 5"));
        QVERIFY(w->isModified());
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());

        const QByteArray written = WindowsFixture::read(path);
        QVERIFY(written.contains("LOCATION:Room 5\r\n"));
        QVERIFY(written.contains("TRIGGER;RELATED=START:-PT1H\r\n"));
        // EXDATE is left out on the original's side only, because removing the exception deletes
        // that line. Everything else, including the people and zone lines, must be unchanged.
        QCOMPARE(linesWithout(written, {"LOCATION", "TRIGGER"}),
                 linesWithout(original, {"LOCATION", "TRIGGER", "EXDATE"}));
        const auto event =
            master(readCalendar(path), QStringLiteral("5c1f0b9e-weekly-review@example.org"));
        QVERIFY(event);
        QCOMPARE(event->dtStart().timeZone().id(), QByteArray("Europe/Berlin"));
        QVERIFY(event->recurrence()->exDateTimes().isEmpty());
        QVERIFY(event->recursOn(QDate(2026, 12, 22), QTimeZone("Europe/Berlin")));
        QCOMPARE(event->alarms().size(), 1);
        QCOMPARE(event->alarms().first()->startOffset().asSeconds(), -3600);
        // The alarm keeps the description the other program wrote, even though its trigger
        // changed.
        QCOMPARE(event->alarms().first()->text(), QStringLiteral("Default Mozilla Description"));
    }

    // A new zone keeps the wall times shown and describes itself in the file.
    void changingTheZoneKeepsTheShownTimes()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), eventFile);
        ItemWindow* w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        // A UTC time is shown in the local zone.
        QCOMPARE(child<QComboBox>(w, "TimeZone")->currentText(),
                 QStringLiteral("America/New_York"));
        // Changing the zone keeps the wall time shown, not the instant. 15:00Z is 10:00 in New
        // York, and it becomes 10:00 in Tokyo, which is 01:00Z.
        auto* zone = child<QComboBox>(w, "TimeZone");
        zone->setCurrentIndex(zone->findText(QStringLiteral("Asia/Tokyo")));
        QVERIFY(w->isModified());
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());

        const QString path = w->currentItem()->filePath();
        const QByteArray written = WindowsFixture::read(path);
        QVERIFY(written.contains("DTSTART;TZID=Asia/Tokyo:20261208T100000\r\n"));
        QVERIFY(written.contains("DTEND;TZID=Asia/Tokyo:20261208T110000\r\n"));
        const auto event = master(readCalendar(path), QStringLiteral("event-1"));
        QCOMPARE(event->dtStart(),
                 QDateTime(QDate(2026, 12, 8), QTime(10, 0), QTimeZone("Asia/Tokyo")));
        QCOMPARE(event->dtEnd(),
                 QDateTime(QDate(2026, 12, 8), QTime(11, 0), QTimeZone("Asia/Tokyo")));
        QCOMPARE(child<QDateTimeEdit>(w, "Start")->time(), QTime(10, 0));
        // Only the calendar header is compared; the lines after it differ once the file carries a
        // description of the new zone.
        QCOMPARE(linesWithout(written, {"DTSTART", "DTEND"}).mid(0, 3),
                 linesWithout(eventFile, {}).mid(0, 3));
    }

    // A new event in a zone of its own: the file describes the zone, so
    // that programs that do not know it by name read the same times.
    void newEventInAZone()
    {
        WindowsFixture f;
        // The clock is fixed so that the new event's start is known. Kind 1 is an event and kind 3
        // a task, as the key test's rows name them.
        Clock::setNow(QDateTime(QDate(2026, 12, 9), QTime(8, 20)));
        const auto item = f.app->createItem(1);
        ItemWindow* w = ItemWindow::display(item);
        auto* zone = child<QComboBox>(w, "TimeZone");
        zone->setCurrentIndex(zone->findText(QStringLiteral("Europe/Berlin")));
        child<QLineEdit>(w, "Subject")->setText(QStringLiteral("Call Berlin"));
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());
        const QString path = item->filePath();
        const QByteArray written = WindowsFixture::read(path);
        // The start keeps the 09:00 wall time in the chosen zone.
        QVERIFY(written.contains("DTSTART;TZID=Europe/Berlin:20261209T090000\r\n"));
        // The switch to summer time of 2026, as other programs write it.
        QVERIFY(written.contains("BEGIN:DAYLIGHT\r\nDTSTART:20260329T020000\r\n"
                                 "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"));
        // The zone's description must come before the event that refers to it by TZID.
        QVERIFY(written.indexOf("BEGIN:VTIMEZONE") < written.indexOf("BEGIN:VEVENT"));
        const auto event = master(readCalendar(path), item->uid());
        QCOMPARE(event->dtStart(),
                 QDateTime(QDate(2026, 12, 9), QTime(9, 0), QTimeZone("Europe/Berlin")));
        QCOMPARE(event->dtStart().timeZone().id(), QByteArray("Europe/Berlin"));
    }

    void allDayRoundTrip()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), eventFile);
        ItemWindow* w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        child<QCheckBox>(w, "AllDay")->setChecked(true);
        // All-day events have no zone, so the zone box is disabled.
        QVERIFY(!child<QComboBox>(w, "TimeZone")->isEnabled());
        // Two days: the 8th and the 9th.
        child<QDateTimeEdit>(w, "End")->setDate(QDate(2026, 12, 9));
        w->saveAction()->trigger();
        const QString path = w->currentItem()->filePath();
        const QByteArray written = WindowsFixture::read(path);
        QVERIFY(written.contains("DTSTART;VALUE=DATE:20261208\r\n"));
        // The file's DTEND date is exclusive: a two-day event on the 8th and 9th is written ending
        // on the 10th, and KCalendarCore reads the end back as the 9th.
        QVERIFY(written.contains("DTEND;VALUE=DATE:20261210\r\n"));
        QCOMPARE(linesWithout(written, {"DTSTART", "DTEND"}),
                 linesWithout(eventFile, {"DTSTART", "DTEND"}));
        const auto event = master(readCalendar(path), QStringLiteral("event-1"));
        QVERIFY(event->allDay());
        QCOMPARE(event->dtStart().date(), QDate(2026, 12, 8));
        QCOMPARE(event->dtEnd().date(), QDate(2026, 12, 9));

        // And back to a timed event, read again from the file.
        const auto fresh = f.reread(QStringLiteral("Calendar"), QStringLiteral("event.ics"));
        QVERIFY(fresh.as<outlook::AppointmentItem>()->allDayEvent());
        child<QCheckBox>(w, "AllDay")->setChecked(false);
        child<QDateTimeEdit>(w, "Start")->setTime(QTime(14, 0));
        w->saveAction()->trigger();
        const auto timed = master(readCalendar(path), QStringLiteral("event-1"));
        QVERIFY(!timed->allDay());
        // Back to a timed event, the start compares equal to 14:00 local time on the same date.
        QCOMPARE(timed->dtStart(), QDateTime(QDate(2026, 12, 8), QTime(14, 0)));
    }

    // One occurrence of a series: its own component beside the series, the
    // series' lines untouched.
    void oneOccurrenceWritesAnException()
    {
        WindowsFixture f;
        const QByteArray original = fixture("weekly-review.ics");
        f.write(QStringLiteral("Calendar"), QStringLiteral("review.ics"), original);
        const auto item = f.item<outlook::AppointmentItem>(QStringLiteral("Calendar"),
                                                           QStringLiteral("review.ics"));
        const QTimeZone berlin("Europe/Berlin");
        // The second weekly occurrence, one week after the series starts on the 8th.
        const QDateTime second(QDate(2026, 12, 15), QTime(10, 0), berlin);

        // Cancelling the question opens nothing; the series opens the series.
        f.dialogs->expectChoice(ScriptedDialogs::PressEscape);
        QVERIFY(!AppointmentWindow::displayOccurrence(item, second));
        QVERIFY(ItemWindow::openWindows().isEmpty());
        f.dialogs->expectChoice(QStringLiteral("Open the Series"));
        auto* series =
            qobject_cast<AppointmentWindow*>(AppointmentWindow::displayOccurrence(item, second));
        QVERIFY(series && !series->occurrenceStart().isValid());

        f.dialogs->expectChoice(QStringLiteral("Open This Occurrence"));
        auto* w =
            qobject_cast<AppointmentWindow*>(AppointmentWindow::displayOccurrence(item, second));
        // The occurrence gets a window of its own beside the series window, and its recurrence
        // controls are disabled.
        QVERIFY(w && w != series);
        QCOMPARE(w->occurrenceStart(), second);
        QVERIFY(!child<QWidget>(w, "Recurrence")->isEnabled());
        QCOMPARE(child<QDateTimeEdit>(w, "Start")->dateTime(),
                 QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        child<QLineEdit>(w, "Subject")->setText(QStringLiteral("Weekly review, moved"));
        child<QDateTimeEdit>(w, "Start")->setTime(QTime(13, 30));
        // Moving the start moves the end too, keeping the one-hour length: 13:30 gives 14:30.
        QCOMPARE(child<QDateTimeEdit>(w, "End")->time(), QTime(14, 30));
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());

        const QString path = item->filePath();
        const QByteArray written = WindowsFixture::read(path);
        // 12 is the length of "END:VEVENT\r\n", so seriesBlock runs up to the end of the first
        // event. The written file must begin with it unchanged, which puts the exception after the
        // series.
        const QByteArray seriesBlock = original.left(original.indexOf("END:VEVENT\r\n") + 12);
        QVERIFY(written.startsWith(seriesBlock));
        const QByteArray added = written.mid(seriesBlock.size());
        QVERIFY(added.startsWith("BEGIN:VEVENT\r\nUID:5c1f0b9e-weekly-review@example.org\r\n"));
        QVERIFY(added.contains("RECURRENCE-ID;TZID=Europe/Berlin:20261215T100000\r\n"));
        QVERIFY(added.contains("DTSTART;TZID=Europe/Berlin:20261215T133000\r\n"));
        QVERIFY(added.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));

        const auto calendar = readCalendar(path);
        const auto event = master(calendar, QStringLiteral("5c1f0b9e-weekly-review@example.org"));
        // instances returns the series' exceptions. Exactly one must exist, with the new summary
        // and time, and with the location copied from the series because it was not edited.
        const KCalendarCore::Incidence::List moved = calendar->instances(event);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first()->summary(), QStringLiteral("Weekly review, moved"));
        QCOMPARE(moved.first()->dtStart(), QDateTime(QDate(2026, 12, 15), QTime(13, 30), berlin));
        QCOMPARE(moved.first()->location(), QStringLiteral("Room 4"));
        QCOMPARE(event->summary(), QStringLiteral("Weekly review"));

        // Edited again, the same exception changes rather than a second one.
        child<QLineEdit>(w, "Location")->setText(QStringLiteral("Room 9"));
        w->saveAction()->trigger();
        const auto again = readCalendar(path);
        const KCalendarCore::Incidence::List still =
            again->instances(master(again, QStringLiteral("5c1f0b9e-weekly-review@example.org")));
        QCOMPARE(still.size(), 1);
        QCOMPARE(WindowsFixture::read(path).count("RECURRENCE-ID"), 1);
        QCOMPARE(still.first()->location(), QStringLiteral("Room 9"));
        QCOMPARE(still.first()->summary(), QStringLiteral("Weekly review, moved"));
        const auto fresh = f.reread(QStringLiteral("Calendar"), QStringLiteral("review.ics"));
        // Between the 14th and the 16th only the moved start is returned, so the original 10:00 on
        // the 15th is replaced rather than kept beside it.
        const QList<QDateTime> starts =
            static_cast<outlook::CalendarItem*>(fresh.item.get())
                ->occurrences(QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
                              QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
        QCOMPARE(starts, QList<QDateTime>{QDateTime(QDate(2026, 12, 15), QTime(13, 30), berlin)});
    }

    // Each row sets a reminder unit and amount and gives the expected TRIGGER line. The last row
    // clears the reminder on a file that already has an alarm.
    void remindersAreDisplayAlarms_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("unit"); // 0 none, 1 minutes, 2 hours, 3 days
        QTest::addColumn<int>("amount");
        QTest::addColumn<QByteArray>("trigger"); // empty: no alarm
        QTest::newRow("15 minutes")
            << eventFile << 1 << 15 << QByteArray("TRIGGER;RELATED=START:-PT15M");
        QTest::newRow("2 hours") << eventFile << 2 << 2
                                 << QByteArray("TRIGGER;RELATED=START:-PT2H");
        QTest::newRow("1 day") << eventFile << 3 << 1 << QByteArray("TRIGGER;RELATED=START:-P1D");
        QTest::newRow("another program's alarm removed")
            << fixture("weekly-review.ics") << 0 << 0 << QByteArray();
    }
    void remindersAreDisplayAlarms()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, unit);
        QFETCH(int, amount);
        QFETCH(QByteArray, trigger);
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), file);
        ItemWindow* w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        choose(w, "ReminderUnit", unit);
        child<QSpinBox>(w, "ReminderAmount")->setValue(amount);
        w->saveAction()->trigger();
        const QString path = w->currentItem()->filePath();
        const QByteArray written = WindowsFixture::read(path);
        const auto event = master(readCalendar(path), w->currentItem()->uid());
        QVERIFY(event);
        if (trigger.isEmpty()) {
            QVERIFY(!written.contains("VALARM"));
            QVERIFY(event->alarms().isEmpty());
            // The expected file is the input with exactly its VALARM block cut out. 12 is the
            // length of "END:VALARM\r\n".
            const qsizetype from = file.indexOf("BEGIN:VALARM\r\n");
            const qsizetype to = file.indexOf("END:VALARM\r\n") + 12;
            QCOMPARE(written, file.left(from) + file.mid(to));
            return;
        }
        // The alarm is a display alarm placed last in the event, with the event's summary as its
        // description.
        QVERIFY(written.contains("BEGIN:VALARM\r\nACTION:DISPLAY\r\n" + trigger +
                                 "\r\nDESCRIPTION:Dentist\r\nEND:VALARM\r\nEND:VEVENT\r\n"));
        QCOMPARE(event->alarms().size(), 1);
        QCOMPARE(event->alarms().first()->type(), KCalendarCore::Alarm::Display);
        QVERIFY(event->alarms().first()->hasStartOffset());
        // For example, "1 day" gives 1 × 1440 = 1440 minutes, which is -86400 seconds, and "2
        // hours" gives 120 minutes, which is -7200 seconds.
        const int minutes = amount * (unit == 3 ? 1440 : unit == 2 ? 60 : 1);
        QCOMPARE(event->alarms().first()->startOffset().asSeconds(), -60 * minutes);
        // The window reads back what it wrote.
        QCOMPARE(child<QComboBox>(w, "ReminderUnit")->currentIndex(), unit);
        QCOMPARE(child<QSpinBox>(w, "ReminderAmount")->value(), amount);
    }

    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes saves") << "Yes" << true << true;
        QTest::newRow("No discards") << "No" << true << false;
        QTest::newRow("Cancel stays") << "Cancel" << false << false;
        // Each answer given to the unsaved-changes question decides whether the window closes and
        // whether the daily rule reaches the file.
        QTest::newRow("Esc stays") << ScriptedDialogs::PressEscape << false << false;
    }
    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), eventFile);
        QPointer<ItemWindow> w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        // Waits until the window is active so that the Escape key below reaches it.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A change of the rule alone counts as a change.
        choose(w, "RecurrenceFrequency", 1);
        QVERIFY(w->isModified());
        f.dialogs->expectMessageBox(answer);
        // Escape starts closing the window, which must ask exactly one question.
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        if (closed) {
            // The QPointer becomes null once the window is deleted; QTRY_VERIFY waits, since the
            // deletion can happen after the event loop runs.
            QTRY_VERIFY(w.isNull());
        } else {
            QVERIFY(w->isVisible());
            QVERIFY(w->isModified());
            QCOMPARE(child<QComboBox>(w, "RecurrenceFrequency")->currentIndex(), 1);
        }
        const QString path =
            f.folderPath(QStringLiteral("Calendar")) + QStringLiteral("/event.ics");
        // Only Yes writes the rule. Otherwise the file must stay byte for byte as written.
        QCOMPARE(ruleLine(WindowsFixture::read(path)),
                 saved ? QByteArray("RRULE:FREQ=DAILY") : QByteArray());
        if (!saved)
            QCOMPARE(WindowsFixture::read(path), eventFile);
    }

    // Every label names a field that its key reaches, and no two share a key.
    void everyFieldHasItsKey_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("event window") << 1;
        QTest::newRow("task window") << 3;
    }
    void everyFieldHasItsKey()
    {
        QFETCH(int, kind);
        WindowsFixture f;
        ItemWindow* w = ItemWindow::display(f.app->createItem(kind));
        QSet<QChar> keys;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            // The mnemonic is the character after the first '&'. It is lowercased because Alt
            // shortcuts ignore case.
            const int amp = label->text().indexOf(QLatin1Char('&'));
            if (amp < 0)
                continue;
            QVERIFY2(label->buddy(), qPrintable(label->text()));
            // The buddy must accept tab focus, or the key would have nowhere to go.
            QVERIFY2(label->buddy()->focusPolicy() & Qt::TabFocus, qPrintable(label->text()));
            const QChar key = label->text().at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(label->text()));
            keys.insert(key);
        }
        // Button mnemonics share the same set of keys as labels, so a button clashing with a label
        // also fails.
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
            const int amp = button->text().indexOf(QLatin1Char('&'));
            if (amp < 0)
                continue;
            const QChar key = button->text().at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(button->text()));
            keys.insert(key);
        }
        // More than eight keys shows that the labels were actually found, not that an empty window
        // passed trivially.
        QVERIFY(keys.size() > 8);
    }

    void windowsRememberTheirSize()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Calendar"), QStringLiteral("event.ics"), eventFile);
        QPointer<ItemWindow> w = ItemWindow::display(f.item<outlook::AppointmentItem>(
            QStringLiteral("Calendar"), QStringLiteral("event.ics")));
        // Larger than it opens, as a person would drag it.
        const QSize wanted = w->size() + QSize(37, 23);
        w->resize(wanted);
        // Closing the window stores its size under the window class's own key.
        w->close();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(ReadSetting("Kestrova", "Item Windows", "AppointmentWindow Size"),
                 QStringLiteral("%1x%2").arg(wanted.width()).arg(wanted.height()));
        // A new event window opens at the stored size, while a task window uses its own key and
        // does not take it.
        ItemWindow* again = ItemWindow::display(f.app->createItem(1));
        QCOMPARE(again->size(), wanted);
        // Another kind keeps its own.
        ItemWindow* task = ItemWindow::display(f.app->createItem(3));
        QVERIFY(task->size() != wanted);
    }
};

KESTROVA_TEST_MAIN(EventWindowTest)
#include "EventWindowTest.moc"
