// The listings answered from the store index are the listings the files
// give: a generated store (contacts with birthdays, tasks in every state,
// events with weekly series) is listed for several windows and every task
// status, by a store that reads its files and by one that answers from its
// index, cold, warm, and after one file changed.
#include "calendar/CalendarListing.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "core/Clock.h"
#include "core/DateForms.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/demo/DemoFill.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace outlook;

namespace {

const QDate today(2026, 6, 15);

Folder* folderOf(PimStore& pim, const char* name)
{
    return pim.folders(QStringLiteral("Personal Folders"))->folders(QLatin1String(name));
}

QStringList linesOf(const PairedList& list)
{
    QStringList lines;
    for (const PairedList::Row& row : list.rows())
        lines << row.line + QLatin1Char('|') + list.entryIdOf(row.id);
    return lines;
}

struct Windows
{
    QDate first;
    int days;
};

const Windows windows[] = {{today, 1},
                           {today, 7},
                           {today.addDays(-20), 14},
                           {today.addDays(30), 31},
                           {today.addDays(-200), 400}};

// Every listing of the calendar and task panes, from files alone when
// indexed is false, else as the panes ask for them (from the index).
QStringList listings(PimStore& pim, bool indexed)
{
    QStringList out;
    Folder* calendar = folderOf(pim, "Calendar");
    Folder* contacts = folderOf(pim, "Contacts");
    const std::vector<Folder::ContactRow> rows =
        indexed ? contacts->contactRows() : Folder::contactRowsOf(contacts->items());
    for (const Windows& w : windows) {
        const QString date = DateForms::shortDate(w.first);
        const auto window = CalendarListing::window(date, w.days);
        const Items events = indexed ? calendar->itemsStartingBetween(window->first, window->second)
                                     : calendar->items();
        out << QStringLiteral("== %1 +%2").arg(date).arg(w.days);
        out += linesOf(CalendarListing::fill(events, rows, date, w.days));
    }
    Folder* tasks = folderOf(pim, "Tasks");
    const Items all = indexed ? tasks->listedItems() : tasks->items();
    for (const TaskStatus::Entry& entry : TaskStatus::entries()) {
        out << QStringLiteral("== tasks %1").arg(entry.code);
        out += linesOf(TaskListing::fill(all, entry.code, Clock::now(), 7));
    }
    return out;
}

} // namespace

class IndexedListingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Clock::setNow(QDateTime(today, QTime(10, 0))); }
    void cleanupTestCase() { Clock::reset(); }
    void indexAnswersAsFilesDo();
};

void IndexedListingsTest::indexAnswersAsFilesDo()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("store"));
    const QString index = dir.filePath(QStringLiteral("index.sqlite"));
    const demo::Counts counts{400, 150, 900, 0, 0};
    demo::fill(root, demo::Generator(3, today, counts), counts);
    // Files this new are looked at again next time; the runs want them settled.
    QThread::msleep(150);

    PimStore plain(root);
    const QStringList truth = listings(plain, false);
    const QString text = truth.join(QLatin1Char('\n'));
    QVERIFY(text.contains(QLatin1String("Birthday: ")));
    QVERIFY(truth.size() > 400);

    {
        PimStore cold(root);
        cold.useIndex(index);
        QCOMPARE(listings(cold, true), truth);
        QCOMPARE(cold.filesRead(), qint64(counts.contacts + counts.tasks + counts.events));
    }
    {
        PimStore warm(root);
        warm.useIndex(index);
        QCOMPARE(listings(warm, true), truth);
        QCOMPARE(warm.filesRead(), qint64(0));
    }

    // A series that another program moves a week on: the next listing
    // reads that file alone and shows the series where it now is.
    const QString calendarPath = root + QStringLiteral("/Personal Folders/Calendar");
    QString seriesFile;
    for (const QString& name : QDir(calendarPath).entryList(QDir::Files)) {
        QFile f(calendarPath + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (f.readAll().contains("RRULE:")) {
            seriesFile = f.fileName();
            break;
        }
    }
    QVERIFY(!seriesFile.isEmpty());
    QFile f(seriesFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
    f.close();
    const int at = int(data.indexOf("DTSTART:"));
    QVERIFY(at >= 0);
    const QDate start =
        QDate::fromString(QString::fromLatin1(data.mid(at + 8, 8)), QStringLiteral("yyyyMMdd"));
    data.replace(at + 8, 8, start.addDays(7).toString(QStringLiteral("yyyyMMdd")).toLatin1());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    QThread::msleep(150);

    PimStore after(root);
    after.useIndex(index);
    const QStringList changed = listings(after, true);
    QCOMPARE(after.filesRead(), qint64(1));
    PimStore plainAfter(root);
    QCOMPARE(changed, listings(plainAfter, false));
    QVERIFY(changed != truth);
}

QTEST_GUILESS_MAIN(IndexedListingsTest)
#include "IndexedListingsTest.moc"
