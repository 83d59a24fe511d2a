// kestrova-tool show and set, run as separate programs on a store whose item
// files the test writes by hand, as another calendar or address book program
// would have written them. The tests run in New York time, so a time shown in
// the item's own zone differs from the local one.

#include "ToolRun.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes iCalendar and vCard fixtures into a temporary store and drives the show and set commands
// on them through Store::run. show prints one name and value a line, separated by a single tab,
// with tabs, line breaks and backslashes inside values escaped. The tests compare those lines and,
// after set, the item file's bytes. linesBut strips the properties a set was meant to change, so
// the rest of the file can be compared with the fixture to prove nothing else moved. The refusal
// cases check that a rejected command leaves both fixture files byte for byte unchanged.
const char* const berlin = "BEGIN:VTIMEZONE\r\n"
                           "TZID:Europe/Berlin\r\n"
                           "BEGIN:DAYLIGHT\r\n"
                           "TZOFFSETFROM:+0100\r\n"
                           "TZOFFSETTO:+0200\r\n"
                           "TZNAME:CEST\r\n"
                           "DTSTART:19700329T020000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                           "END:DAYLIGHT\r\n"
                           "BEGIN:STANDARD\r\n"
                           "TZOFFSETFROM:+0200\r\n"
                           "TZOFFSETTO:+0100\r\n"
                           "TZNAME:CET\r\n"
                           "DTSTART:19701025T030000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                           "END:STANDARD\r\n"
                           "END:VTIMEZONE\r\n";

// Wraps a component in a VCALENDAR. With zoned set, the Berlin VTIMEZONE is inserted first so that
// TZID=Europe/Berlin resolves. By its rules Berlin is UTC+1 from the last Sunday of October to the
// last Sunday of March, so December times there are one hour ahead of UTC. The component must
// bring its own CRLF line ends.
QByteArray calendar(const QByteArray& component, bool zoned = false)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Program//EN\r\n" +
           (zoned ? QByteArray(berlin) : QByteArray()) + component + "END:VCALENDAR\r\n";
}

// The NOTE holds an escaped line break and an escaped backslash, which show must print still
// escaped. The X-OTHER-PROGRAM line, with its parameter, is there to be kept byte for byte by set.
const QByteArray contact = "BEGIN:VCARD\r\n"
                           "VERSION:3.0\r\n"
                           "UID:contact-1\r\n"
                           "N:Abel;Ann;;;\r\n"
                           "FN:Ann Abel\r\n"
                           "ORG:Acme Ltd\r\n"
                           "TITLE:Buyer\r\n"
                           "TEL;TYPE=WORK,VOICE:+1 555 0100\r\n"
                           "TEL;TYPE=CELL:+1 555 0199\r\n"
                           "EMAIL;TYPE=INTERNET:ann@acme.example\r\n"
                           "ADR;TYPE=WORK:;;1 Main Street;Springfield;IL;62701;USA\r\n"
                           "URL:https://acme.example/\r\n"
                           "NOTE:Met at the fair\\nlikes tea\\\\coffee\r\n"
                           "X-OTHER-PROGRAM;X-FLAG=1:kept as it is\r\n"
                           "END:VCARD\r\n";

// 10:00 to 11:30 in Berlin: 04:00 to 05:30 in New York.
const QByteArray zonedEvent = calendar("BEGIN:VEVENT\r\n"
                                       "UID:zoned-1\r\n"
                                       "DTSTAMP:20261201T120000Z\r\n"
                                       "DTSTART;TZID=Europe/Berlin:20261215T100000\r\n"
                                       "DTEND;TZID=Europe/Berlin:20261215T113000\r\n"
                                       "SUMMARY:Review\r\n"
                                       "LOCATION:Room 1\r\n"
                                       "DESCRIPTION:Agenda\\nfirst\tthen\\\\after\r\n"
                                       "X-OTHER-PROGRAM;X-FLAG=1:kept as it is\r\n"
                                       "BEGIN:VALARM\r\n"
                                       "ACTION:DISPLAY\r\n"
                                       "TRIGGER:-PT15M\r\n"
                                       "DESCRIPTION:Reminder\r\n"
                                       "END:VALARM\r\n"
                                       "END:VEVENT\r\n",
                                       true);

// A date-only start and end plus a yearly RRULE: show must report AllDayEvent True, IsRecurring
// True and End as the stored 2026-12-17.
const QByteArray allDayEvent = calendar("BEGIN:VEVENT\r\n"
                                        "UID:allday-1\r\n"
                                        "DTSTAMP:20261201T120000Z\r\n"
                                        "DTSTART;VALUE=DATE:20261215\r\n"
                                        "DTEND;VALUE=DATE:20261217\r\n"
                                        "RRULE:FREQ=YEARLY\r\n"
                                        "SUMMARY:Trade fair\r\n"
                                        "END:VEVENT\r\n");

// An end given as a length, in UTC.
const QByteArray utcEvent = calendar("BEGIN:VEVENT\r\n"
                                     "UID:utc-1\r\n"
                                     "DTSTAMP:20261201T120000Z\r\n"
                                     "DTSTART:20261215T150000Z\r\n"
                                     "DURATION:PT1H\r\n"
                                     "SUMMARY:Call\r\n"
                                     "END:VEVENT\r\n");

// The test expects STATUS IN-PROCESS to show as Status 1 and PRIORITY 1 as Importance 2. The due
// date carries no time.
const QByteArray dayTask = calendar("BEGIN:VTODO\r\n"
                                    "UID:task-1\r\n"
                                    "DTSTAMP:20261201T120000Z\r\n"
                                    "DUE;VALUE=DATE:20261215\r\n"
                                    "SUMMARY:File the report\r\n"
                                    "STATUS:IN-PROCESS\r\n"
                                    "PRIORITY:1\r\n"
                                    "END:VTODO\r\n");

// No DUE and no PRIORITY: the test expects an empty DueDate, Importance 1, and, from STATUS
// COMPLETED, both Status 2 and Complete True.
const QByteArray doneTask = calendar("BEGIN:VTODO\r\n"
                                     "UID:task-2\r\n"
                                     "DTSTAMP:20261201T120000Z\r\n"
                                     "SUMMARY:Without a due date\r\n"
                                     "STATUS:COMPLETED\r\n"
                                     "END:VTODO\r\n");

// Due half past midnight in Berlin: still the day before in New York.
const QByteArray zonedTask = calendar("BEGIN:VTODO\r\n"
                                      "UID:task-3\r\n"
                                      "DTSTAMP:20261201T120000Z\r\n"
                                      "DUE;TZID=Europe/Berlin:20261215T003000\r\n"
                                      "SUMMARY:Send the figures\r\n"
                                      "X-OTHER-PROGRAM;X-FLAG=1:kept as it is\r\n"
                                      "END:VTODO\r\n",
                                      true);

// A store with one folder of each kind, into which items are written as files.
struct Store
{
    // Declared before root and pim, so the directory exists when they are initialised from it.
    QTemporaryDir dir;
    QString root = dir.filePath("stores");
    outlook::PimStore pim{root};

    // Creates the Personal Folders hierarchy in which path() looks up Contacts, Calendar and Tasks
    // by name.
    Store() { pim.ensureDefaultStore(); }

    QString path(const QString& folder, const QString& file)
    {
        return QDir(pim.folders("Personal Folders")->folders(folder)->path()).filePath(file);
    }
    // The file's entry identifier, as the items command lists it.
    QString add(const QString& folder, const QString& file, const QByteArray& data)
    {
        // The file is written directly to disk. The identifier comes from the folder's item list,
        // matched by file name, and is empty if the write fails or no item matches.
        QFile out(path(folder, file));
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return QString();
        out.close();
        for (const auto& item : pim.folders("Personal Folders")->folders(folder)->items())
            if (item->fileName() == file)
                return item->entryId();
        return QString();
    }
    QByteArray bytes(const QString& folder, const QString& file)
    {
        QFile in(path(folder, file));
        // An unreadable file gives an empty array, so a comparison with a fixture fails visibly.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    ToolRun run(const QString& command, const QStringList& arguments)
    {
        return runTool(QStringList{command, "--store", root} + arguments);
    }
    QStringList show(const QString& entryId)
    {
        // A failed show only warns and still returns whatever was printed, so the caller's
        // contains checks report the failure.
        const ToolRun done = run("show", {entryId});
        if (done.exitCode != 0)
            qWarning("show failed: %s", qPrintable(done.err));
        // Empty lines, including the one after the final newline, are dropped.
        return done.out.split('\n', Qt::SkipEmptyParts);
    }
};

// The file's lines other than those starting with one of names.
QList<QByteArray> linesBut(const QByteArray& data, const QList<QByteArray>& names)
{
    QList<QByteArray> kept;
    // Splitting on LF alone leaves each line's CR in place, so both sides are compared with their
    // CRLF endings intact.
    for (const QByteArray& line : data.split('\n')) {
        bool changed = false;
        for (const QByteArray& name : names)
            changed = changed || line.startsWith(name + ':') || line.startsWith(name + ';');
        if (!changed)
            kept.append(line);
    }
    return kept;
}

} // namespace

class ItemCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void show_data();
    void show();
    void setsAppointmentInItsOwnZone();
    void setsContactKeepingOtherLines();
    void setsTaskDueDateAsADay();
    void shownValuesFeedBackUnchanged();
    void refusals_data();
    void refusals();
};

// Each row lists the lines expected from show. For the contact they are a subset, since show
// prints more contact properties than the row names, empty ones included.
void ItemCommandsTest::show_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");
    // The ADR parts come out as three lines joined by escaped line breaks: the street, then the
    // city with state and code, then the country.
    QTest::newRow("contact") << "Contacts" << contact
                             << QStringList{"FullName\tAnn Abel",
                                            "FileAs\tAbel, Ann",
                                            "CompanyName\tAcme Ltd",
                                            "JobTitle\tBuyer",
                                            "BusinessTelephoneNumber\t+1 555 0100",
                                            "MobileTelephoneNumber\t+1 555 0199",
                                            "HomeTelephoneNumber\t",
                                            "Email1Address\tann@acme.example",
                                            "Email2Address\t",
                                            "BusinessAddress\t1 Main Street\\nSpringfield, IL "
                                            "62701\\nUSA",
                                            "HomeAddress\t",
                                            "WebPage\thttps://acme.example/",
                                            "Body\tMet at the fair\\nlikes tea\\\\coffee"};
    // Start and End stay in the event's own Berlin time, 10:00 and 11:30, not the New York 04:00.
    // The raw tab in DESCRIPTION is printed as backslash-t.
    QTest::newRow("zoned appointment") << "Calendar" << zonedEvent
                                       << QStringList{"Subject\tReview",
                                                      "Start\t2026-12-15T10:00:00",
                                                      "End\t2026-12-15T11:30:00",
                                                      "AllDayEvent\tFalse",
                                                      "Location\tRoom 1",
                                                      "IsRecurring\tFalse",
                                                      "Body\tAgenda\\nfirst\\tthen\\\\after"};
    QTest::newRow("all-day appointment")
        << "Calendar" << allDayEvent
        << QStringList{
               "Subject\tTrade fair", "Start\t2026-12-15", "End\t2026-12-17", "AllDayEvent\tTrue",
               "Location\t",          "IsRecurring\tTrue", "Body\t"};
    // The end is start plus DURATION PT1H, from 15:00Z to 16:00Z, and UTC times keep their Z
    // suffix.
    QTest::newRow("appointment in UTC") << "Calendar" << utcEvent
                                        << QStringList{"Subject\tCall",
                                                       "Start\t2026-12-15T15:00:00Z",
                                                       "End\t2026-12-15T16:00:00Z",
                                                       "AllDayEvent\tFalse",
                                                       "Location\t",
                                                       "IsRecurring\tFalse",
                                                       "Body\t"};
    // StartDate is printed empty because the task has no DTSTART.
    QTest::newRow("task due on a day")
        << "Tasks" << dayTask << QStringList{"Subject\tFile the report",
                                             "StartDate\t",
                                             "DueDate\t2026-12-15",
                                             "Status\t1",
                                             "Importance\t2",
                                             "Complete\tFalse",
                                             "Body\t"};
    QTest::newRow("task without a due date") << "Tasks" << doneTask
                                             << QStringList{"Subject\tWithout a due date",
                                                            "StartDate\t",
                                                            "DueDate\t",
                                                            "Status\t2",
                                                            "Importance\t1",
                                                            "Complete\tTrue",
                                                            "Body\t"};
    // 00:30 Berlin on the 15th is 23:30 UTC and 18:30 New York time on the 14th, yet DueDate keeps
    // the Berlin date and time. With no STATUS in the fixture, Status is 0.
    QTest::newRow("task due at a time in its zone") << "Tasks" << zonedTask
                                                    << QStringList{"Subject\tSend the figures",
                                                                   "StartDate\t",
                                                                   "DueDate\t2026-12-15T00:30:00",
                                                                   "Status\t0",
                                                                   "Importance\t1",
                                                                   "Complete\tFalse",
                                                                   "Body\t"};
}

void ItemCommandsTest::show()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);
    Store store;
    // Contacts are stored as item.vcf and everything else as item.ics in its own folder.
    const QString id =
        store.add(folder, "item." + QString(folder == "Contacts" ? "vcf" : "ics"), data);
    QVERIFY(!id.isEmpty());

    const ToolRun run = store.run("show", {id});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList shown = run.out.split('\n', Qt::SkipEmptyParts);
    if (folder == "Contacts") {
        // FullName to JobTitle, 17 telephones, 3 e-mail addresses, 3 postal
        // addresses, WebPage and Body.
        QCOMPARE(shown.size(), 4 + 17 + 3 + 3 + 2);
        // Contact lines are checked by membership, since the row neither gives their order nor
        // lists the extra empty properties.
        for (const QString& line : lines)
            QVERIFY2(shown.contains(line), qPrintable(line + "\n--\n" + run.out));
    } else {
        // Other items must print exactly the listed lines in this order.
        QCOMPARE(shown, lines);
    }
    // One tab a line: a value's own tabs and line breaks are escaped.
    for (const QString& line : shown)
        QCOMPARE(line.count('\t'), 1);
}

// Moving Start to 09:00 on the 16th keeps the 90-minute length, so End becomes 10:30. The new
// Location is given with escapes for a tab and a backslash.
void ItemCommandsTest::setsAppointmentInItsOwnZone()
{
    Store store;
    const QString id = store.add("Calendar", "zoned.ics", zonedEvent);

    // A time without a zone is Berlin time; End moves along with Start.
    const ToolRun run =
        store.run("set", {id, "Start=2026-12-16T09:00:00", "Location=Room\\t2\\\\B"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    const QStringList shown = store.show(id);
    // The escaped Location is printed back with the same escapes it was set with.
    QVERIFY(shown.contains("Start\t2026-12-16T09:00:00"));
    QVERIFY(shown.contains("End\t2026-12-16T10:30:00"));
    QVERIFY(shown.contains("Location\tRoom\\t2\\\\B"));
    const QByteArray saved = store.bytes("Calendar", "zoned.ics");
    // The saved file keeps the TZID parameter and holds the new Berlin local times.
    QVERIFY2(saved.contains("DTSTART;TZID=Europe/Berlin:20261216T090000\r\n"), saved.constData());
    QVERIFY2(saved.contains("DTEND;TZID=Europe/Berlin:20261216T103000\r\n"), saved.constData());
    // Everything outside the three changed properties, including VTIMEZONE, VALARM and
    // X-OTHER-PROGRAM, must be byte-identical to the fixture.
    QCOMPARE(linesBut(saved, {"DTSTART", "DTEND", "LOCATION"}),
             linesBut(zonedEvent, {"DTSTART", "DTEND", "LOCATION"}));

    // End alone; a time with its zone given is taken as that moment.
    QCOMPARE(store.run("set", {id, "End=2026-12-16T10:00:00Z"}).exitCode, 0);
    // 10:00Z is 11:00 in Berlin in December (UTC+1), and that is what show prints.
    QVERIFY(store.show(id).contains("End\t2026-12-16T11:00:00"));
}

// Sets three contact properties and proves every other line of the vCard is kept. The lower-case
// jobtitle must be taken as JobTitle.
void ItemCommandsTest::setsContactKeepingOtherLines()
{
    Store store;
    const QString id = store.add("Contacts", "ann.vcf", contact);

    const ToolRun run =
        store.run("set", {id, "MobileTelephoneNumber=+1 555 0111", "jobtitle=Head buyer",
                          "Body=Prefers e-mail\\nNo calls\\\\texts"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QStringList shown = store.show(id);
    QVERIFY(shown.contains("MobileTelephoneNumber\t+1 555 0111"));
    QVERIFY(shown.contains("JobTitle\tHead buyer"));
    QVERIFY(shown.contains("Body\tPrefers e-mail\\nNo calls\\\\texts"));
    // The work number, on its own TEL line, must survive the change of the mobile number.
    QVERIFY(shown.contains("BusinessTelephoneNumber\t+1 555 0100"));
    // TEL, TITLE and NOTE lines are removed from both sides, and all other lines, X-OTHER-PROGRAM
    // included, must match exactly.
    QCOMPARE(linesBut(store.bytes("Contacts", "ann.vcf"), {"TEL", "TITLE", "NOTE"}),
             linesBut(contact, {"TEL", "TITLE", "NOTE"}));
}

// Setting a due date to a day changes only the date part: a zoned due time keeps its time of day,
// and a date-only due stays date-only.
void ItemCommandsTest::setsTaskDueDateAsADay()
{
    Store store;
    const QString zoned = store.add("Tasks", "zoned.ics", zonedTask);
    const QString day = store.add("Tasks", "day.ics", dayTask);

    // Three days on in Berlin, where the task is due at 00:30 (in New York
    // the due date is still the day before).
    QCOMPARE(store.run("set", {zoned, "DueDate=2026-12-18", "Importance=0"}).exitCode, 0);
    QStringList shown = store.show(zoned);
    // The Berlin time of day 00:30 is kept and only the date moves: 2026-12-15T00:30:00 becomes
    // 2026-12-18T00:30:00.
    QVERIFY(shown.contains("DueDate\t2026-12-18T00:30:00"));
    QVERIFY(shown.contains("Importance\t0"));
    // The line of unlisted properties survives the rewrite of a zoned task.
    QVERIFY(store.bytes("Tasks", "zoned.ics").contains("X-OTHER-PROGRAM;X-FLAG=1:kept as it is"));

    QCOMPARE(store.run("set", {day, "DueDate=2026-12-20", "Status=3"}).exitCode, 0);
    shown = store.show(day);
    QVERIFY(shown.contains("DueDate\t2026-12-20"));
    QVERIFY(shown.contains("Status\t3"));
    // A date-only due date stays date-only in the file, written with VALUE=DATE.
    QVERIFY(store.bytes("Tasks", "day.ics").contains("DUE;VALUE=DATE:20261220\r\n"));

    // An empty value clears the due date, and lower-case true is accepted for Complete.
    QCOMPARE(store.run("set", {day, "DueDate=", "Complete=true"}).exitCode, 0);
    shown = store.show(day);
    QVERIFY(shown.contains("DueDate\t"));
    QVERIFY(shown.contains("Complete\tTrue"));
    // Completing the task also sets Status to 2, replacing the 3 set just before.
    QVERIFY(shown.contains("Status\t2"));
}

// What show prints, given back to set property by property, changes nothing.
void ItemCommandsTest::shownValuesFeedBackUnchanged()
{
    Store store;
    const QList<QPair<QString, QByteArray>> items{
        {"ann.vcf", contact},  {"zoned.ics", zonedEvent}, {"allday.ics", allDayEvent},
        {"utc.ics", utcEvent}, {"task.ics", dayTask},     {"zonedtask.ics", zonedTask}};
    for (const auto& [file, data] : items) {
        // The folder follows from the data: vCards go to Contacts, to-dos to Tasks and events to
        // Calendar.
        const QString folder = file.endsWith(".vcf")    ? "Contacts"
                               : data.contains("VTODO") ? "Tasks"
                                                        : "Calendar";
        const QString id = store.add(folder, file, data);
        QStringList pairs;
        // IsRecurring cannot be set, as the refusal rows show, and AllDayEvent and StartDate lines
        // are left out too. Every other line becomes NAME=VALUE, with the value still escaped as
        // show printed it.
        for (const QString& line : store.show(id))
            if (!line.startsWith("IsRecurring") && !line.startsWith("AllDayEvent") &&
                !line.startsWith("StartDate"))
                pairs << line.section('\t', 0, 0) + "=" + line.section('\t', 1);
        const ToolRun run = store.run("set", QStringList{id} + pairs);
        QVERIFY2(run.exitCode == 0, qPrintable(file + ": " + run.err));
        // Byte equality means setting each value to what it already was leaves the file exactly as
        // the other program wrote it.
        QVERIFY2(store.bytes(folder, file) == data, qPrintable(file));
    }
}

// Exit code 1 marks a refused value or item and 2 a malformed command line. The message only has
// to appear somewhere in standard error.
void ItemCommandsTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // EVENT and TASK stand for the items' entry identifiers.
    QTest::newRow("unknown property")
        << QStringList{"set", "EVENT", "Colour=red"} << 1 << "no property \"Colour\"";
    QTest::newRow("date out of range")
        << QStringList{"set", "EVENT", "Start=2026-13-01"} << 1 << "\"2026-13-01\"";
    QTest::newRow("date not ISO 8601")
        << QStringList{"set", "EVENT", "End=15/12/2026 10:00"} << 1 << "End cannot be";
    // Because refusals() compares the file afterwards, this row proves the valid Location and
    // Subject are not written either when Start is refused.
    QTest::newRow("one wrong value among good ones")
        << QStringList{"set", "EVENT", "Location=Hall", "Start=soon", "Subject=Other"} << 1
        << "Start cannot be \"soon\"";
    QTest::newRow("read-only property")
        << QStringList{"set", "EVENT", "IsRecurring=True"} << 1 << "IsRecurring can only be read";
    // 09:00 Berlin on the 15th lies before the event's 10:00 start.
    QTest::newRow("end before start")
        << QStringList{"set", "EVENT", "End=2026-12-15T09:00:00"} << 1 << "before its start";
    QTest::newRow("status out of range")
        << QStringList{"set", "TASK", "Status=5"} << 1 << "Status cannot be \"5\"";
    QTest::newRow("importance not a number")
        << QStringList{"set", "TASK", "Importance=high"} << 1 << "Importance cannot be \"high\"";
    QTest::newRow("boolean not True or False")
        << QStringList{"set", "TASK", "Complete=yes"} << 1 << "Complete cannot be \"yes\"";
    // The day task's due date has no time, so a time is refused and the message offers the date
    // alone.
    QTest::newRow("a time on a due day")
        << QStringList{"set", "TASK", "DueDate=2026-12-16T10:00:00"} << 1
        << "give a date as 2026-12-16";
    QTest::newRow("appointment property on a task")
        << QStringList{"set", "TASK", "Location=Hall"} << 1 << "A task has no property";
    // 120 zeros are well formed but name no item, unlike 12AB, which fails the format check.
    QTest::newRow("unknown entry identifier")
        << QStringList{"show", QString(120, '0')} << 1 << "no item of the store";
    QTest::newRow("malformed entry identifier")
        << QStringList{"set", "12AB", "Subject=x"} << 1 << "\"12AB\" is not an entry identifier";
    QTest::newRow("show without arguments") << QStringList{"show"} << 2 << "Usage:";
    QTest::newRow("set without arguments") << QStringList{"set"} << 2 << "Usage:";
    QTest::newRow("set without a change") << QStringList{"set", "EVENT"} << 2 << "NAME=VALUE";
    QTest::newRow("change without a value")
        << QStringList{"set", "EVENT", "Subject"} << 2 << "\"Subject\" is no NAME=VALUE";
    QTest::newRow("show of two items")
        << QStringList{"show", "EVENT", "TASK"} << 2 << "cannot understand";
}

void ItemCommandsTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    Store store;
    const QString event = store.add("Calendar", "zoned.ics", zonedEvent);
    const QString task = store.add("Tasks", "task.ics", dayTask);
    // The placeholders are replaced inside each argument only after both fixtures are stored, once
    // their real identifiers are known.
    arguments.replaceInStrings("EVENT", event).replaceInStrings("TASK", task);
    // The first argument is the command, and the rest follow --store in Store::run.
    const QString command = arguments.takeFirst();

    const ToolRun run = store.run(command, arguments);
    QCOMPARE(run.exitCode, exitCode);
    // No refusal may print anything to standard output.
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Both fixture files must be untouched, whichever command was refused.
    QCOMPARE(store.bytes("Calendar", "zoned.ics"), zonedEvent);
    QCOMPARE(store.bytes("Tasks", "task.ics"), dayTask);
}

KESTROVA_TEST_MAIN(ItemCommandsTest)
#include "ItemCommandsTest.moc"
