// The store index: a store over an unchanged folder answers from it without
// reading the files, answers exactly what the files say, notices every kind
// of change a sync tool or an editor makes, and survives an index that is
// gone, damaged, of a newer format or cut off in the middle of an update.
#include "platform/outlook/StoreIndex.h"

#include "StoreFixture.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <array>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace outlook;

namespace {

QByteArray vevent(const char* uid, const char* summary, const char* start, const char* end,
                  const QByteArray& extra = {})
{
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid +
           "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\nDTSTART" + start +
           "\r\nDTEND" + end + "\r\n" + extra + "END:VEVENT\r\n";
}

QByteArray calendar(const QByteArray& components)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + components +
           "END:VCALENDAR\r\n";
}

QByteArray task(const char* uid, const char* summary, const QByteArray& extra)
{
    return calendar(QByteArray("BEGIN:VTODO\r\nUID:") + uid +
                    "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\n" + extra +
                    "END:VTODO\r\n");
}

// A small planner: single, all-day, zoned and floating events, a weekly
// series with an excluded date and a moved occurrence, a file of several
// items, a sync tool's conflict copy (same UID, longer name), a file that is
// not well-formed, and tasks of several states.
struct PlannerFixture : StoreFixture
{
    QString index = dir.filePath(QStringLiteral("cache/index.sqlite"));

    PlannerFixture()
    {
        QDir(root).mkpath(QStringLiteral("Personal Folders/Calendar"));
        writeTo(QStringLiteral("Calendar/dentist.ics"),
                calendar(vevent("dentist", "Dentist", ":20260615T140000Z", ":20260615T150000Z")));
        writeTo(
            QStringLiteral("Calendar/holiday.ics"),
            calendar(vevent("holiday", "Holiday", ";VALUE=DATE:20260616", ";VALUE=DATE:20260618")));
        writeTo(QStringLiteral("Calendar/zoned.ics"),
                calendar(vevent("zoned", "Call Berlin", ";TZID=Europe/Berlin:20260617T090000",
                                ";TZID=Europe/Berlin:20260617T100000")));
        writeTo(QStringLiteral("Calendar/floating.ics"),
                calendar(vevent("floating", "Lunch", ":20260618T120000", ":20260618T130000")));
        writeTo(QStringLiteral("Calendar/standup.ics"),
                calendar(vevent("standup", "Standup", ":20260601T130000Z", ":20260601T133000Z",
                                "RRULE:FREQ=WEEKLY;COUNT=8\r\nEXDATE:20260608T130000Z\r\n") +
                         vevent("standup", "Standup moved", ":20260616T150000Z",
                                ":20260616T153000Z", "RECURRENCE-ID:20260615T130000Z\r\n")));
        // Without an end: a listing years away works it out from the rule.
        writeTo(QStringLiteral("Calendar/daily.ics"),
                calendar(vevent("daily", "Daily check", ":20260601T080000Z", ":20260601T081500Z",
                                "RRULE:FREQ=DAILY\r\nEXDATE:20260617T080000Z\r\n")));
        writeTo(QStringLiteral("Calendar/shared.ics"),
                calendar(vevent("a", "First of two", ":20260619T090000Z", ":20260619T100000Z") +
                         vevent("b", "Second of two", ":20260620T090000Z", ":20260620T100000Z")));
        writeTo(QStringLiteral("Calendar/dentist-conflict.ics"),
                calendar(
                    vevent("dentist", "Dentist (copy)", ":20260615T143000Z", ":20260615T153000Z")));
        writeTo(QStringLiteral("Calendar/broken.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n");
        writeTo(QStringLiteral("Tasks/report.ics"),
                task("report", "Report", "DUE;VALUE=DATE:20260617\r\nPRIORITY:1\r\n"));
        writeTo(QStringLiteral("Tasks/done.ics"),
                task("done", "Done", "DUE:20260610T170000Z\r\nSTATUS:COMPLETED\r\n"));
        writeTo(QStringLiteral("Tasks/waiting.ics"),
                task("waiting", "Waiting",
                     "STATUS:NEEDS-ACTION\r\nX-KESTROVA-STATUS:WAITING\r\nPRIORITY:9\r\n"));
        writeTo(QStringLiteral("Contacts/ann.vcf"),
                "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nFN:Ann Able\r\n"
                "N:Able;Ann;;;\r\nORG:Acme\r\nEND:VCARD\r\n");
        // Two cards in one file, the second without a UID, and a sync
        // tool's copy of the first.
        writeTo(QStringLiteral("Contacts/pair.vcf"),
                "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:bob\r\nFN:Bob Baker\r\nN:Baker;Bob;;;\r\n"
                "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cy Cole\r\n"
                "N:Cole;Cy;;;\r\nORG:Cole & Co\r\nX-KESTROVA-FILE-AS:Cy at Cole\r\nEND:VCARD\r\n");
        writeTo(QStringLiteral("Contacts/pair-copy.vcf"),
                "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:bob\r\nFN:Bob Baker\r\n"
                "N:Baker;Bob;;;\r\nEND:VCARD\r\n");
        // Files written this close to their recording are looked at again
        // next time (see StoreIndex); the cases want them settled.
        QThread::msleep(150);
    }

    QString folderPath(const QString& relative) const
    {
        return root + QStringLiteral("/Personal Folders/") + relative;
    }

    void writeTo(const QString& relative, const QByteArray& data) const
    {
        QFile f(folderPath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    Folder* folder(PimStore& pim, const QString& name) const
    {
        return pim.folders(QStringLiteral("Personal Folders"))->folders(name);
    }

    // Everything the panes and filters read, item by item, in folder order.
    QStringList answers(PimStore& pim) const
    {
        QStringList lines;
        const QDateTime from(QDate(2026, 6, 1), QTime(0, 0));
        const QDateTime to(QDate(2026, 7, 31), QTime(23, 59));
        const auto when = [](const QDateTime& at) { return at.toString(Qt::ISODateWithMs); };
        for (const char* name : {"Calendar", "Tasks"}) {
            Folder* f = folder(pim, QLatin1String(name));
            const Items items = f->items();
            for (const auto& item : items) {
                QString line = item->entryId() + QLatin1Char('|') + item->fileName() +
                               QLatin1Char('|') + item->subject();
                if (const auto* e = dynamic_cast<const AppointmentItem*>(item.get())) {
                    line += QLatin1Char('|') + when(e->start()) + QLatin1Char('|') +
                            when(e->end()) + QLatin1Char('|') + QString::number(e->allDayEvent()) +
                            QString::number(e->recurs());
                    for (const QDateTime& at : e->occurrences(from, to))
                        line += QLatin1Char(' ') + when(at);
                }
                if (const auto* t = dynamic_cast<const TaskItem*>(item.get()))
                    line += QStringLiteral("|%1|%2|%3|%4")
                                .arg(when(t->dueDate()))
                                .arg(t->status())
                                .arg(t->importance())
                                .arg(t->allDay());
                lines << line;
            }
            const auto day = [](int d) {
                return QLocale().toString(QDate(2026, 6, d), QLocale::ShortFormat);
            };
            for (const QString& filter :
                 {QStringLiteral("[Status] <> 2"), QStringLiteral("[Status] = 3"),
                  QStringLiteral("[Start] >= \"%1\" and [Start] < \"%2\"").arg(day(17), day(19)),
                  QStringLiteral("[Start] >= \"%1\"").arg(day(22))}) {
                QStringList passed;
                for (const auto& item : items.restrict(filter))
                    passed << item->subject();
                lines << filter + QStringLiteral(" -> ") + passed.join(QLatin1Char(','));
            }
            for (const Folder::SkippedFile& skipped : f->skippedFiles())
                lines << QStringLiteral("skipped ") + skipped.name + QLatin1Char(' ') +
                             skipped.reason;
        }
        return lines;
    }

    // What a new store object answers before it reads any folder whole: a
    // week's listing and the rows of the contacts cache.
    QStringList firstAnswers(PimStore& pim) const
    {
        QStringList lines;
        const QDateTime from(QDate(2026, 6, 15), QTime(0, 0));
        const QDateTime to(QDate(2026, 6, 21), QTime(23, 59, 59, 999));
        const auto when = [](const QDateTime& at) { return at.toString(Qt::ISODateWithMs); };
        Folder* calendar = folder(pim, QStringLiteral("Calendar"));
        const Items week = calendar->itemsStartingBetween(from, to);
        for (const auto& item : week) {
            const auto* e = dynamic_cast<const AppointmentItem*>(item.get());
            if (!e) {
                lines << QStringLiteral("not an event: ") + item->subject();
                continue;
            }
            QString line = QStringLiteral("week ") + item->entryId() + QLatin1Char('|') +
                           item->fileName() + QLatin1Char('|') + item->subject();
            for (const QDateTime& at : e->occurrences(from, to))
                line += QLatin1Char(' ') + when(at);
            // Years away, past what the index worked out ahead.
            for (const QDateTime& at : e->occurrences(from.addYears(20), to.addYears(20)))
                line += QLatin1Char(' ') + when(at);
            lines << line;
        }
        for (const Folder::SkippedFile& skipped : calendar->skippedFiles())
            lines << QStringLiteral("week skipped ") + skipped.name + QLatin1Char(' ') +
                         skipped.reason;
        for (const Folder::ContactRow& row : folder(pim, QStringLiteral("Contacts"))->contactRows())
            lines << QStringLiteral("card %1|%2|%3|%4|%5")
                         .arg(row.isContact)
                         .arg(row.entryId, row.fileAs, row.company, row.fullName);
        return lines;
    }

    // The same store read from its files alone.
    QStringList truth() const
    {
        PimStore plain(root);
        return firstAnswers(plain) + answers(plain);
    }

    // Files read by a new store object using the index, and what it answered.
    QPair<qint64, QStringList> indexedRun() const
    {
        PimStore pim(root);
        pim.useIndex(index);
        const QStringList lines = firstAnswers(pim) + answers(pim);
        return {pim.filesRead(), lines};
    }

    // The answers given from an index alone (firstAnswers) over a copy of
    // the index, checked as check says; with the files read.
    QPair<qint64, QStringList> firstRun(const QString& copyName, IndexCheck check) const
    {
        const QString copy = dir.filePath(copyName);
        if (QFile::exists(index) && !QFile::copy(index, copy))
            return {-1, {}};
        PimStore pim(root);
        pim.useIndex(copy, check);
        const QStringList lines = firstAnswers(pim);
        return {pim.filesRead(), lines};
    }
};

void setUserVersion(const QString& path, int version)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(
                 db, QByteArray("PRAGMA user_version = " + QByteArray::number(version)).constData(),
                 nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
}

int userVersion(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

} // namespace

class StoreIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void unchangedStoreAnswersFromIndexAsFilesDo();
    void freshness_data();
    void freshness();
    void indexedItemEditsKeepOtherBytesAndCheckForChanges();
    void indexInUnwritablePlaceIsBypassed();
    void denseSeriesListAsFilesDo();
};

void StoreIndexTest::unchangedStoreAnswersFromIndexAsFilesDo()
{
    PlannerFixture fx;
    const QStringList truth = fx.truth();
    QVERIFY(truth.join(QLatin1Char('\n')).contains(QLatin1String("skipped broken.ics")));
    const auto first = fx.indexedRun();
    QCOMPARE(first.second, truth);
    QCOMPARE(first.first, qint64(15));
    // A run that changes nothing writes nothing into the index either.
    const auto written =
        std::filesystem::last_write_time(QFile::encodeName(fx.index).toStdString());
    const auto second = fx.indexedRun();
    QCOMPARE(second.first, qint64(0));
    QCOMPARE(second.second, truth);
    QVERIFY(std::filesystem::last_write_time(QFile::encodeName(fx.index).toStdString()) == written);

    // What the index does not keep is read from the file when asked for,
    // and an identifier finds the indexed item.
    PimStore pim(fx.root);
    pim.useIndex(fx.index);
    std::shared_ptr<Item> holiday;
    for (const auto& item : fx.folder(pim, QStringLiteral("Calendar"))->items())
        if (item->subject() == QLatin1String("Holiday"))
            holiday = item;
    QVERIFY(holiday);
    QCOMPARE(pim.getItemFromID(holiday->entryId(), holiday->parent()->storeId()), holiday);
    QCOMPARE(pim.filesRead(), qint64(0));
    QCOMPARE(holiday->body(), QString());

    // Before a folder is read, an identifier reads the one file the index
    // names, and finds what the folder would: the card in a file of two,
    // and a conflict copy by its place rather than its UID.
    for (const char* subject : {"Cy at Cole", "Second of two", "Dentist (copy)"}) {
        const auto line = std::find_if(truth.begin(), truth.end(), [&](const QString& l) {
            return l.contains(QLatin1Char('|') + QLatin1String(subject) + QLatin1Char('|'));
        });
        QVERIFY2(line != truth.end(), subject);
        const QString entryId =
            QRegularExpression(QStringLiteral("[0-9A-F]{120}")).match(*line).captured();
        PimStore fresh(fx.root);
        fresh.useIndex(fx.index);
        const std::shared_ptr<Item> found =
            fresh.getItemFromID(entryId, fx.folder(fresh, QStringLiteral("Calendar"))->storeId());
        QVERIFY2(found, subject);
        QCOMPARE(found->entryId(), entryId);
        if (const auto contact = std::dynamic_pointer_cast<ContactItem>(found))
            QCOMPARE(contact->fileAs(), QLatin1String(subject));
        else
            QCOMPARE(found->subject(), QLatin1String(subject));
        QCOMPARE(fresh.filesRead(), qint64(1));
    }
    QCOMPARE(std::dynamic_pointer_cast<AppointmentItem>(holiday)->endAsWritten(),
             QDateTime(QDate(2026, 6, 18), QTime(0, 0)));
}

// Each case changes the store or the index behind the back of the index, then
// a new store object over it must read exactly the files named and answer
// what the files say.
void StoreIndexTest::freshness_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint64>("reads");
    // Seen by the folder's time alone, as by the stat of each file.
    QTest::addColumn<bool>("seenByFolderTime");
    QTest::newRow("nothing") << "nothing" << qint64(0) << true;
    QTest::newRow("file added") << "added" << qint64(1) << true;
    QTest::newRow("changed in place, same size and time") << "same-stamp" << qint64(1) << false;
    QTest::newRow("file removed") << "removed" << qint64(0) << true;
    QTest::newRow("file renamed") << "renamed" << qint64(1) << true;
    QTest::newRow("file touched, same bytes") << "touched" << qint64(1) << false;
    QTest::newRow("folder replaced by an atomic rename") << "folder-replaced" << qint64(9) << true;
    QTest::newRow("index deleted") << "index-deleted" << qint64(15) << true;
    QTest::newRow("index corrupted") << "index-corrupted" << qint64(15) << true;
    QTest::newRow("index of a newer format") << "index-newer" << qint64(15) << true;
    QTest::newRow("killed during an update") << "killed" << qint64(0) << true;
}

void StoreIndexTest::freshness()
{
    QFETCH(QString, change);
    QFETCH(qint64, reads);
    QFETCH(bool, seenByFolderTime);
    PlannerFixture fx;
    // Written just now: the index records the folder whole once it has settled.
    QThread::msleep(150);
    fx.indexedRun();
    const QStringList before =
        fx.firstRun(QStringLiteral("before.sqlite"), IndexCheck::EachFile).second;
    const QString calendarPath = fx.folderPath(QStringLiteral("Calendar"));
    const QString dentist = calendarPath + QStringLiteral("/dentist.ics");
    if (change == QLatin1String("added")) {
        fx.writeTo(QStringLiteral("Calendar/new.ics"),
                   calendar(vevent("new", "New one", ":20260622T090000Z", ":20260622T100000Z")));
    } else if (change == QLatin1String("same-stamp")) {
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(dentist).constData(), &before), 0);
        QByteArray data = PlannerFixture::read(dentist);
        data.replace("SUMMARY:Dentist", "SUMMARY:Dantist");
        fx.writeTo(QStringLiteral("Calendar/dentist.ics"), data);
        const std::array times{before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dentist).constData(), times.data(), 0), 0);
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(dentist));
    } else if (change == QLatin1String("renamed")) {
        QVERIFY(QFile::rename(dentist, calendarPath + QStringLiteral("/tooth.ics")));
    } else if (change == QLatin1String("touched")) {
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dentist).constData(), nullptr, 0), 0);
    } else if (change == QLatin1String("folder-replaced")) {
        // A sync tool writes the new state beside the folder and swaps it in.
        const QString staged = calendarPath + QStringLiteral(".new");
        QVERIFY(QDir().mkpath(staged));
        for (const QString& name : QDir(calendarPath).entryList(QDir::Files))
            QVERIFY(QFile::copy(calendarPath + QLatin1Char('/') + name,
                                staged + QLatin1Char('/') + name));
        QVERIFY(QDir(calendarPath).removeRecursively());
        QVERIFY(QDir().rename(staged, calendarPath));
    } else if (change == QLatin1String("index-deleted")) {
        QVERIFY(QFile::remove(fx.index));
    } else if (change == QLatin1String("index-corrupted")) {
        QFile f(fx.index);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(0);
        f.write(QByteArray(4096, '\x5a'));
    } else if (change == QLatin1String("index-newer")) {
        setUserVersion(fx.index, StoreIndex::formatVersion + 1);
    } else if (change == QLatin1String("killed")) {
        // Another process dies in the middle of an update: the index keeps
        // what the last whole update wrote.
        const pid_t child = ::fork();
        if (child == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(fx.index).constData(), &db);
            sqlite3_exec(db,
                         "BEGIN IMMEDIATE; DELETE FROM items; "
                         "UPDATE files SET mtime = 1;",
                         nullptr, nullptr, nullptr);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
    }
    // Files changed this recently are looked at again on the next run too;
    // the cases look at a change that has settled.
    QThread::msleep(150);
    // The quick check, on copies of the index: it sees what moves the
    // folder's time as the stat of each file does, and misses only a write
    // in place, whose listing stays as it was.
    const auto byStat = fx.firstRun(QStringLiteral("stat.sqlite"), IndexCheck::EachFile);
    const auto byTime = fx.firstRun(QStringLiteral("time.sqlite"), IndexCheck::FolderTime);
    if (seenByFolderTime) {
        QCOMPARE(byTime, byStat);
    } else {
        QCOMPARE(byTime.first, qint64(0));
        QCOMPARE(byTime.second, before);
        QVERIFY(byStat.first > 0);
    }

    const auto run = fx.indexedRun();
    QCOMPARE(run.second, fx.truth());
    QCOMPARE(run.first, reads);
    if (change == QLatin1String("same-stamp"))
        QVERIFY(run.second.join(QLatin1Char('\n')).contains(QLatin1String("Dantist")));
    if (change == QLatin1String("index-newer")) {
        // A newer program's index is left as it is, and not trusted.
        QCOMPARE(userVersion(fx.index), StoreIndex::formatVersion + 1);
        QCOMPARE(fx.indexedRun().first, reads);
    } else {
        // Whatever happened, the index is whole again afterwards.
        QCOMPARE(fx.indexedRun().first, qint64(0));
    }
}

void StoreIndexTest::indexedItemEditsKeepOtherBytesAndCheckForChanges()
{
    PlannerFixture fx;
    fx.indexedRun();
    const QString shared = fx.folderPath(QStringLiteral("Calendar/shared.ics"));
    const QByteArray before = PlannerFixture::read(shared);
    {
        PimStore pim(fx.root);
        pim.useIndex(fx.index);
        const Items items = fx.folder(pim, QStringLiteral("Calendar"))->items();
        std::shared_ptr<Item> second;
        for (const auto& item : items)
            if (item->subject() == QLatin1String("Second of two"))
                second = item;
        QVERIFY(second);
        second->setSubject(QStringLiteral("Second, renamed"));
        second->save();
        QCOMPARE(pim.filesRead(), qint64(0));
    }
    QByteArray expected = before;
    expected.replace("SUMMARY:Second of two", "SUMMARY:Second\\, renamed");
    QCOMPARE(PlannerFixture::read(shared), expected);

    // An item listed from the index whose file changed since refuses to be
    // saved over the other program's version.
    PimStore pim(fx.root);
    pim.useIndex(fx.index);
    const auto first = fx.folder(pim, QStringLiteral("Calendar"))->items();
    std::shared_ptr<Item> dentist;
    for (const auto& item : first)
        if (item->subject() == QLatin1String("Dentist"))
            dentist = item;
    QVERIFY(dentist);
    QByteArray other = PlannerFixture::read(dentist->filePath());
    other.replace("SUMMARY:Dentist", "SUMMARY:Dentist at 3");
    fx.writeTo(QStringLiteral("Calendar/dentist.ics"), other);
    try {
        dentist->setSubject(QStringLiteral("Mine"));
        dentist->save();
        QFAIL("saved over another program's change");
    } catch (const OutlookError& error) {
        QCOMPARE(error.reason(), OutlookError::Reason::ChangedElsewhere);
    }
    QCOMPARE(PlannerFixture::read(dentist->filePath()), other);
}

void StoreIndexTest::indexInUnwritablePlaceIsBypassed()
{
    PlannerFixture fx;
    // A plain file where the index's folder should be: no index can be made there.
    const QString blocker = fx.dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    PimStore pim(fx.root);
    pim.useIndex(blocker + QStringLiteral("/kestrova/index.sqlite"));
    QVERIFY(!pim.index());
    QCOMPARE(fx.firstAnswers(pim) + fx.answers(pim), fx.truth());
}

// Series of very many starts (every minute of the day; every second) are
// indexed without working out years of them, and list as their files do.
void StoreIndexTest::denseSeriesListAsFilesDo()
{
    StoreFixture fx;
    const QString calendarPath = fx.root + QStringLiteral("/Personal Folders/Calendar");
    QVERIFY(QDir().mkpath(calendarPath));
    QByteArray minutes = "RRULE:FREQ=DAILY;BYHOUR=";
    for (int h = 0; h < 24; ++h)
        minutes += QByteArray::number(h) + (h < 23 ? "," : ";BYMINUTE=");
    for (int m = 0; m < 60; ++m)
        minutes += QByteArray::number(m) + (m < 59 ? "," : "\r\n");
    const std::pair<const char*, QByteArray> files[] = {
        {"minutes.ics", minutes}, {"seconds.ics", "RRULE:FREQ=SECONDLY;COUNT=100000\r\n"}};
    for (const auto& [name, rule] : files) {
        QFile f(calendarPath + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(calendar(vevent(name, name, ":20260615T000000Z", ":20260615T000001Z", rule)));
    }
    QThread::msleep(150);
    const QDateTime from(QDate(2026, 6, 15), QTime(10, 0));
    const QDateTime to(QDate(2026, 6, 15), QTime(10, 2));
    const auto starts = [&](PimStore& pim) {
        QStringList out;
        Folder* folder =
            pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Calendar"));
        for (const auto& item : folder->itemsStartingBetween(from, to))
            for (const QDateTime& at :
                 std::dynamic_pointer_cast<AppointmentItem>(item)->occurrences(from, to))
                out << item->subject() + QLatin1Char(' ') + at.toString(Qt::ISODate);
        return out;
    };
    PimStore plain(fx.root);
    const QStringList truth = starts(plain);
    QVERIFY(truth.size() > 100);
    for (int run = 0; run < 2; ++run) {
        PimStore indexed(fx.root);
        indexed.useIndex(fx.dir.filePath(QStringLiteral("index.sqlite")));
        QCOMPARE(starts(indexed), truth);
    }
}

QTEST_GUILESS_MAIN(StoreIndexTest)
#include "StoreIndexTest.moc"
