/*
 * Tests the calendar side of the item store: tasks, appointments and journal entries read from
 * iCalendar text, edited through their setters and saved back. Small items are parsed in memory
 * via task() and CalendarItem::fromData. File tests place data in a StoreFixture folder, open it
 * with PimStore and fetch the folder's single item with only<T>; edited<T> bundles writing,
 * opening, editing, saving and reading back. lineEdit compares a file before and after through a
 * longest common subsequence of raw lines, so a test can require that an edit removed and added
 * exactly the listed lines, line ends included, and left every other line alone. KCalendarCore
 * also parses saved output as a second reader.
 */
#include "StoreFixture.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "support/TestMain.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <QTimeZone>
#include <functional>

namespace {

// Wraps lines, each ending in CRLF, in a minimal calendar holding one VTODO with a fixed UID and
// DTSTAMP, and parses it with no owner. Returns null when the parsed item is not a TaskItem.
std::shared_ptr<outlook::TaskItem> task(const QByteArray& lines)
{
    return std::dynamic_pointer_cast<outlook::TaskItem>(outlook::CalendarItem::fromData(
        nullptr,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\n" +
            lines + "END:VTODO\r\nEND:VCALENDAR\r\n"));
}

// Returns null unless the folder under Personal Folders holds exactly one item and that item is a
// T. Items are numbered from 1.
template <typename T>
std::shared_ptr<T> only(outlook::PimStore& pim, const QString& folder = QStringLiteral("Contacts"))
{
    const outlook::Items items =
        pim.folders(QStringLiteral("Personal Folders"))->folders(folder)->items();
    return items.count() == 1 ? std::dynamic_pointer_cast<T>(items.item(1)) : nullptr;
}

// Splits at each LF and drops one trailing CR, so CRLF and LF files give the same lines. Data
// ending in a line end gives a final empty entry.
QList<QByteArray> physicalLines(const QByteArray& data)
{
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The lines as written, each with its own line end.
QList<QByteArray> rawLines(const QByteArray& data)
{
    // Each piece runs up to and including its LF, and a last piece without one is kept as it is:
    // "A\r\nB" gives "A\r\n" and "B".
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype end = data.indexOf('\n', at);
        const qsizetype next = end < 0 ? data.size() : end + 1;
        lines.append(data.mid(at, next - at));
        at = next;
    }
    return lines;
}

// What an edit did to a file, line by line and byte for byte (line ends
// included): the lines it took out and those it put in, each list in file
// order. Every other line stayed as it was and where it was.
struct LineEdit
{
    QList<QByteArray> removed, added;
};

LineEdit lineEdit(const QByteArray& before, const QByteArray& after)
{
    const QList<QByteArray> a = rawLines(before), b = rawLines(after);
    // Longest common subsequence; calendar files here are a few dozen lines.
    QVector<QVector<int>> common(a.size() + 1, QVector<int>(b.size() + 1, 0));
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            common[i][j] = a.at(i) == b.at(j) ? common[i + 1][j + 1] + 1
                                              : std::max(common[i + 1][j], common[i][j + 1]);
    LineEdit edit;
    qsizetype i = 0, j = 0;
    // Equal lines are kept. Otherwise b's line counts as added when skipping it loses no common
    // length, and a's line counts as removed otherwise. For a = [X, Y] and b = [X, Z], X matches,
    // then both skips keep 0, so Z is added and then Y removed.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a.at(i) == b.at(j)) {
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            edit.added.append(b.at(j++));
        } else {
            edit.removed.append(a.at(i++));
        }
    }
    return edit;
}

// Gives expected lines the file's line end so they compare equal to what rawLines returns.
QList<QByteArray> withEnds(const QList<QByteArray>& lines, const QByteArray& end)
{
    QList<QByteArray> ended;
    for (const QByteArray& line : lines)
        ended.append(line + end);
    return ended;
}

// Takes its argument by value, so the caller's data stays untouched, and turns every CRLF into LF.
QByteArray withLineFeeds(QByteArray data)
{
    return data.replace("\r\n", "\n");
}

QByteArray fixture(const char* name)
{
    return StoreFixture::read(QStringLiteral(KESTROVA_TEST_DATA "/outlook/") + QLatin1String(name));
}

// Wraps lines, each ending in CRLF, in the given component inside a calendar marked with another
// program's PRODID, with a fixed UID and DTSTAMP. Every surrounding line ends in CRLF; rows that
// need LF pass the result through withLineFeeds.
QByteArray inCalendar(const char* component, const QByteArray& lines)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//Groupware 3.4//EN\r\n"
           "BEGIN:" +
           QByteArray(component) + "\r\nUID:x-1@example.com\r\nDTSTAMP:20261201T120000Z\r\n" +
           lines + "END:" + component + "\r\nEND:VCALENDAR\r\n";
}

// Puts data into a store's folder as another program's file, opens it as an
// item, edits and saves it, and gives back the file as saved.
template <typename T>
QByteArray edited(const QByteArray& data, const QString& folder,
                  const std::function<void(T&)>& edit)
{
    // Each call works on a fresh fixture store, so earlier rows leave no items behind.
    StoreFixture fx;
    const QString path = fx.root + QStringLiteral("/Personal Folders/") + folder + "/item.ics";
    {
        // The QFile closes at the end of this block, so the data is on disk before the store reads
        // the folder. A file that cannot be opened gives an empty result.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(data);
    }
    {
        outlook::PimStore pim(fx.root);
        // An empty result also comes back when the folder does not yield exactly one T. Any later
        // comparison against it then fails.
        const auto item = only<T>(pim, folder);
        if (!item)
            return {};
        edit(*item);
        item->save();
    }
    return StoreFixture::read(path);
}

} // namespace

class CalendarTest : public QObject
{
    Q_OBJECT

private slots:
    void taskStatusIsRead_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("status");
        // A task without STATUS reads as 0, like NEEDS-ACTION; IN-PROCESS reads 1 and COMPLETED
        // reads 2.
        QTest::newRow("no status") << QByteArray() << 0;
        QTest::newRow("needs action") << QByteArray("STATUS:NEEDS-ACTION\r\n") << 0;
        QTest::newRow("in process") << QByteArray("STATUS:IN-PROCESS\r\n") << 1;
        QTest::newRow("completed")
            << QByteArray("STATUS:COMPLETED\r\nCOMPLETED:20261201T100000Z\r\n") << 2;
        // The program's own X- property refines a standard NEEDS-ACTION into 3 for waiting.
        QTest::newRow("waiting") << QByteArray(
                                        "STATUS:NEEDS-ACTION\r\nX-KESTROVA-STATUS:WAITING\r\n")
                                 << 3;
        // Deferred can come from the X- property alone, and a standard CANCELLED also reads as 4.
        QTest::newRow("deferred") << QByteArray("X-KESTROVA-STATUS:DEFERRED\r\n") << 4;
        QTest::newRow("cancelled") << QByteArray("STATUS:CANCELLED\r\n") << 4;
        // A standard COMPLETED outranks the program's own property.
        QTest::newRow("completed elsewhere wins over ours")
            << QByteArray("STATUS:COMPLETED\r\nX-KESTROVA-STATUS:WAITING\r\n") << 2;
    }
    void taskStatusIsRead()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, status);
        const auto t = task(lines);
        QVERIFY(t);
        QCOMPARE(t->status(), status);
    }

    void taskStatusRoundTrip_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("standard");
        // Waiting and deferred have no standard status and are written as NEEDS-ACTION, so they
        // must survive through another line to read back at the end.
        QTest::newRow("not started") << 0 << QByteArray("STATUS:NEEDS-ACTION");
        QTest::newRow("in progress") << 1 << QByteArray("STATUS:IN-PROCESS");
        QTest::newRow("complete") << 2 << QByteArray("STATUS:COMPLETED");
        QTest::newRow("waiting") << 3 << QByteArray("STATUS:NEEDS-ACTION");
        QTest::newRow("deferred") << 4 << QByteArray("STATUS:NEEDS-ACTION");
    }
    void taskStatusRoundTrip()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, standard);
        StoreFixture fx;
        QString path;
        {
            outlook::PimStore pim(fx.root);
            outlook::Folder* tasks =
                pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Tasks"));
            const auto t = std::dynamic_pointer_cast<outlook::TaskItem>(
                tasks->createItem(outlook::ItemKind::Task));
            QVERIFY(t);
            t->setSubject(QStringLiteral("Do it"));
            t->setStatus(2); // from complete to the wanted one clears what completion wrote
            t->setStatus(status);
            t->save();
            path = t->filePath();
            QVERIFY(path.endsWith(QLatin1String(".ics")));
        }
        const QByteArray text = StoreFixture::read(path);
        // Lines are compared with their line ends stripped.
        QVERIFY(physicalLines(text).contains(standard));
        // Only status 2 keeps PERCENT-COMPLETE:100 and a COMPLETED line. The leading LF stops
        // "STATUS:COMPLETED" from matching the second check.
        QCOMPARE(text.contains("PERCENT-COMPLETE:100"), status == 2);
        QCOMPARE(text.contains("\nCOMPLETED:"), status == 2);
        // A file the program writes carries its own PRODID.
        QVERIFY(text.contains("PRODID:-//Kestrova//Kestrova 1.8//EN"));
        outlook::PimStore pim(fx.root);
        const auto t = only<outlook::TaskItem>(pim, QStringLiteral("Tasks"));
        QVERIFY(t);
        QCOMPARE(t->status(), status);
        QCOMPARE(t->subject(), QStringLiteral("Do it"));
        // Statuses run 0 to 4; 5 throws OutlookError.
        QVERIFY_EXCEPTION_THROWN(t->setStatus(5), outlook::OutlookError);
    }

    void importance_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("importance");
        // PRIORITY maps to importance as follows: none, 0 and 5 give 1; 1 to 4 give 2; 6 to 9 give
        // 0.
        QTest::newRow("none") << QByteArray() << 1;
        QTest::newRow("0 undefined") << QByteArray("PRIORITY:0\r\n") << 1;
        QTest::newRow("1") << QByteArray("PRIORITY:1\r\n") << 2;
        QTest::newRow("4") << QByteArray("PRIORITY:4\r\n") << 2;
        QTest::newRow("5") << QByteArray("PRIORITY:5\r\n") << 1;
        QTest::newRow("6") << QByteArray("PRIORITY:6\r\n") << 0;
        QTest::newRow("9") << QByteArray("PRIORITY:9\r\n") << 0;
    }
    void importance()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, importance);
        const auto t = task(lines);
        QCOMPARE(t->importance(), importance);
        // Each importance 0 to 2 reads back as set, and 3 throws.
        for (int set : {0, 1, 2}) {
            t->setImportance(set);
            QCOMPARE(t->importance(), set);
        }
        QVERIFY_EXCEPTION_THROWN(t->setImportance(3), outlook::OutlookError);
    }

    // A file may repeat a property that holds one value, or carry other
    // components beside the item's: the item shows its own values, and an
    // edit replaces what every reader sees.
    void ownValuesAfterEdits_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("subject"); // as read; null: not looked at
        // Of a repeated one-value property, the later value is the one read.
        QTest::newRow("repeated summary")
            << QByteArray("SUMMARY:first\r\nSUMMARY:second\r\n") << "second";
        QTest::newRow("repeated description")
            << QByteArray("DESCRIPTION:first\r\nDESCRIPTION:second\r\n") << QString();
        QTest::newRow("repeated priority")
            << QByteArray("PRIORITY:3\r\nPRIORITY:7\r\n") << QString();
        QTest::newRow("repeated due date")
            << QByteArray("DUE;VALUE=DATE:20260101\r\nDUE;VALUE=DATE:20260202\r\n") << QString();
        // These lines close the item's VTODO and open an event and a second VTODO, which task()
        // then closes. The parsed item is the first task, and the other components' values do not
        // leak into it.
        QTest::newRow("an event and another task after the item")
            << QByteArray("SUMMARY:ours\r\nEND:VTODO\r\nBEGIN:VEVENT\r\nUID:theirs\r\n"
                          "DTSTART:20260101T100000Z\r\nSUMMARY:theirs\r\nEND:VEVENT\r\n"
                          "BEGIN:VTODO\r\nUID:other\r\nSUMMARY:other\r\nPRIORITY:1\r\n")
            << "ours";
    }
    void ownValuesAfterEdits()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, subject);
        const auto t = task(lines);
        QVERIFY(t);
        // A null subject skips the read check for rows whose repeated property is not the summary.
        if (!subject.isNull())
            QCOMPARE(t->subject(), subject);
        // Each setter must read back its own value, despite duplicate lines or other components in
        // the file.
        t->setSubject(QStringLiteral("Edited"));
        QCOMPARE(t->subject(), QStringLiteral("Edited"));
        t->setBody(QStringLiteral("Edited body"));
        QCOMPARE(t->body(), QStringLiteral("Edited body"));
        for (int importance : {0, 2, 1}) {
            t->setImportance(importance);
            QCOMPARE(t->importance(), importance);
        }
        t->setDueDate(QDateTime(QDate(2026, 12, 24), QTime(0, 0)));
        QCOMPARE(t->dueDate().date(), QDate(2026, 12, 24));
    }

    void dueDate()
    {
        const auto none = task(QByteArray());
        // A task without DUE reports 4501-01-01 at midnight.
        QCOMPARE(none->dueDate(), QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
        none->setDueDate(QDateTime(QDate(2026, 12, 24), QTime(17, 0)));
        QCOMPARE(none->dueDate().date(), QDate(2026, 12, 24));
        // noDate() set as the due date reads back as noDate().
        none->setDueDate(outlook::TaskItem::noDate());
        QCOMPARE(none->dueDate(), outlook::TaskItem::noDate());
        // A due time given in its own zone reads back with that zone's date.
        const auto timed = task("DUE;TZID=America/New_York:20261214T170000\r\n");
        QCOMPARE(timed->dueDate().date(), QDate(2026, 12, 14));
    }

    // A task from another program: what the program changes is rewritten,
    // every other line (parameters, alarm, unknown properties) stays as it was.
    void taskKeepsWhatItDoesNotChange()
    {
        StoreFixture fx;
        const QString tasksPath = fx.root + QStringLiteral("/Personal Folders/Tasks");
        const QString path = tasksPath + QStringLiteral("/task-open.ics");
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/task-open.ics"), path));
        // QFile::copy carries the source's permissions over, so the copy is made owner-writable
        // before the store saves into it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = StoreFixture::read(path);
        {
            outlook::PimStore pim(fx.root);
            const auto t = only<outlook::TaskItem>(pim, QStringLiteral("Tasks"));
            QVERIFY(t);
            QCOMPARE(t->subject(), QStringLiteral("Angebot schreiben"));
            QCOMPARE(t->body(), QStringLiteral("Erst prüfen, dann senden.\nZweite Zeile"));
            QCOMPARE(t->dueDate(), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
            QCOMPARE(t->importance(), 2);
            QCOMPARE(t->status(), 0);
            t->setStatus(3);
            t->save();
        }
        const QList<QByteArray> after = physicalLines(StoreFixture::read(path));
        qsizetype at = 0;
        // Every line of the original except STATUS and empty ones must appear in the saved file in
        // the same order. at moves past each line found, so lines that were reordered or rewritten
        // fail here.
        for (const QByteArray& line : physicalLines(before)) {
            if (line.startsWith("STATUS") || line.isEmpty())
                continue;
            const qsizetype found = after.indexOf(line, at);
            QVERIFY2(found >= 0, line.constData());
            at = found + 1;
        }
        // Saving rewrote the same file and created no new one.
        QCOMPARE(QDir(tasksPath).entryList(QDir::Files), QStringList{"task-open.ics"});
        outlook::PimStore pim(fx.root);
        const auto t = only<outlook::TaskItem>(pim, QStringLiteral("Tasks"));
        QCOMPARE(t->status(), 3);
        // markComplete from waiting gives status 2.
        t->markComplete();
        QCOMPARE(t->status(), 2);
    }

    void eventWithTimeZone()
    {
        StoreFixture fx;
        const QString path = fx.root + QStringLiteral("/Personal Folders/Calendar/event-tz.ics");
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/event-tz.ics"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QDateTime start(QDate(2026, 12, 14), QTime(9, 0), QTimeZone("America/Chicago"));
        {
            outlook::PimStore pim(fx.root);
            const auto e = only<outlook::AppointmentItem>(pim, QStringLiteral("Calendar"));
            QVERIFY(e);
            // 9:00 in Chicago equals the start read from the file, whatever zone QDateTime reports
            // it in.
            QCOMPARE(e->start(), start);
            QCOMPARE(e->start().time(), QTime(10, 0)); // local time of the tests is New York
            QCOMPARE(e->end(), start.addSecs(90 * 60));
            QCOMPARE(e->location(), QStringLiteral("Room 4, Building B"));
            e->setLocation(QStringLiteral("Room 5"));
            e->save();
        }
        const QByteArray text = StoreFixture::read(path);
        // Changing only the location leaves the zoned DTSTART, the quoted attendee parameters and
        // the VTIMEZONE offsets exactly as written.
        QVERIFY(text.contains("DTSTART;TZID=America/Chicago:20261214T090000\r\n"));
        QVERIFY(
            text.contains("ATTENDEE;CN=\"Pat Q\";ROLE=REQ-PARTICIPANT:mailto:pat@example.com\r\n"));
        QVERIFY(text.contains("TZOFFSETFROM:-0600"));
        outlook::PimStore pim(fx.root);
        const auto e = only<outlook::AppointmentItem>(pim, QStringLiteral("Calendar"));
        QCOMPARE(e->location(), QStringLiteral("Room 5"));
        QCOMPARE(e->end(), start.addSecs(90 * 60));
        // End and start setters read back as set on the reloaded item.
        e->setEnd(start.addSecs(3600));
        QCOMPARE(e->end(), start.addSecs(3600));
        e->setStart(start.addSecs(-3600));
        QCOMPARE(e->start(), start.addSecs(-3600));
    }

    // Moving an event by some days rewrites its dates in the forms the file
    // gave them (zone, all-day, floating, UTC) and moves what names its
    // occurrences along; every other line stays byte for byte, line ends
    // included.
    void movedEventKeepsItsForm_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("days");
        QTest::addColumn<QByteArrayList>("removed");
        QTest::addColumn<QByteArrayList>("added");
        // Moving the weekly series one day turns BYDAY=MO into TU and moves each EXDATE with it.
        const QByteArray weekly = fixture("event-weekly-berlin.ics");
        const QByteArrayList weeklyBefore{"RRULE:FREQ=WEEKLY;BYDAY=MO",
                                          "EXDATE;TZID=Europe/Berlin:20261228T100000",
                                          "EXDATE;TZID=Europe/Berlin:20270705T100000",
                                          "DTSTART;TZID=Europe/Berlin:20261207T100000",
                                          "DTEND;TZID=Europe/Berlin:20261207T110000"};
        const QByteArrayList weeklyAfter{"RRULE:FREQ=WEEKLY;BYDAY=TU",
                                         "EXDATE;TZID=Europe/Berlin:20261229T100000",
                                         "EXDATE;TZID=Europe/Berlin:20270706T100000",
                                         "DTSTART;TZID=Europe/Berlin:20261208T100000",
                                         "DTEND;TZID=Europe/Berlin:20261208T110000"};
        QTest::newRow("weekly in Berlin, a day later")
            << weekly << 1 << weeklyBefore << weeklyAfter;
        // The same edit must keep LF line ends in a file written with them.
        QTest::newRow("weekly in Berlin, line feeds only")
            << withLineFeeds(weekly) << 1 << weeklyBefore << weeklyAfter;
        // All-day dates move as dates and keep VALUE=DATE.
        QTest::newRow("all-day")
            << inCalendar("VEVENT", "DTSTART;VALUE=DATE:20261214\r\n"
                                    "DTEND;VALUE=DATE:20261215\r\nSUMMARY:Offsite\r\n")
            << 2 << QByteArrayList{"DTSTART;VALUE=DATE:20261214", "DTEND;VALUE=DATE:20261215"}
            << QByteArrayList{"DTSTART;VALUE=DATE:20261216", "DTEND;VALUE=DATE:20261217"};
        QTest::newRow("floating")
            << withLineFeeds(inCalendar("VEVENT", "DTSTART:20261214T090000\r\n"
                                                  "DTEND:20261214T100000\r\n"))
            << 1 << QByteArrayList{"DTSTART:20261214T090000", "DTEND:20261214T100000"}
            << QByteArrayList{"DTSTART:20261215T090000", "DTEND:20261215T100000"};
        // A UTC event moved back a day keeps its Z form.
        QTest::newRow("UTC") << inCalendar("VEVENT", "DTSTART:20261214T140000Z\r\n"
                                                     "DTEND:20261214T150000Z\r\n")
                             << -1
                             << QByteArrayList{"DTSTART:20261214T140000Z", "DTEND:20261214T150000Z"}
                             << QByteArrayList{"DTSTART:20261213T140000Z",
                                               "DTEND:20261213T150000Z"};
        // Only DTSTART changes; the DURATION line keeps the length.
        QTest::newRow("length by duration")
            << inCalendar("VEVENT", "DTSTART;TZID=America/Chicago:20261214T090000\r\n"
                                    "DURATION:PT1H30M\r\n")
            << 1 << QByteArrayList{"DTSTART;TZID=America/Chicago:20261214T090000"}
            << QByteArrayList{"DTSTART;TZID=America/Chicago:20261215T090000"};
        // UNTIL moves by the same day count and keeps its UTC form: 20270614T080000Z becomes
        // 20270615T080000Z.
        QTest::newRow("monthly until a day in summer")
            << inCalendar("VEVENT", "DTSTART;TZID=Europe/Berlin:20261214T100000\r\n"
                                    "DTEND;TZID=Europe/Berlin:20261214T110000\r\n"
                                    "RRULE:FREQ=MONTHLY;UNTIL=20270614T080000Z\r\n")
            << 1
            << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20261214T100000",
                              "DTEND;TZID=Europe/Berlin:20261214T110000",
                              "RRULE:FREQ=MONTHLY;UNTIL=20270614T080000Z"}
            << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20261215T100000",
                              "DTEND;TZID=Europe/Berlin:20261215T110000",
                              "RRULE:FREQ=MONTHLY;UNTIL=20270615T080000Z"};
    }
    void movedEventKeepsItsForm()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, days);
        QFETCH(QByteArrayList, removed);
        QFETCH(QByteArrayList, added);
        // The file's line end is CRLF if one appears anywhere in it, and LF otherwise.
        const QByteArray end = data.contains("\r\n") ? "\r\n" : "\n";
        const QByteArray after = edited<outlook::AppointmentItem>(
            data, QStringLiteral("Calendar"), [days](outlook::AppointmentItem& e) {
                // Both times are read before either setter runs, then moved by the same number of
                // days and read back.
                const QDateTime start = e.start(), finish = e.end();
                e.setStart(start.addDays(days));
                e.setEnd(finish.addDays(days));
                QCOMPARE(e.start(), start.addDays(days));
                QCOMPARE(e.end(), finish.addDays(days));
            });
        const LineEdit edit = lineEdit(data, after);
        // Removed and added lines must equal the listed ones exactly, in file order and with the
        // file's line end.
        QCOMPARE(edit.removed, withEnds(removed, end));
        QCOMPARE(edit.added, withEnds(added, end));
    }

    // A start or end whose TZID no zone and no VTIMEZONE of the file
    // defines is read as local time: a new value is written so that it
    // reads back the same, in the program and in the calendar library,
    // whatever zone the first reading guessed.
    void undefinedZoneReadsBack_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Every row here has a start or end whose TZID is defined by no zone and no VTIMEZONE.
        QTest::addRow("start and end in a made-up zone")
            << inCalendar("VEVENT", "DTSTART;TZID=Europe/Atlantis:20261207T093000\r\n"
                                    "DTEND;TZID=Europe/Atlantis:20261207T100000\r\n");
        QTest::addRow("damaged end beside a defined start")
            << fixture("event-weekly-berlin.ics")
                   .replace("DTEND;TZID=Europe/Berlin:20261207T110000",
                            "DTEND;TZID=Europe/Ber\xd5\xd5lin:2026127T110000");
        QTest::addRow("start only, zone undefined")
            << inCalendar("VEVENT", "DTSTART;TZID=Mars/Olympus:20261207T093000\r\n");
    }
    void undefinedZoneReadsBack()
    {
        QFETCH(QByteArray, data);
        // The new times carry no zone, so they are local times.
        const QDateTime start(QDate(2031, 5, 17), QTime(9, 30));
        const QDateTime end = start.addSecs(90 * 60);
        const QByteArray after = edited<outlook::AppointmentItem>(data, QStringLiteral("Calendar"),
                                                                  [&](outlook::AppointmentItem& e) {
                                                                      e.setStart(start);
                                                                      e.setEnd(end);
                                                                      QCOMPARE(e.start(), start);
                                                                      QCOMPARE(e.end(), end);
                                                                  });
        QVERIFY(!after.isEmpty());
        // KCalendarCore parses the saved text in the system zone and must find one event whose
        // start and end, converted to local time, equal the times set.
        auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::systemTimeZone());
        QVERIFY(KCalendarCore::ICalFormat().fromRawString(calendar, after));
        const KCalendarCore::Event::List events = calendar->rawEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first()->dtStart().toLocalTime(), start);
        QCOMPARE(events.first()->dtEnd().toLocalTime(), end);
    }

    // The weekly Berlin meeting moved from Mondays to Tuesdays meets at
    // 10:00 Berlin time in summer too, and the weeks it skipped stay skipped.
    void movedSeriesKeepsItsOccurrences()
    {
        const QTimeZone berlin("Europe/Berlin");
        QList<QDateTime> starts;
        edited<outlook::AppointmentItem>(
            fixture("event-weekly-berlin.ics"), QStringLiteral("Calendar"),
            [&](outlook::AppointmentItem& e) {
                e.setStart(e.start().addDays(1));
                e.setEnd(e.end().addDays(1));
                // Occurrences are taken from December 2026 to the end of July 2027 in Berlin time,
                // after the move.
                starts = e.occurrences(QDateTime(QDate(2026, 12, 1), QTime(0, 0), berlin),
                                       QDateTime(QDate(2027, 7, 31), QTime(0, 0), berlin));
            });
        QList<QDateTime> expected;
        // The expected starts are every Tuesday from 2026-12-08 at 10:00 Berlin time, summer weeks
        // included, except the two moved EXDATEs (2026-12-29 and 2027-07-06).
        for (QDate day(2026, 12, 8); day <= QDate(2027, 7, 31); day = day.addDays(7))
            if (day != QDate(2026, 12, 29) && day != QDate(2027, 7, 6))
                expected.append(QDateTime(day, QTime(10, 0), berlin));
        QCOMPARE(starts, expected);
    }

    // A due date is set as a day; the DUE line keeps the type and zone it
    // had, or takes DTSTART's, and a start later than the new due date
    // comes along.
    void dueDateKeepsItsValueType_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QByteArrayList>("removed");
        QTest::addColumn<QByteArrayList>("added");
        // Every row except the one due before its start sets the due date to 2026-12-20 at
        // midnight.
        const QDate day(2026, 12, 20);
        // A due day changes only its date.
        QTest::newRow("a day") << inCalendar("VTODO", "DUE;VALUE=DATE:20261214\r\n") << day
                               << QByteArrayList{"DUE;VALUE=DATE:20261214"}
                               << QByteArrayList{"DUE;VALUE=DATE:20261220"};
        // A zoned or UTC due time keeps its zone, its form and its 17:00 time; only the date
        // changes.
        QTest::newRow("a time in its zone")
            << inCalendar("VTODO", "DUE;TZID=Europe/Berlin:20261214T170000\r\n") << day
            << QByteArrayList{"DUE;TZID=Europe/Berlin:20261214T170000"}
            << QByteArrayList{"DUE;TZID=Europe/Berlin:20261220T170000"};
        QTest::newRow("a time in UTC, line feeds only")
            << withLineFeeds(inCalendar("VTODO", "DUE:20261214T170000Z\r\n")) << day
            << QByteArrayList{"DUE:20261214T170000Z"} << QByteArrayList{"DUE:20261220T170000Z"};
        QTest::newRow("floating time")
            << inCalendar("VTODO", "DUE:20261214T170000\r\n") << day
            << QByteArrayList{"DUE:20261214T170000"} << QByteArrayList{"DUE:20261220T170000"};
        // Without DUE, a new DUE line takes DTSTART's zone and its 09:00 time.
        QTest::newRow("no due date, a start time in its zone")
            << inCalendar("VTODO", "DTSTART;TZID=Europe/Berlin:20261210T090000\r\n") << day
            << QByteArrayList{} << QByteArrayList{"DUE;TZID=Europe/Berlin:20261220T090000"};
        // Without DUE, a start day makes the new DUE a day as well.
        QTest::newRow("no due date, a start day")
            << inCalendar("VTODO", "DTSTART;VALUE=DATE:20261210\r\n") << day << QByteArrayList{}
            << QByteArrayList{"DUE;VALUE=DATE:20261220"};
        // A due date of 2026-12-05, before the start of 2026-12-10, pulls the start to the same
        // day.
        QTest::newRow("due before the start")
            << inCalendar("VTODO", "DTSTART;VALUE=DATE:20261210\r\nDUE;VALUE=DATE:20261214\r\n")
            << QDate(2026, 12, 5)
            << QByteArrayList{"DTSTART;VALUE=DATE:20261210", "DUE;VALUE=DATE:20261214"}
            << QByteArrayList{"DTSTART;VALUE=DATE:20261205", "DUE;VALUE=DATE:20261205"};
        // DURATION is replaced by a DUE in DTSTART's UTC form at DTSTART's 09:00.
        QTest::newRow("length by duration")
            << inCalendar("VTODO", "DTSTART:20261210T090000Z\r\nDURATION:PT2H\r\n") << day
            << QByteArrayList{"DURATION:PT2H"} << QByteArrayList{"DUE:20261220T090000Z"};
    }
    void dueDateKeepsItsValueType()
    {
        QFETCH(QByteArray, data);
        QFETCH(QDate, due);
        QFETCH(QByteArrayList, removed);
        QFETCH(QByteArrayList, added);
        const QByteArray end = data.contains("\r\n") ? "\r\n" : "\n";
        const QByteArray after =
            edited<outlook::TaskItem>(data, QStringLiteral("Tasks"), [due](outlook::TaskItem& t) {
                t.setDueDate(QDateTime(due, QTime(0, 0)));
                QCOMPARE(t.dueDate().date(), due);
            });
        const LineEdit edit = lineEdit(data, after);
        QCOMPARE(edit.removed, withEnds(removed, end));
        QCOMPARE(edit.added, withEnds(added, end));
    }

    // A long subject is folded; its continuation lines end as the file's do.
    void editedLinesKeepLineEnds_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
    }
    void editedLinesKeepLineEnds()
    {
        QFETCH(QByteArray, end);
        QByteArray data = fixture("task-open.ics");
        // The fixture's line ends are rewritten to the row's kind before the edit.
        data.replace("\r\n", end);
        // This subject is long enough that its SUMMARY line must be folded.
        const QString subject = QStringLiteral("Angebot schreiben und vor dem Versand mit der "
                                               "Abteilung abstimmen, dann nachfassen");
        const QByteArray after =
            edited<outlook::TaskItem>(data, QStringLiteral("Tasks"), [&](outlook::TaskItem& t) {
                t.setSubject(subject);
                t.setStatus(1);
            });
        const LineEdit edit = lineEdit(data, after);
        // The old summary line (with a LANGUAGE parameter) and NEEDS-ACTION are removed; status 1
        // is written as IN-PROCESS.
        QCOMPARE(edit.removed,
                 withEnds({"SUMMARY;LANGUAGE=de:Angebot schreiben", "STATUS:NEEDS-ACTION"}, end));
        QCOMPARE(edit.added.size(), 3); // the subject on two lines, the status
        // The folded continuation line starts with a space, as iCalendar folding requires.
        QVERIFY(edit.added.at(1).startsWith(' '));
        for (const QByteArray& line : edit.added) {
            QVERIFY2(line.endsWith(end), line.constData());
            // In an LF file no added line may carry a CR anywhere.
            QVERIFY2(end == "\r\n" || !line.contains('\r'), line.constData());
        }
    }

    // Completing a repeating task completes its current occurrence: its
    // dates move to the next one (excluded ones skipped) and it starts over.
    // The last occurrence completes the task.
    void completeRepeatingTask_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArrayList>("removed");
        QTest::addColumn<QByteArrayList>("added");
        QTest::addColumn<int>("status");
        // A weekly task moves its start and due day seven days ahead and stays not started.
        QTest::newRow("weekly, days")
            << inCalendar("VTODO", "DTSTART;VALUE=DATE:20261207\r\nDUE;VALUE=DATE:20261208\r\n"
                                   "RRULE:FREQ=WEEKLY\r\nSUMMARY:Timesheet\r\n")
            << QByteArrayList{"DTSTART;VALUE=DATE:20261207", "DUE;VALUE=DATE:20261208"}
            << QByteArrayList{"DTSTART;VALUE=DATE:20261214", "DUE;VALUE=DATE:20261215"} << 0;
        // The next daily occurrence would be 2026-12-08, which is excluded, so both dates move to
        // 2026-12-09.
        QTest::newRow("daily in its zone, skipping an excluded day")
            << inCalendar("VTODO", "DTSTART;TZID=Europe/Berlin:20261207T090000\r\n"
                                   "DUE;TZID=Europe/Berlin:20261207T100000\r\n"
                                   "RRULE:FREQ=DAILY\r\n"
                                   "EXDATE;TZID=Europe/Berlin:20261208T090000\r\n")
            << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20261207T090000",
                              "DUE;TZID=Europe/Berlin:20261207T100000"}
            << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20261209T090000",
                              "DUE;TZID=Europe/Berlin:20261209T100000"}
            << 0;
        // A monthly task moves to 2027-01-07, its status returns to NEEDS-ACTION and its
        // percentage line is removed.
        QTest::newRow("in progress starts over")
            << withLineFeeds(inCalendar("VTODO", "DTSTART;VALUE=DATE:20261207\r\n"
                                                 "RRULE:FREQ=MONTHLY\r\nSTATUS:IN-PROCESS\r\n"
                                                 "PERCENT-COMPLETE:40\r\n"))
            << QByteArrayList{"DTSTART;VALUE=DATE:20261207", "STATUS:IN-PROCESS",
                              "PERCENT-COMPLETE:40"}
            << QByteArrayList{"DTSTART;VALUE=DATE:20270107", "STATUS:NEEDS-ACTION"} << 0;
        // With COUNT=1 there is no next occurrence, so the task completes with status 2.
        QTest::newRow("the last occurrence")
            << inCalendar("VTODO", "DTSTART;VALUE=DATE:20261207\r\n"
                                   "RRULE:FREQ=DAILY;COUNT=1\r\n")
            << QByteArrayList{} << QByteArrayList{} << 2;
    }
    void completeRepeatingTask()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArrayList, removed);
        QFETCH(QByteArrayList, added);
        QFETCH(int, status);
        const QByteArray end = data.contains("\r\n") ? "\r\n" : "\n";
        const QByteArray after = edited<outlook::TaskItem>(data, QStringLiteral("Tasks"),
                                                           [status](outlook::TaskItem& t) {
                                                               t.markComplete();
                                                               QCOMPARE(t.status(), status);
                                                           });
        const LineEdit edit = lineEdit(data, after);
        // For a task that completed, the line lists are not checked; only the written status is.
        if (status == 2) {
            QVERIFY(after.contains("STATUS:COMPLETED"));
            return;
        }
        QCOMPARE(edit.removed, withEnds(removed, end));
        QCOMPARE(edit.added, withEnds(added, end));
    }

    void completingAgainKeepsTheDate()
    {
        const QByteArray data = inCalendar(
            "VTODO", "STATUS:COMPLETED\r\nCOMPLETED:20261201T100000Z\r\nPERCENT-COMPLETE:100\r\n");
        const QByteArray after = edited<outlook::TaskItem>(
            data, QStringLiteral("Tasks"), [](outlook::TaskItem& t) { t.markComplete(); });
        // Completing an already completed task leaves the file byte for byte as it was, COMPLETED
        // timestamp included.
        QCOMPARE(after, data);
    }

    // End is the moment an event is over: for an all-day event the start of
    // the day after its last day, whichever way the file gives its length.
    void eventEnd_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        const QDate day(2026, 12, 14);
        // An all-day DTEND is exclusive: an event whose last day is the 14th ends at midnight
        // starting the 15th.
        QTest::newRow("one day") << QByteArray("DTSTART;VALUE=DATE:20261214\r\n"
                                               "DTEND;VALUE=DATE:20261215\r\n")
                                 << QDateTime(day, QTime(0, 0))
                                 << QDateTime(day.addDays(1), QTime(0, 0));
        QTest::newRow("two days") << QByteArray("DTSTART;VALUE=DATE:20261214\r\n"
                                                "DTEND;VALUE=DATE:20261216\r\n")
                                  << QDateTime(day, QTime(0, 0))
                                  << QDateTime(day.addDays(2), QTime(0, 0));
        // Without DTEND or DURATION, an all-day event lasts one day.
        QTest::newRow("no end") << QByteArray("DTSTART;VALUE=DATE:20261214\r\n")
                                << QDateTime(day, QTime(0, 0))
                                << QDateTime(day.addDays(1), QTime(0, 0));
        // P3D adds three days to the start.
        QTest::newRow("by duration")
            << QByteArray("DTSTART;VALUE=DATE:20261214\r\n"
                          "DURATION:P3D\r\n")
            << QDateTime(day, QTime(0, 0)) << QDateTime(day.addDays(3), QTime(0, 0));
        // Floating times are read without a zone.
        QTest::newRow("timed") << QByteArray("DTSTART:20261214T090000\r\n"
                                             "DTEND:20261214T103000\r\n")
                               << QDateTime(day, QTime(9, 0)) << QDateTime(day, QTime(10, 30));
    }
    void eventEnd()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const auto event =
            std::dynamic_pointer_cast<outlook::AppointmentItem>(outlook::CalendarItem::fromData(
                nullptr, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:e\r\n"
                         "DTSTAMP:20260101T000000Z\r\n" +
                             lines + "END:VEVENT\r\nEND:VCALENDAR\r\n"));
        QVERIFY(event);
        QCOMPARE(event->start(), start);
        QCOMPARE(event->end(), end);
    }

    // A subject keeps the blanks at its ends: new linked items start as
    // "Smith, John : " and the person types on after the space.
    void subjectKeepsEndBlanks()
    {
        StoreFixture fx;
        outlook::PimStore pim(fx.root);
        outlook::Folder* tasks =
            pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Tasks"));
        auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
            tasks->createItem(outlook::ItemKind::Task));
        // A subject with a trailing blank keeps it in memory, after saving, and when a fresh store
        // reads it back.
        task->setSubject(QStringLiteral("Smith, John : "));
        QCOMPARE(task->subject(), QStringLiteral("Smith, John : "));
        task->save();
        outlook::PimStore again(fx.root);
        QCOMPARE(only<outlook::TaskItem>(again, QStringLiteral("Tasks"))->subject(),
                 QStringLiteral("Smith, John : "));
    }

    void journalEntry()
    {
        StoreFixture fx;
        const QString path = fx.root + QStringLiteral("/Personal Folders/Journal/journal.ics");
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/journal.ics"), path));
        // The copy is made owner-writable, as in the other copied fixtures.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        outlook::PimStore pim(fx.root);
        const auto j = only<outlook::JournalItem>(pim, QStringLiteral("Journal"));
        QVERIFY(j);
        QCOMPARE(j->subject(), QStringLiteral("Call with Acme"));
        QCOMPARE(j->body(), QStringLiteral("Talked about the offer.\nFollow up Friday."));
        // The journal entry's start is read in UTC.
        QCOMPARE(j->start(), QDateTime(QDate(2026, 12, 10), QTime(15, 0), Qt::UTC));
        // The entry id has 120 characters.
        QCOMPARE(j->entryId().size(), 120);
    }

    // Files the calendar library would read differently from the program
    // (broken, or cut short by a NUL byte) are left alone and untouched.
    void malformedCalendarFileIsSkipped_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addRow("malformed") << fixture("malformed.ics");
        // The explicit size keeps the NUL byte, since the char* constructor would stop at it.
        QTest::addRow("NUL byte")
            << fixture("task-open.ics").replace("SUMMARY;", QByteArray("SUM\0MARY;", 9));
    }
    void malformedCalendarFileIsSkipped()
    {
        QFETCH(QByteArray, data);
        StoreFixture fx;
        const QString tasks = fx.root + QStringLiteral("/Personal Folders/Tasks/");
        {
            QFile f(tasks + "bad.ics");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        // A readable task is placed beside the bad file, so the folder has exactly one usable
        // item.
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/task-open.ics"),
                            tasks + "good.ics"));
        const QByteArray bad = StoreFixture::read(tasks + "bad.ics");
        outlook::PimStore pim(fx.root);
        // The expected warning is registered before only<> lists the items, where it is emitted.
        // QtTest also fails the test if the warning never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Skipping malformed.*bad.ics")));
        // only<> succeeding means the folder yields exactly one item: the good file, and not the
        // bad one.
        QVERIFY(only<outlook::TaskItem>(pim, QStringLiteral("Tasks")));
        // The skipped file is still byte for byte what was written.
        QCOMPARE(StoreFixture::read(tasks + "bad.ics"), bad);
    }
};

// The generated moc file is included after the test entry macro because this .cpp declares a
// Q_OBJECT class.
KESTROVA_TEST_MAIN(CalendarTest)
#include "CalendarTest.moc"
