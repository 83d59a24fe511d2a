/*
 * Drives the task editing window against a task file written by another calendar program and
 * checks both the widgets and the saved bytes. Each test writes the shared test file into a
 * fixture's Tasks folder, opens it with ItemWindow::display, reads widgets found by object name
 * through child(), changes them and triggers the save action. The written file is then checked by
 * raw line content, by parsing it with KCalendarCore as a calendar program would, and in one test
 * by rereading it through a fresh store. Clock is pinned in one test and reset after every test by
 * cleanup().
 */
#include "platform/outlook/windows/TaskWindow.h"

#include "WindowsFixture.h"
#include "core/Clock.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "support/TestMain.h"

#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <KCalendarCore/Todo>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// Must equal the UID in the test data file, since readTodo looks the task up by it and gets a null
// pointer otherwise.
const QString uid = QStringLiteral("b7e3d2c0-report");

QByteArray reportFile()
{
    return WindowsFixture::read(
        QStringLiteral(KESTROVA_TEST_DATA "/calendar/quarterly-report.ics"));
}

// Looks a widget up by object name anywhere below w; a missing one is logged by name and null is
// returned, so a renamed widget shows up in the test log.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no child" << name;
    return found;
}

// The task as a calendar program reads the file.
KCalendarCore::Todo::Ptr readTodo(const QString& path)
{
    // Parsed in the system time zone, the same zone the expected QDateTime values use; a parse
    // failure returns a null pointer.
    auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::systemTimeZone());
    KCalendarCore::ICalFormat format;
    if (!format.fromString(calendar, QString::fromUtf8(WindowsFixture::read(path))))
        return {};
    return calendar->todo(uid);
}

// The lines of data without those of the properties named.
QList<QByteArray> linesWithout(const QByteArray& data, const QList<QByteArray>& names)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : data.split('\n')) {
        bool named = false;
        for (const QByteArray& name : names)
            named |= line.startsWith(name + ':') || line.startsWith(name + ';');
        if (!named)
            kept.append(line);
    }
    return kept;
}

} // namespace

class TaskWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installWindowsPresenter(); }
    // Undoes the fixed time set by completingKeepsTheDayChosen so later tests see the real clock.
    void cleanup() { Clock::reset(); }

    // Another program's task: every field shown, every new field written
    // as calendar programs read it, the rest of the file as it was.
    void everyFieldRoundTrips()
    {
        WindowsFixture f;
        const QByteArray original = reportFile();
        f.write(QStringLiteral("Tasks"), QStringLiteral("report.ics"), original);
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("report.ics")));
        // Before editing, each widget must reflect the file: no reminder and no recurrence both
        // select index 0, and the completed date stays disabled while status is index 1.
        QCOMPARE(child<QDateEdit>(w, "StartDate")->date(), QDate(2026, 12, 1));
        QVERIFY(!child<QCheckBox>(w, "NoStartDate")->isChecked());
        QCOMPARE(child<QDateEdit>(w, "DueDate")->date(), QDate(2026, 12, 18));
        QVERIFY(!child<QCheckBox>(w, "DueHasTime")->isChecked());
        QCOMPARE(child<QComboBox>(w, "Status")->currentIndex(), 1);
        QCOMPARE(child<QSpinBox>(w, "PercentComplete")->value(), 40);
        QVERIFY(!child<QDateEdit>(w, "CompletedDate")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "ReminderUnit")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(w, "RecurrenceFrequency")->currentIndex(), 0);
        QCOMPARE(child<QPlainTextEdit>(w, "Body")->toPlainText(),
                 QStringLiteral("Draft in the shared folder"));

        child<QDateEdit>(w, "StartDate")->setDate(QDate(2026, 12, 3));
        child<QSpinBox>(w, "PercentComplete")->setValue(60);
        // Reminder unit index 3 with amount 1 comes out as one day: TRIGGER -P1D in the file and
        // 1440 minutes on reread.
        child<QComboBox>(w, "ReminderUnit")->setCurrentIndex(3);
        child<QSpinBox>(w, "ReminderAmount")->setValue(1);
        // Monthly recurrence takes its day from the start date just set, giving BYMONTHDAY=3; end
        // index 2 with a count of 4 writes COUNT=4.
        child<QComboBox>(w, "RecurrenceFrequency")->setCurrentIndex(3);
        child<QComboBox>(w, "RecurrenceEnd")->setCurrentIndex(2);
        child<QSpinBox>(w, "RecurrenceCount")->setValue(4);
        child<QPlainTextEdit>(w, "Body")->setPlainText(QStringLiteral("Draft, then figures"));
        // Any widget change marks the window modified, and a successful save clears it.
        QVERIFY(w->isModified());
        w->saveAction()->trigger();
        QVERIFY(!w->isModified());

        const QString path = w->currentItem()->filePath();
        const QByteArray written = WindowsFixture::read(path);
        // The other program's bare line feeds stay throughout.
        QVERIFY(!written.contains('\r'));
        QVERIFY(written.contains("\nDTSTART;VALUE=DATE:20261203\n"));
        QVERIFY(written.contains("\nPERCENT-COMPLETE:60\n"));
        QVERIFY(written.contains("\nRRULE:FREQ=MONTHLY;BYMONTHDAY=3;COUNT=4\n"));
        // A task's reminder counts back from when it is due.
        QVERIFY(written.contains("\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER;RELATED=END:-P1D\n"));
        // Removes every changed or added property from both sides; the original list leaves out
        // RRULE, ACTION and TRIGGER since it had none, and both drop BEGIN and END because the new
        // alarm adds its own pair. Everything else, categories included, must match line for line.
        QCOMPARE(
            linesWithout(written, {"DTSTART", "PERCENT-COMPLETE", "DESCRIPTION", "RRULE", "BEGIN",
                                   "ACTION", "TRIGGER", "END"}),
            linesWithout(original, {"DTSTART", "PERCENT-COMPLETE", "DESCRIPTION", "BEGIN", "END"}));

        const auto todo = readTodo(path);
        QVERIFY(todo);
        QCOMPARE(todo->dtStart().date(), QDate(2026, 12, 3));
        QCOMPARE(todo->dtDue().date(), QDate(2026, 12, 18));
        QCOMPARE(todo->percentComplete(), 60);
        QCOMPARE(todo->description(), QStringLiteral("Draft, then figures"));
        QCOMPARE(todo->categories(),
                 (QStringList{QStringLiteral("Work"), QStringLiteral("Reports")}));
        QVERIFY(todo->recurs());
        // A count-limited recurrence reports its count as the duration.
        QCOMPARE(todo->recurrence()->duration(), 4);
        QCOMPARE(todo->alarms().size(), 1);
        QVERIFY(todo->alarms().first()->hasEndOffset());
        QCOMPARE(todo->alarms().first()->endOffset().asDays(), -1);

        // Read again by a store of its own, the window shows the same.
        const auto fresh = f.reread(QStringLiteral("Tasks"), QStringLiteral("report.ics"));
        QCOMPARE(fresh.as<outlook::TaskItem>()->percentComplete(), 60);
        // One day is 24 × 60 = 1440 minutes.
        QCOMPARE(fresh.as<outlook::TaskItem>()->reminderMinutes(), std::optional<int>(1440));
    }

    void dueDateWithAndWithoutTime()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Tasks"), QStringLiteral("report.ics"), reportFile());
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("report.ics")));
        child<QCheckBox>(w, "DueHasTime")->setChecked(true);
        QVERIFY(child<QTimeEdit>(w, "DueTime")->isEnabled());
        child<QTimeEdit>(w, "DueTime")->setTime(QTime(16, 30));
        w->saveAction()->trigger();
        const QString path = w->currentItem()->filePath();
        QByteArray written = WindowsFixture::read(path);
        // Start and due share one value type: both become times.
        QVERIFY(written.contains("\nDUE:20261218T213000Z\n"));
        // Start at local midnight reads back as 05:00Z and due at 16:30 as 21:30Z, so these
        // expectations assume a local zone five hours behind UTC.
        QVERIFY(written.contains("\nDTSTART:20261201T050000Z\n"));
        auto todo = readTodo(path);
        QCOMPARE(todo->dtDue(), QDateTime(QDate(2026, 12, 18), QTime(16, 30)));
        QVERIFY(!todo->allDay());
        QVERIFY(child<QCheckBox>(w, "DueHasTime")->isChecked());
        QCOMPARE(child<QTimeEdit>(w, "DueTime")->time(), QTime(16, 30));

        child<QCheckBox>(w, "DueHasTime")->setChecked(false);
        child<QDateEdit>(w, "DueDate")->setDate(QDate(2026, 12, 21));
        w->saveAction()->trigger();
        written = WindowsFixture::read(path);
        // Clearing the time turns both properties back into VALUE=DATE while the start day stays
        // the same.
        QVERIFY(written.contains("\nDUE;VALUE=DATE:20261221\n"));
        QVERIFY(written.contains("\nDTSTART;VALUE=DATE:20261201\n"));
        todo = readTodo(path);
        QVERIFY(todo->allDay());
        QCOMPARE(todo->dtDue().date(), QDate(2026, 12, 21));

        // No start and no due date at all.
        child<QCheckBox>(w, "NoStartDate")->setChecked(true);
        child<QCheckBox>(w, "NoDueDate")->setChecked(true);
        w->saveAction()->trigger();
        todo = readTodo(path);
        QVERIFY(!todo->hasStartDate());
        QVERIFY(!todo->hasDueDate());
    }

    void completingKeepsTheDayChosen()
    {
        WindowsFixture f;
        // The clock is pinned so the completion stamp is predictable: completing writes the
        // current time, 16:45 UTC.
        Clock::setNow(QDateTime(QDate(2026, 12, 11), QTime(16, 45), Qt::UTC));
        f.write(QStringLiteral("Tasks"), QStringLiteral("report.ics"), reportFile());
        ItemWindow* w = ItemWindow::display(
            f.item<outlook::TaskItem>(QStringLiteral("Tasks"), QStringLiteral("report.ics")));
        // Status index 2 is the completed state: it enables the completed date and forces percent
        // complete to 100 in both the file and the spin box.
        child<QComboBox>(w, "Status")->setCurrentIndex(2);
        QVERIFY(child<QDateEdit>(w, "CompletedDate")->isEnabled());
        w->saveAction()->trigger();
        const QString path = w->currentItem()->filePath();
        QByteArray written = WindowsFixture::read(path);
        QVERIFY(written.contains("\nCOMPLETED:20261211T164500Z\n"));
        QVERIFY(written.contains("\nPERCENT-COMPLETE:100\n"));
        QCOMPARE(child<QSpinBox>(w, "PercentComplete")->value(), 100);

        // Finished a day earlier, in fact.
        child<QDateEdit>(w, "CompletedDate")->setDate(QDate(2026, 12, 10));
        w->saveAction()->trigger();
        const auto todo = readTodo(path);
        QVERIFY(todo->isCompleted());
        QCOMPARE(todo->completed(), QDateTime(QDate(2026, 12, 10), QTime(16, 45), Qt::UTC));
    }
};

KESTROVA_TEST_MAIN(TaskWindowTest)
#include "TaskWindowTest.moc"
