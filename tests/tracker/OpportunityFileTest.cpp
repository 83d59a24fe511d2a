/*
 * Tests OpportunityFile against real record files, mostly in temporary folders. Records go in
 * through write or add and come back through readOne and entries. A raw records::RecordFile opened
 * on the same path checks the field positions, layout and indexes directly. A key is text made
 * from a moment: a day number plus the fraction of the day. add appends a numbered suffix when
 * that key is already taken. The two tests on the configured location set the tracker's file
 * setting to empty, firstUse at its start and choosingAnotherFile at its end.
 */
#include "tracker/data/OpportunityFile.h"

#include "core/AppPaths.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/records/RecordFile.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>
#include <limits>

namespace K = SettingKeys;

// The opportunities file without any window: where it lives, the record
// layout, the keys, and that failures reach the caller.
class OpportunityFileTest : public QObject
{
    Q_OBJECT

    static OpportunityRecord sample(const QString& contact, qint64 price, qint64 amount)
    {
        // The comment holds an accent, a comma and quotes, and the quantity is not a number, so
        // the round trip checks that text is stored exactly as given.
        OpportunityRecord r;
        r.contactKey = contact;
        r.projectId = "Web";
        r.salesStatus = "Won";
        r.item = "Widget";
        r.comment = "Café, \"rush\"";
        r.estimatedDate = "36526";
        r.quantity = "3 boxes";
        r.unitPrice = price;
        r.amount = amount;
        r.customerName = "Able, Ann";
        return r;
    }

private slots:
    void firstUseCreatesTheFileInTheDataFolder()
    {
        // An empty file setting makes configuredPath fall back to SalesOpps in the data folder,
        // which must not exist yet.
        WriteSetting(K::App::Tracker, K::Section::Main, K::DbOpenFile, QString());
        const QString expected = QDir(AppPaths::dataFolder()).filePath("SalesOpps");
        QCOMPARE(OpportunityFile::configuredPath(), expected);
        QVERIFY(!QFileInfo::exists(expected));

        // The first operation creates the missing file and closes it again. An empty file has no
        // sales for any contact.
        OpportunityFile file;
        QVERIFY(file.entries(OpportunityFile::AllContacts).empty());
        QVERIFY(QFileInfo::exists(expected));
        QVERIFY(!file.isOpen()); // closed again after the operation
        QVERIFY(!file.SalesDollars("anyone"));

        std::unique_ptr<records::RecordFile> raw;
        QCOMPARE(records::RecordFile::open(expected, records::Access::ReadOnly, raw), records::Ok);
        // Opened raw to check the layout descriptor and that indexes 1 and 6 exist.
        // recordsRoundTrip shows these are the fields holding the contact key and the date.
        QCOMPARE(raw->layout().descriptor(), QString("x100$$$$$X11$$@@$"));
        QVERIFY(raw->layout().hasIndex(1));
        QVERIFY(raw->layout().hasIndex(6));
    }

    void recordsRoundTrip_data()
    {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("amount");
        // The rows cover amounts past 32 bits, negatives and both ends of qint64, all of which
        // must come back exactly.
        QTest::newRow("cents") << qint64(199500) << qint64(598500);
        QTest::newRow("zero price") << qint64(0) << qint64(0);
        QTest::newRow("above 2^31") << (qint64(1) << 31) + 1 << (qint64(1) << 40) + 7;
        QTest::newRow("negative") << qint64(-12345) << qint64(-(qint64(1) << 35));
        QTest::newRow("extremes") << std::numeric_limits<qint64>::max()
                                  << std::numeric_limits<qint64>::min();
    }
    void recordsRoundTrip()
    {
        QFETCH(qint64, price);
        QFETCH(qint64, amount);
        QTemporaryDir dir;
        const QString path = dir.filePath("Opps.Isd");
        OpportunityFile file(path);
        const OpportunityRecord record = sample("c1", price, amount);
        QCOMPARE(file.write(" 36526.5", record), records::Ok);
        QCOMPARE(file.readOne(" 36526.5"), std::optional<OpportunityRecord>(record));

        // The fields sit where other programs of the layout look for them.
        std::unique_ptr<records::RecordFile> raw;
        QCOMPARE(records::RecordFile::open(path, records::Access::ReadOnly, raw), records::Ok);
        QString key;
        records::Record fields;
        // Looked up through index 0 by exact key. The record has ten fields numbered from 1, with
        // price and amount as currency in ten-thousandths.
        QCOMPARE(raw->get(0, records::GetEqual, " 36526.5", key, fields), records::Ok);
        QCOMPARE(fields.size(), 10);
        QCOMPARE(fields.text(1), QString("c1"));
        QCOMPARE(fields.text(6), QString("36526"));
        QCOMPARE(fields.text(7), QString("3 boxes"));
        QVERIFY(fields.isCurrency(8) && fields.isCurrency(9));
        QCOMPARE(fields.currency(8).tenThousandths, price);
        QCOMPARE(fields.currency(9).tenThousandths, amount);
        QCOMPARE(fields.text(10), QString("Able, Ann"));
    }

    void recordKeys_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("key");
        // 12:33:46 is 45226 seconds, and 45226 / 86400 = 0.5234490741 of a day, added to 36526 for
        // 1/1/2000. The key starts with a space.
        QTest::newRow("12:33:46") << QDateTime(QDate(2000, 1, 1), QTime(12, 33, 46))
                                  << " 36526.5234490741";
        // Midnight has no fraction and noon gives exactly .5, so trailing zeros are not written.
        QTest::newRow("midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << " 36526";
        QTest::newRow("noon") << QDateTime(QDate(2000, 1, 1), QTime(12, 0)) << " 36526.5";
        // 86399 / 86400 gives .9999884259 to ten decimals and stays below the next day.
        QTest::newRow("last second")
            << QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)) << " 46369.9999884259";
    }
    void recordKeys()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, key);
        QCOMPARE(OpportunityFile::recordKeyFor(moment), key);
    }

    // Two saves within one second must both be kept.
    void sameSecondSavesKeepBothRecords()
    {
        QTemporaryDir dir;
        OpportunityFile file(dir.filePath("SalesOpps"));
        // All three adds use the same moment. The first keeps the plain key and the next two get
        // #002 and #003.
        const QDateTime moment(QDate(2000, 1, 1), QTime(12, 33, 46));
        QString first, second, third;
        QCOMPARE(file.add(sample("c1", 1, 1), first, moment), records::Ok);
        QCOMPARE(file.add(sample("c1", 2, 2), second, moment), records::Ok);
        QCOMPARE(file.add(sample("c1", 3, 3), third, moment), records::Ok);
        QCOMPARE(first, QString(" 36526.5234490741"));
        QCOMPARE(second, QString(" 36526.5234490741#002"));
        QCOMPARE(third, QString(" 36526.5234490741#003"));
        QCOMPARE(file.readOne(first)->amount, qint64(1));
        QCOMPARE(file.readOne(second)->amount, qint64(2));
        QCOMPARE(file.entries("c1").size(), size_t(3));
        // They sort as texts between their second and the next one.
        const QString next = OpportunityFile::recordKeyFor(moment.addSecs(1));
        QVERIFY(first < second && second < third && third < next);
        // '#' sorts before '.', so a suffixed midnight key still comes before the key one second
        // later (1/86400 = .0000115741).
        QVERIFY(QString(" 36526#002") < QString(" 36526.0000115741"));
    }

    void scansByContactAndAll()
    {
        QTemporaryDir dir;
        OpportunityFile file(dir.filePath("SalesOpps"));
        // Written out of key order. entries returns them in key order, filtered by contact unless
        // AllContacts is given.
        QCOMPARE(file.write(" 3", sample("B", 0, 30)), records::Ok);
        QCOMPARE(file.write(" 2", sample("A", 0, 20)), records::Ok);
        QCOMPARE(file.write(" 1", sample("A", 0, 10)), records::Ok);
        const auto keys = [&](const QString& fillKey) {
            QStringList list;
            for (const auto& entry : file.entries(fillKey))
                list << entry.key + "=" + entry.record.contactKey;
            return list;
        };
        QCOMPARE(keys("A"), QStringList({" 1=A", " 2=A"}));
        QCOMPARE(keys(OpportunityFile::AllContacts), QStringList({" 1=A", " 2=A", " 3=B"}));
        QCOMPARE(keys(""), QStringList()); // no key owns nothing, not everything
        QCOMPARE(keys("C"), QStringList());
        // SalesDollars is true only for a contact that has a record, and an empty key matches
        // nothing.
        QVERIFY(file.SalesDollars("B"));
        QVERIFY(!file.SalesDollars("C"));
        QVERIFY(!file.SalesDollars(""));

        // The contact's sales flag drops with its last record, and a second remove of the same key
        // gives NotFound.
        QCOMPARE(file.remove(" 3"), records::Ok);
        QVERIFY(!file.SalesDollars("B"));
        QCOMPARE(file.remove(" 3"), records::NotFound);
        QVERIFY(!file.readOne(" 3"));
        // Writing to an existing key replaces the record instead of adding one.
        QCOMPARE(file.write(" 1", sample("A", 0, 11)), records::Ok); // replaces
        QCOMPARE(file.readOne(" 1")->amount, qint64(11));
        QCOMPARE(file.entries("A").size(), size_t(2));
    }

    // A write that did not happen is never answered as one that did.
    void failuresReachTheCaller()
    {
        QTemporaryDir dir;
        // Every operation on a path whose folder is missing reports failure.
        OpportunityFile missingFolder(dir.filePath("no/such/folder/SalesOpps"));
        QVERIFY(missingFolder.write(" 1", sample("A", 0, 1)) != records::Ok);
        QString key;
        QVERIFY(missingFolder.add(sample("A", 0, 1), key) != records::Ok);
        QVERIFY(missingFolder.remove(" 1") != records::Ok);
        QVERIFY(!missingFolder.SalesDollars("A"));

        // A record file of another layout (a notes file) is not written into.
        const QString notes = dir.filePath("notes.isd");
        // A valid record file created with a shorter layout descriptor is refused with
        // NotRecordFile.
        QCOMPARE(records::RecordFile::create(notes, "x100$$$$$"), records::Ok);
        OpportunityFile wrong(notes);
        QCOMPARE(wrong.write(" 1", sample("A", 0, 1)), records::NotRecordFile);

        // A file of arbitrary text: writing fails, and reading gives an empty list.
        QFile junk(dir.filePath("junk"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a record file at all");
        junk.close();
        OpportunityFile damaged(junk.fileName());
        QVERIFY(damaged.write(" 1", sample("A", 0, 1)) != records::Ok);
        QVERIFY(damaged.entries(OpportunityFile::AllContacts).empty());

        OpportunityFile fine(dir.filePath("SalesOpps"));
        // An empty key is refused with BadArgument.
        QCOMPARE(fine.write("", sample("A", 0, 1)), records::BadArgument);
    }

    void gridLinkSplitsAtTheFirstBar()
    {
        // The link is the record key, a bar, then the contact key. Splitting stops at the first
        // bar, so a bar inside the contact key survives, and an empty cell, as in the totals row,
        // gives no parts.
        const QString cell = OpportunityFile::gridLink(" 36526.5234490741", "K|ey");
        QCOMPARE(cell, QString(" 36526.5234490741|K|ey"));
        const auto parts = OpportunityFile::splitGridLink(cell);
        QVERIFY(parts);
        QCOMPARE(parts->first, QString(" 36526.5234490741"));
        QCOMPARE(parts->second, QString("K|ey"));
        QVERIFY(!OpportunityFile::splitGridLink("")); // the totals row
    }

    void choosingAnotherFile()
    {
        QTemporaryDir dir;
        // The folder name holds a dot, so the caption check shows that only the file's own
        // extension is removed.
        const QString chosen = dir.filePath("my.folder/Second.Isd");
        QDir().mkpath(dir.filePath("my.folder"));
        // choose stores the folder with a trailing slash as well as the full path. The dialog then
        // starts in that folder, and the caption drops .Isd from the file name.
        QVERIFY(OpportunityFile::choose(chosen));
        QCOMPARE(ReadSetting(K::App::Tracker, K::Section::Main, K::DbOpenDir),
                 dir.filePath("my.folder") + "/");
        QCOMPARE(OpportunityFile::configuredPath(), chosen);
        QCOMPARE(OpportunityFile::chooseDialogFolder(), dir.filePath("my.folder") + "/");
        QCOMPARE(OpportunityFile::caption(), dir.filePath("my.folder/Second") + " - Zorbel! v1.2");
        // A file name without an extension is kept whole, even when a folder in the path has a
        // dot.
        QCOMPARE(OpportunityFile::caption("/data/a.b/SalesOpps"),
                 QString("/data/a.b/SalesOpps - Zorbel! v1.2"));

        // A name that does not exist yet becomes a new, empty file.
        OpportunityFile file;
        QVERIFY(file.entries(OpportunityFile::AllContacts).empty());
        QVERIFY(QFileInfo::exists(chosen));
        // An empty choice is refused and leaves the chosen path in place.
        QVERIFY(!OpportunityFile::choose(QString()));
        QCOMPARE(OpportunityFile::configuredPath(), chosen);
        // Clears the file setting so the default path applies again for later tests.
        WriteSetting(K::App::Tracker, K::Section::Main, K::DbOpenFile, QString());
    }
};

KESTROVA_TEST_MAIN(OpportunityFileTest)

#include "OpportunityFileTest.moc"
