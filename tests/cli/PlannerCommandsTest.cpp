// kestrova-tool tasks and calendar, run as separate programs on a store
// written by the test: the lines must be the panes' lines, in their order.

#include "ToolRun.h"
#include "calendar/PlannerForms.h"
#include "core/DateForms.h"
#include "core/Settings.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/TaskItem.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Run
{
    int exitCode = -1;
    // stdout split on newlines with empty parts dropped, so a trailing newline adds no line.
    QStringList lines;
    QString err;
};

// The tool runs in the locale of its environment; dates on its command line
// are in that locale's short form.
Run tool(const QStringList& arguments, const QString& locale = QStringLiteral("en_US.UTF-8"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    const ToolRun done = runTool(arguments, environment);
    return {done.exitCode, done.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), done.err};
}

QString ymd(const QDate& date)
{
    // Task lines show due dates in this form, so expected lines are built through the same call.
    return PlannerForms::yearMonthDay(date);
}

} // namespace

class PlannerCommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root = m_dir.filePath(QStringLiteral("stores"));
    // Read once; expected task and calendar lines are built around it, and the store written in
    // initTestCase uses the same day.
    QDate m_today = QDate::currentDate();

    outlook::Folder* folder(outlook::PimStore& pim, const QString& name)
    {
        // Looks up a folder under the "Personal Folders" store that ensureDefaultStore sets up.
        return pim.folders(QStringLiteral("Personal Folders"))->folders(name);
    }
    void addTask(outlook::PimStore& pim, const QString& subject, const QDate& due, int importance,
                 int status)
    {
        auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
            folder(pim, QStringLiteral("Tasks"))->createItem(outlook::ItemKind::Task));
        task->setSubject(subject);
        // An invalid date leaves the task without a due date; the rows expect such a task listed
        // under today's date.
        if (due.isValid())
            task->setDueDate(QDateTime(due, QTime(0, 0)));
        task->setImportance(importance);
        task->setStatus(status);
        task->save();
    }
    void addEvent(outlook::PimStore& pim, const QString& subject, const QDateTime& start)
    {
        auto event = std::dynamic_pointer_cast<outlook::AppointmentItem>(
            folder(pim, QStringLiteral("Calendar"))->createItem(outlook::ItemKind::Appointment));
        event->setSubject(subject);
        event->setStart(start);
        event->save();
    }
    void clearSettings()
    {
        // Clears the user-scope INI settings for Kestrova; init calls it before each test function
        // and each data row, so a window or folder setting written for one row does not reach the
        // next.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
    }

private slots:
    void initTestCase()
    {
        outlook::PimStore pim(m_root);
        pim.ensureDefaultStore();
        // Importance 2, 1 and 0 show as "0-High", "1-Normal" and "2-Low"; the last argument is the
        // status code that --status filters on.
        addTask(pim, "Smith, John : call back", m_today.addDays(1), 1, 0);
        addTask(pim, "offer", m_today.addDays(2), 2, 1);
        addTask(pim, "Smith, John : done", m_today.addDays(-3), 0, 2);
        addTask(pim, "Smith, John : later", m_today.addDays(30), 1, 0);
        // The tab in the subject is printed as \t in plain listings and kept as a tab in --json
        // output.
        addTask(pim, "tab\there", QDate(), 0, 3);
        // Events on two days of 1999 serve the --date rows; lunch is after breakfast in time.
        addEvent(pim, "lunch", QDateTime(QDate(1999, 3, 15), QTime(13, 0)));
        addEvent(pim, "Smith, John : breakfast", QDateTime(QDate(1999, 3, 15), QTime(8, 0)));
        addEvent(pim, "next day", QDateTime(QDate(1999, 3, 16), QTime(9, 30)));
        addEvent(pim, "standup", QDateTime(m_today, QTime(9, 0)));
        // A weekly series, as another program writes it: never on today.
        QFile series(m_root + QStringLiteral("/Personal Folders/Calendar/weekly.ics"));
        QVERIFY(series.open(QIODevice::WriteOnly));
        const QByteArray first =
            m_today.addDays(-3).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        series.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n"
                     "BEGIN:VEVENT\r\nUID:weekly-series\r\nDTSTAMP:20260101T000000Z\r\n"
                     "DTSTART:" +
                     first + "T070000\r\nDTEND:" + first +
                     "T073000\r\n"
                     "RRULE:FREQ=WEEKLY\r\nSUMMARY:weekly\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    void init() { clearSettings(); }

    void tasks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("taskWindowDays"); // the setting; empty: none
        QTest::addColumn<QStringList>("lines");
        const QString today = ymd(m_today);
        // By default only tasks not complete within five days: call back at +1, offer at +2 and
        // the undated one; done (status 2) and later (+30) stay out. Lines sort by the importance
        // label, so offer, which is High, precedes call back despite its later date.
        QTest::newRow("not complete, 5 days")
            << QStringList{} << QString()
            << QStringList{"0-High\t" + ymd(m_today.addDays(2)) + "  offer",
                           "1-Normal\t" + ymd(m_today.addDays(1)) + "  Smith, John : call back",
                           "2-Low\t" + today + "  tab\\there"};
        QTest::newRow("the setting's horizon")
            << QStringList{"--status", "0"} << "60"
            << QStringList{"1-Normal\t" + ymd(m_today.addDays(1)) + "  Smith, John : call back",
                           "1-Normal\t" + ymd(m_today.addDays(30)) + "  Smith, John : later"};
        QTest::newRow("complete") << QStringList{"--status", "2"} << QString()
                                  << QStringList{"2-Low\t" + ymd(m_today.addDays(-3)) +
                                                 "  Smith, John : done"};
        QTest::newRow("a contact's, whatever status and date")
            << QStringList{"--contact", "Smith, John", "--days", "1"} << QString()
            << QStringList{"1-Normal\t" + ymd(m_today.addDays(1)) + "  Smith, John : call back",
                           "1-Normal\t" + ymd(m_today.addDays(30)) + "  Smith, John : later",
                           "2-Low\t" + ymd(m_today.addDays(-3)) + "  Smith, John : done"};
        QTest::newRow("letter case counts")
            << QStringList{"--contact", "smith, john"} << QString() << QStringList{};
    }
    void tasks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, taskWindowDays);
        QFETCH(QStringList, lines);
        if (!taskWindowDays.isEmpty())
            WriteSetting("Kestrova", "Main", "TaskWindowDays", taskWindowDays);
        const Run run = tool(QStringList{"tasks", "--store", m_root} + arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, lines);
    }

    void calendar_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("calendarWindowDays");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("locale");
        const QString us = QStringLiteral("en_US.UTF-8");
        QTest::newRow("today") << QStringList{} << QString() << QStringList{"09:00 AM  standup"}
                               << us;
        // Its short date form ("13 Dec 2026") has spaces in it.
        QTest::newRow("today, C locale")
            << QStringList{} << QString() << QStringList{"09:00 AM  standup"} << "C.UTF-8";
        QTest::newRow("one day, 12-hour text order")
            << QStringList{"--date", "3/15/1999"} << QString()
            << QStringList{"01:00 PM  lunch", "08:00 AM  Smith, John : breakfast"} << us;
        QTest::newRow("the setting's horizon")
            << QStringList{"--date", "3/15/99"} << "2"
            << QStringList{"1999/03/15  01:00 PM  lunch",
                           "1999/03/15  08:00 AM  Smith, John : breakfast",
                           "1999/03/16  09:30 AM  next day"}
            << us;
        // Scripts write the day one way whatever the locale; a full year
        // stays itself where a short form's two digits would not.
        QTest::newRow("ISO date") << QStringList{"--date", "1999-03-15"} << QString()
                                  << QStringList{"01:00 PM  lunch",
                                                 "08:00 AM  Smith, John : breakfast"}
                                  << us;
        QTest::newRow("ISO date, C locale")
            << QStringList{"--date", "1999-03-15", "--days", "2"} << QString()
            << QStringList{"1999/03/15  01:00 PM  lunch",
                           "1999/03/15  08:00 AM  Smith, John : breakfast",
                           "1999/03/16  09:30 AM  next day"}
            << "C.UTF-8";
        QTest::newRow("ISO date outside the two-digit years")
            << QStringList{"--date", "2099-03-15"} << QString() << QStringList{} << us;
        // --days 0 lists nothing for the calendar, while for tasks the quick-listing rows use it
        // with no horizon.
        QTest::newRow("horizon 0") << QStringList{"--date", "3/15/1999", "--days", "0"} << QString()
                                   << QStringList{} << us;
        QTest::newRow("a contact's")
            << QStringList{"--contact", "Smith, John"} << QString()
            << QStringList{"1999/03/15  08:00 AM  Smith, John : breakfast"} << us;
    }
    void calendar()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, calendarWindowDays);
        QFETCH(QStringList, lines);
        QFETCH(QString, locale);
        if (!calendarWindowDays.isEmpty())
            WriteSetting("Kestrova", "Main", "CalendarWindowDays", calendarWindowDays);
        const Run run = tool(QStringList{"calendar", "--store", m_root} + arguments, locale);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, lines);
    }

    // --json gives the pane's lines, unescaped, each with its item's
    // identifier, which opens that very item.
    void json_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("tasks") << QStringList{"tasks", "--status", "3", "--json"}
                               << QStringList{"2-Low\t" + ymd(m_today) + "  tab\there"};
        QTest::newRow("calendar") << QStringList{"calendar", "--json", "--date", "1999-03-15"}
                                  << QStringList{"01:00 PM  lunch",
                                                 "08:00 AM  Smith, John : breakfast"};
        QTest::newRow("nothing listed")
            << QStringList{"calendar", "--date", "1998-01-01", "--json"} << QStringList{};
    }
    void json()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        // The store option goes right after the command name, ahead of the row's other arguments.
        const Run run = tool(QStringList{arguments.first(), "--store", m_root} + arguments.mid(1));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Even an empty listing is printed as one line holding a JSON array.
        QCOMPARE(run.lines.size(), 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.lines.first().toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isArray());
        QStringList got;
        outlook::PimStore pim(m_root);
        for (const QJsonValue& row : document.array()) {
            got << row[QLatin1String("line")].toString();
            const QString entryId = row[QLatin1String("entryId")].toString();
            // Each entryId must open an item whose subject ends its line, tying every row to its
            // own item.
            const auto item = pim.getItemFromID(
                entryId, pim.folders(QStringLiteral("Personal Folders"))->storeId());
            QVERIFY(got.last().endsWith(item->subject()));
        }
        QCOMPARE(got, lines);
    }

    // kestrova-tool answers a listing from the store index by itself when it
    // can, and then as the whole tool does; the rest it hands over.
    void quickListingsAnswerAsTheWholeToolDoes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<QString>("listed"); // a subject the listing shows
        const QString today = m_today.toString(Qt::ISODate);
        QTest::newRow("calendar, today") << QStringList{"calendar"} << true << "standup";
        // From today over 14 days the weekly series falls on today+4 and today+11.
        QTest::newRow("calendar, a series in the years worked out")
            << QStringList{"calendar", "--date", today, "--days", "14"} << true << "weekly";
        QTest::newRow("calendar, the locale's date form")
            << QStringList{"calendar", "--date",
                           QLocale(QStringLiteral("en_US")).toString(m_today.addDays(-3), "M/d/yy"),
                           "--days", "2"}
            << true << "weekly";
        // A series' starts are worked out for some years around the indexing:
        // outside them its rule is read.
        QTest::newRow("calendar, years before a series' worked-out starts")
            << QStringList{"calendar", "--date", "1999-03-15"} << false << "lunch";
        QTest::newRow("calendar, a series years away")
            << QStringList{"calendar", "--date", "2090-01-02", "--days", "7"} << false << "weekly";
        QTest::newRow("calendar, a date only the store reads")
            << QStringList{"calendar", "--date", "3/15/1999 8:00 AM"} << false << "lunch";
        QTest::newRow("calendar, JSON") << QStringList{"calendar", "--json"} << false << "standup";
        QTest::newRow("tasks") << QStringList{"tasks"} << true << "offer";
        QTest::newRow("tasks, every status, no horizon")
            << QStringList{"tasks", "--status", "-1", "--days", "0"} << true << "done";
        QTest::newRow("tasks, waiting") << QStringList{"tasks", "--status", "3"} << true << "tab";
        QTest::newRow("tasks, a contact's")
            << QStringList{"tasks", "--contact", "Smith, John"} << false << "later";
    }
    void quickListingsAnswerAsTheWholeToolDoes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, quick);
        QFETCH(QString, listed);
        const QStringList command =
            QStringList{arguments.first(), "--store", m_root} + arguments.mid(1);
        // The files have settled, and the whole tool has indexed them.
        QThread::msleep(150);
        // With --recheck the whole tool answers; its lines are the reference every other run must
        // equal.
        const Run whole = tool(command + QStringList{"--recheck"});
        QCOMPARE(whole.exitCode, 0);
        QVERIFY2(whole.lines.join(QLatin1Char('\n')).contains(listed),
                 qPrintable(whole.lines.join(QLatin1Char('\n'))));
        QCOMPARE(tool(command).lines, whole.lines);
        // With no whole tool to hand over to, only a quick answer succeeds.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        // The hand-over points at /bin/false, which always exits nonzero, so only a listing
        // answered from the index alone can succeed.
        environment.insert(QStringLiteral("KESTROVA_TOOL_FULL"), QStringLiteral("/bin/false"));
        const ToolRun alone = runTool(command, environment);
        if (!quick) {
            // A row marked not quick must fail here, which shows it was handed over.
            QVERIFY(alone.exitCode != 0);
            return;
        }
        QCOMPARE(alone.err, QString());
        QCOMPARE(alone.exitCode, 0);
        QCOMPARE(alone.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), whole.lines);
    }

    // A listing answers from the store index while the calendar folder's own
    // time stays: a file added shows at once; one written in place with its
    // times put back shows after a --recheck, and from then on.
    void listingFollowsTheFolder()
    {
        const QString root = m_dir.filePath(QStringLiteral("indexed"));
        outlook::PimStore pim(root);
        pim.ensureDefaultStore();
        addEvent(pim, "first", QDateTime(QDate(1999, 3, 15), QTime(8, 0)));
        // A change this recent is looked at again anyway; these have settled.
        QThread::msleep(150);
        const QStringList day{"calendar", "--store", root, "--date", "1999-03-15"};
        QCOMPARE(tool(day).lines, QStringList{"08:00 AM  first"});
        // A newly added file shows on the next listing without --recheck.
        addEvent(pim, "second", QDateTime(QDate(1999, 3, 15), QTime(9, 0)));
        QThread::msleep(150);
        const QStringList both{"08:00 AM  first", "09:00 AM  second"};
        QCOMPARE(tool(day).lines, both);

        const QString folder = root + QStringLiteral("/Personal Folders/Calendar");
        QString path;
        // If no file holds the summary, path stays empty and the stat check fails.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            if (QFile f(folder + QLatin1Char('/') + name);
                f.open(QIODevice::ReadOnly) && f.readAll().contains("SUMMARY:first"))
                path = folder + QLatin1Char('/') + name;
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // "First" has as many bytes as "first", so writing from offset 0 replaces the whole
        // content without truncating.
        const QByteArray data = file.readAll().replace("SUMMARY:first", "SUMMARY:First");
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(data), qint64(data.size()));
        file.close();
        // utimensat takes the access time first and then the modification time; putting both back
        // leaves the file's times as they were before the edit.
        const std::array times{before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times.data(), 0), 0);
        QThread::msleep(150);
        // With the times unchanged the listing still shows the indexed subject.
        QCOMPARE(tool(day).lines, both);
        const QStringList edited{"08:00 AM  First", "09:00 AM  second"};
        // --recheck reads the edit, and later runs without it keep it.
        QCOMPARE(tool(day + QStringList{"--recheck"}).lines, edited);
        QCOMPARE(tool(day).lines, edited);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("taskFolder");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown status")
            << QStringList{"tasks", "--status", "7"} << QString() << 2 << "\"7\" is no status code";
        QTest::newRow("no date") << QStringList{"calendar", "--date", "Smith"} << QString() << 2
                                 << "\"Smith\" is no date";
        QTest::newRow("ISO form, no such day") << QStringList{"calendar", "--date", "1999-02-30"}
                                               << QString() << 2 << "\"1999-02-30\" is no date";
        QTest::newRow("no value") << QStringList{"calendar", "--days"} << QString() << 2
                                  << "--days needs a value";
        QTest::newRow("unknown option")
            << QStringList{"tasks", "--all"} << QString() << 2 << "cannot understand \"--all\"";
        QTest::newRow("folder not there")
            << QStringList{"tasks"} << "Personal Folders/Nowhere" << 1 << "Nowhere";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, taskFolder);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        if (!taskFolder.isEmpty())
            WriteSetting("Kestrova", "Main", "TaskFolder", taskFolder);
        const Run run = tool(QStringList{arguments.first(), "--store", m_root} + arguments.mid(1));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.lines.isEmpty());
    }
};

KESTROVA_TEST_MAIN(PlannerCommandsTest)
#include "PlannerCommandsTest.moc"
