/*
 * Tests the filter strings that Items::restrict accepts and the items they select. initTestCase
 * fills a single shared store once: five tasks, each with one status value from 0 to 4, and five
 * appointments whose starts sit one minute on either side of midnight, plus one start many years
 * earlier. Rows compare sorted subjects, so the order in which restrict returns items does not
 * matter. The repeating-event test builds its own store from a calendar file. Malformed filters
 * must throw OutlookError, and ItemFilter::parseDateTime is checked with the default locale set to
 * C.
 */
#include "StoreFixture.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ItemFilter.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "support/TestMain.h"

class RestrictTest : public QObject
{
    Q_OBJECT

    StoreFixture m_fx;
    // Created in initTestCase, so every test function queries the same tasks and events, and reset
    // in cleanupTestCase.
    std::unique_ptr<outlook::PimStore> m_pim;

    outlook::Folder* folder(const QString& name)
    {
        return m_pim->folders(QStringLiteral("Personal Folders"))->folders(name);
    }

private slots:
    void initTestCase()
    {
        m_pim = std::make_unique<outlook::PimStore>(m_fx.root);
        // Subjects s0 to s4 name their status, which the rows below use to tell which tasks
        // matched.
        for (int status = 0; status <= 4; ++status) {
            const auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
                folder("Tasks")->createItem(outlook::ItemKind::Task));
            task->setSubject(QStringLiteral("s%1").arg(status));
            task->setStatus(status);
            task->save();
        }
        // e0 lies one minute before the day's midnight and e3 at the next midnight, while e1 and
        // e2 lie on the first and last minute of that day; they test whether >= and <= include
        // their bounds. e4 serves the two-digit-year row.
        const QList<QPair<QString, QDateTime>> events{
            {"e0", QDateTime(QDate(2026, 12, 12), QTime(23, 59))},
            {"e1", QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
            {"e2", QDateTime(QDate(2026, 12, 13), QTime(23, 59, 0))},
            {"e3", QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
            {"e4", QDateTime(QDate(1999, 3, 15), QTime(10, 0))},
        };
        for (const auto& [subject, start] : events) {
            const auto event = std::dynamic_pointer_cast<outlook::AppointmentItem>(
                folder("Calendar")->createItem(outlook::ItemKind::Appointment));
            event->setSubject(subject);
            event->setStart(start);
            event->setEnd(start.addSecs(1800));
            event->save();
        }
    }

    void restrict_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // <> 2 leaves out only s2, so all four other statuses match.
        QTest::newRow("open tasks") << "Tasks"
                                    << "[Status] <> 2" << QStringList{"s0", "s1", "s3", "s4"};
        QTest::newRow("status 3") << "Tasks"
                                  << "[Status] = 3" << QStringList{"s3"};
        QTest::newRow("status 0") << "Tasks"
                                  << "[Status] = 0" << QStringList{"s0"};
        QTest::newRow("no such status") << "Tasks"
                                        << "[Status] = 7" << QStringList{};
        // Both bounds are inclusive: e1 at 00:00 and e2 at 23:59 match, while e0 one minute
        // earlier and e3 one minute later do not.
        QTest::newRow("one day")
            << "Calendar"
            << R"([Start] >= "12/13/2026 12:00 AM" and [Start] <= "12/13/2026 11:59 PM")"
            << QStringList{"e1", "e2"};
        QTest::newRow("two days")
            << "Calendar"
            << R"([Start] >= "12/13/2026 12:00 AM" and [Start] <= "12/14/2026 11:59 PM")"
            << QStringList{"e1", "e2", "e3"};
        // The year 99 is read as 1999, the only way e4 can match.
        QTest::newRow("two-digit year")
            << "Calendar"
            << R"([Start] >= "3/15/99 12:00 AM" and [Start] <= "3/15/99 11:59 PM")"
            << QStringList{"e4"};
        // Lowercase names and am, AND in capitals and no spaces around the operators are all
        // accepted; with equal bounds at midnight, only e1 matches.
        QTest::newRow("case and spacing")
            << "Calendar"
            << R"([start]>="12/13/2026 12:00 am" AND [start]<="12/13/2026 12:00 AM")"
            << QStringList{"e1"};
        // Appointments have no status, so this filter matches none of them instead of throwing.
        QTest::newRow("status on events matches nothing") << "Calendar"
                                                          << "[Status] <> 2" << QStringList{};
    }
    void restrict()
    {
        QFETCH(QString, folder);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QStringList subjects;
        for (const auto& item : this->folder(folder)->items().restrict(filter))
            subjects.append(item->subject());
        // Sorted so the comparison does not depend on the order in which restrict returns items.
        subjects.sort();
        QCOMPARE(subjects, expected);
    }

    // A weekly standup (Mondays, one week skipped, one moved to Wednesday)
    // starts at each of its occurrences, not only at its first.
    void repeatingEventByOccurrence_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        // Builds a filter covering one whole day, from 12:00 AM to 11:59 PM inclusive.
        const auto day = [](const char* date) {
            return QStringLiteral("[Start] >= \"%1 12:00 AM\" and [Start] <= \"%1 11:59 PM\"")
                .arg(QLatin1String(date));
        };
        QTest::newRow("first Monday") << day("12/7/2026") << true;
        QTest::newRow("a Monday months later") << day("3/1/2027") << true;
        QTest::newRow("a Tuesday") << day("3/2/2027") << false;
        QTest::newRow("the skipped Monday") << day("12/21/2026") << false;
        QTest::newRow("where a Monday moved to") << day("12/16/2026") << true;
        QTest::newRow("where it moved from") << day("12/14/2026") << false;
        // With only a lower bound, the series matches because an occurrence falls on or after that
        // day.
        QTest::newRow("from a day years on") << R"([Start] >= "6/4/2030 12:00 AM")" << true;
        QTest::newRow("before the series") << R"([Start] <= "12/6/2026 11:59 PM")" << false;
        // = matches only an occurrence that starts at exactly this minute.
        QTest::newRow("at the minute") << R"([Start] = "1/4/2027 9:30 AM")" << true;
    }
    void repeatingEventByOccurrence()
    {
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        StoreFixture fx;
        QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/event-standup.ics"),
                            fx.root + QStringLiteral("/Personal Folders/Calendar/standup.ics")));
        outlook::PimStore pim(fx.root);
        const outlook::Items items =
            pim.folders(QStringLiteral("Personal Folders"))->folders("Calendar")->items();
        QCOMPARE(items.count(), 1);
        // The series is one item, so it is counted once however many of its occurrences fall
        // within the range.
        QCOMPARE(items.restrict(filter).count(), matches ? 1 : 0);
    }

    void unknownFilterIsAnError_data()
    {
        QTest::addColumn<QString>("filter");
        // An empty filter throws rather than matching every item.
        QTest::newRow("empty") << "";
        QTest::newRow("missing value") << "[Status] <> ";
        QTest::newRow("other property") << "[Subject] = \"x\"";
        // Status must be compared with an unquoted number; the quoted 2 is refused.
        QTest::newRow("quoted status") << "[Status] = \"2\"";
        QTest::newRow("or") << "[Status] = 2 or [Status] = 3";
        QTest::newRow("unquoted date") << "[Start] >= 12/13/2026";
        // Read month first, 13 is not a month.
        QTest::newRow("impossible date") << "[Start] >= \"13/13/2026 12:00 AM\"";
        QTest::newRow("bad time") << "[Start] >= \"12/13/2026 25:00 PM\"";
        QTest::newRow("trailing and") << "[Status] = 2 and";
    }
    void unknownFilterIsAnError()
    {
        QFETCH(QString, filter);
        QVERIFY_EXCEPTION_THROWN(folder("Tasks")->items().restrict(filter), outlook::OutlookError);
    }

    // Where the short date holds spaces itself, the date and the time are
    // still told apart.
    void datesWithSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("date") << "13 Dec 2026" << QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        QTest::newRow("12-hour") << "13 Dec 2026 9:05 PM"
                                 << QDateTime(QDate(2026, 12, 13), QTime(21, 5));
        QTest::newRow("24-hour") << "13 Dec 2026 09:05"
                                 << QDateTime(QDate(2026, 12, 13), QTime(9, 5));
        // Dez is not a month name in the C locale, so nothing parses and the result is an invalid
        // QDateTime.
        QTest::newRow("not a date") << "13 Dez 2026 9:05 PM" << QDateTime();
    }
    // The default locale is set to C so the short date format is fixed, and restored before
    // QCOMPARE, which returns from the function on failure and would otherwise leave the default
    // changed.
    void datesWithSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        const QDateTime parsed = outlook::ItemFilter::parseDateTime(text);
        QLocale::setDefault(before);
        QCOMPARE(parsed, moment);
    }

    void cleanupTestCase() { m_pim.reset(); }
};

KESTROVA_TEST_MAIN(RestrictTest)
#include "RestrictTest.moc"
