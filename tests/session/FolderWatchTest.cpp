/*
 * Checks that FolderWatch turns file changes in a watched folder into one changed signal, carrying
 * that folder's kind, within a second. It also checks that a burst settles into one signal and
 * that a folder swapped by rename stays watched. Finally, it checks that watching another folder
 * for a kind, or calling clear(), stops signals from the old one.
 */
#include "session/FolderWatch.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

using Change = std::function<bool(const QString& folder)>;

} // namespace

// Registers Change so it can be a column of the data table.
Q_DECLARE_METATYPE(Change)

// Changes others make to a watched folder come out as one signal for that
// folder's kind, soon; the program's other folders stay quiet.
class FolderWatchTest : public QObject
{
    Q_OBJECT
private slots:
    void changesAreTold_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addRow("file added") << Change([](const QString& folder) {
            return writeFile(folder + "/new.ics", "BEGIN:VCALENDAR\r\n");
        });
        // Removes the old.ics that the test puts in Tasks before watching.
        QTest::addRow("file removed")
            << Change([](const QString& folder) { return QFile::remove(folder + "/old.ics"); });
        // Writes a hidden temporary file, then renames it over old.ics.
        QTest::addRow("file replaced by a rename, as sync tools write")
            << Change([](const QString& folder) {
                   return writeFile(folder + "/.old.ics.tmp", "BEGIN:VCALENDAR\r\nX:2\r\n") &&
                          std::rename(qPrintable(folder + "/.old.ics.tmp"),
                                      qPrintable(folder + "/old.ics")) == 0;
               });
        // Fifty writes in a row, expected to settle into one signal.
        QTest::addRow("a burst of fifty files") << Change([](const QString& folder) {
            for (int i = 0; i < 50; ++i)
                if (!writeFile(folder + QString("/burst-%1.ics").arg(i), "x"))
                    return false;
            return true;
        });
    }
    void changesAreTold()
    {
        QFETCH(Change, change);
        QTemporaryDir root;
        // Both folders are watched but only Tasks is changed, so the signal's kind shows which
        // folder it came from and Calendar stays quiet.
        const QString tasks = root.filePath("Tasks"), calendar = root.filePath("Calendar");
        QVERIFY(QDir().mkpath(tasks) && QDir().mkpath(calendar));
        QVERIFY(writeFile(tasks + "/old.ics", "BEGIN:VCALENDAR\r\n"));
        FolderWatch watch;
        watch.watch(FolderKind::Tasks, tasks);
        watch.watch(FolderKind::Calendar, calendar);
        QSignalSpy told(&watch, &FolderWatch::changed);
        QVERIFY(change(tasks));
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 1000);
        QCOMPARE(told.first().first().value<FolderKind>(), FolderKind::Tasks);
        // The burst settled into the one signal.
        QTest::qWait(2 * FolderWatch::settleMs);
        QCOMPARE(told.size(), 1);
    }

    // A sync tool that swaps the whole folder for a fresh copy: the watch
    // stays on the name and sees the next change in the new folder.
    void folderReplacedByRename()
    {
        QTemporaryDir root;
        const QString tasks = root.filePath("Tasks");
        QVERIFY(QDir().mkpath(tasks));
        FolderWatch watch;
        watch.watch(FolderKind::Tasks, tasks);
        QSignalSpy told(&watch, &FolderWatch::changed);
        const QString fresh = root.filePath(".Tasks.new");
        // A fresh folder is filled to one side, the old one renamed away, and the fresh one
        // renamed into the watched name.
        QVERIFY(QDir().mkpath(fresh) && writeFile(fresh + "/a.ics", "x"));
        QVERIFY(QDir().rename(tasks, root.filePath(".Tasks.old")));
        QVERIFY(QDir().rename(fresh, tasks));
        // The swap itself may produce signals; only that at least one comes is required before the
        // spy is cleared.
        QTRY_VERIFY_WITH_TIMEOUT(told.size() >= 1, 1000);
        told.clear();
        QVERIFY(writeFile(tasks + "/b.ics", "x"));
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 1000);
    }

    // Another folder chosen for a kind: the old one is no longer watched.
    void rewatchAndClear()
    {
        QTemporaryDir root;
        const QString one = root.filePath("One"), two = root.filePath("Two");
        QVERIFY(QDir().mkpath(one) && QDir().mkpath(two));
        FolderWatch watch;
        watch.watch(FolderKind::Calendar, one);
        // Watching Two for Calendar replaces One, so a write in One gives no signal over three
        // settle periods.
        watch.watch(FolderKind::Calendar, two);
        QSignalSpy told(&watch, &FolderWatch::changed);
        QVERIFY(writeFile(one + "/a.ics", "x"));
        QTest::qWait(3 * FolderWatch::settleMs);
        QCOMPARE(told.size(), 0);
        QVERIFY(writeFile(two + "/a.ics", "x"));
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 1000);
        // After clear() no folder is watched, so a write in Two adds nothing.
        watch.clear();
        QVERIFY(writeFile(two + "/b.ics", "x"));
        QTest::qWait(3 * FolderWatch::settleMs);
        QCOMPARE(told.size(), 1);
    }
};

KESTROVA_TEST_MAIN(FolderWatchTest)

#include "FolderWatchTest.moc"
