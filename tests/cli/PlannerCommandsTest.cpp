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

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

struct Run
{
    int exitCode = -1;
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
    return PlannerForms::yearMonthDay(date);
}

} // namespace

class PlannerCommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root = m_dir.filePath(QStringLiteral("stores"));
    QDate m_today = QDate::currentDate();

    outlook::Folder* folder(outlook::PimStore& pim, const QString& name)
    {
        return pim.folders(QStringLiteral("Personal Folders"))->folders(name);
    }
    void addTask(outlook::PimStore& pim, const QString& subject, const QDate& due, int importance,
                 int status)
    {
        auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
            folder(pim, QStringLiteral("Tasks"))->createItem(outlook::ItemKind::Task));
        task->setSubject(subject);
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
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
    }

private slots:
    void initTestCase()
    {
        outlook::PimStore pim(m_root);
        pim.ensureDefaultStore();
        addTask(pim, "Smith, John : call back", m_today.addDays(1), 1, 0);
        addTask(pim, "offer", m_today.addDays(2), 2, 1);
        addTask(pim, "Smith, John : done", m_today.addDays(-3), 0, 2);
        addTask(pim, "Smith, John : later", m_today.addDays(30), 1, 0);
        addTask(pim, "tab\there", QDate(), 0, 3);
        addEvent(pim, "lunch", QDateTime(QDate(1999, 3, 15), QTime(13, 0)));
        addEvent(pim, "Smith, John : breakfast", QDateTime(QDate(1999, 3, 15), QTime(8, 0)));
        addEvent(pim, "next day", QDateTime(QDate(1999, 3, 16), QTime(9, 30)));
        addEvent(pim, "standup", QDateTime(m_today, QTime(9, 0)));
    }
    void init() { clearSettings(); }

    void tasks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("taskWindowDays"); // the setting; empty: none
        QTest::addColumn<QStringList>("lines");
        const QString today = ymd(m_today);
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
        const Run run = tool(QStringList{arguments.first(), "--store", m_root} + arguments.mid(1));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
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
            const auto item = pim.getItemFromID(
                entryId, pim.folders(QStringLiteral("Personal Folders"))->storeId());
            QVERIFY(got.last().endsWith(item->subject()));
        }
        QCOMPARE(got, lines);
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
