// Files that hold many items, as address books and calendars are exported:
// every item is listed, and a save or a delete changes that item's own lines
// and nothing else.

#include "StoreFixture.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "support/TestMain.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>

namespace {

// Reads a named file from the test data's outlook folder; StoreFixture::read gives an empty array
// if the file cannot be opened.
QByteArray fixture(const QString& name)
{
    return StoreFixture::read(QStringLiteral(KESTROVA_TEST_DATA "/outlook/") + name);
}

// The bytes of data from the line holding from up to and including the line holding to.
QByteArray block(const QByteArray& data, const QByteArray& from, const QByteArray& to)
{
    // start is the byte after the newline that precedes the first match of from, or 0 when that
    // match is on the first line; end is one past the newline closing the first line at or after
    // start that holds to. For "X\nA\nEND\nY\n" with from "A" and to "END", start is 2, end is 8,
    // and the result is "A\nEND\n", line ends included.
    const qsizetype start = data.lastIndexOf('\n', data.indexOf(from)) + 1;
    const qsizetype end = data.indexOf('\n', data.indexOf(to, start)) + 1;
    return data.mid(start, end - start);
}

// Writes data as another program would; a failing QVERIFY here returns only from this helper, with
// the failure still recorded for the test.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    // Another program's write lands in a later moment than the store's read.
    QVERIFY(f.open(QIODevice::ReadWrite));
    // setFileTime works on an open file, hence the reopen after close; five seconds ahead makes
    // the change visible even where stored times are coarse.
    QVERIFY(
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
}

// The first contact in folder order whose full name matches, or null; some callers dereference the
// result at once, so they rely on the fixture holding that name.
std::shared_ptr<outlook::ContactItem> contactNamed(outlook::Folder* folder, const QString& name)
{
    for (const auto& item : folder->items())
        if (auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(item);
            contact && contact->fullName() == name)
            return contact;
    return nullptr;
}

// Matches by subject over items of any kind; callers cast the result to the type they expect.
std::shared_ptr<outlook::Item> itemTitled(outlook::Folder* folder, const QString& subject)
{
    for (const auto& item : folder->items())
        if (item->subject() == subject)
            return item;
    return nullptr;
}

} // namespace

// Each test builds its own StoreFixture, so every case starts from a fresh temporary store root
// and a fresh PimStore over it.
class SharedFileTest : public QObject
{
    Q_OBJECT

    QString calendarPath(const StoreFixture& fx) const
    {
        return fx.root + QStringLiteral("/Personal Folders/Calendar");
    }

    // Must name the same folder as calendarPath, since files are written by path and then read
    // back through the store.
    outlook::Folder* calendar(outlook::PimStore& pim) const
    {
        return pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Calendar"));
    }

private slots:
    // uids lists the expected parts in file order, an empty string for a part without a UID;
    // blocks gives how many separate byte ranges each part covers.
    void partsOfFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QStringList>("uids");
        QTest::addColumn<QList<int>>("blocks");
        QTest::newRow("three cards") << fixture(QStringLiteral("contacts-export.vcf")) << false
                                     << QStringList{QString(), QStringLiteral("export-bruno-0002"),
                                                    QStringLiteral("export-chen-0003")}
                                     << QList<int>{1, 1, 1};
        // Lines end in bare line feeds and the file ends without one, yet both cards are still
        // found.
        QTest::newRow("byte-order mark, bare line feeds, no last line end")
            << QByteArray("\xEF\xBB\xBF"
                          "BEGIN:VCARD\nVERSION:3.0\nUID:a\nFN:A\nEND:VCARD\n"
                          "BEGIN:VCARD\nVERSION:3.0\nUID:b\nFN:B\nEND:VCARD")
            << false << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QList<int>{1, 1};
        // The card after AGENT sits inside the outer card, so it forms no part of its own and its
        // UID is not listed.
        QTest::newRow("a card carrying another")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nUID:boss\r\nAGENT:\r\nBEGIN:VCARD\r\n"
                          "VERSION:2.1\r\nUID:assistant\r\nEND:VCARD\r\nEND:VCARD\r\n")
            << false << QStringList{QStringLiteral("boss")} << QList<int>{1};
        // The END:VCARD line after the soft break belongs to the quoted-printable note, so card a
        // ends at the second END:VCARD and card b is still found.
        QTest::newRow("soft line break before a line reading END:VCARD")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nUID:a\r\n"
                          "NOTE;ENCODING=QUOTED-PRINTABLE:text=\r\nEND:VCARD\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:b\r\nEND:VCARD\r\n")
            << false << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QList<int>{1, 1};
        // A line starting with a space continues the one before, so the UID reads as the two
        // halves joined.
        QTest::newRow("folded UID")
            << QByteArray("BEGIN:VCARD\r\nUID:long-\r\n identifier\r\n"
                          "END:VCARD\r\n")
            << false << QStringList{QStringLiteral("long-identifier")} << QList<int>{1};
        // The series and its moved occurrence share one UID and make one part of two ranges; the
        // task and the event are one range each.
        QTest::newRow("series with a moved occurrence, a task, an event")
            << fixture(QStringLiteral("calendar-export.ics")) << true
            << QStringList{QStringLiteral("export-standup"), QStringLiteral("export-report"),
                           QStringLiteral("export-lunch")}
            << QList<int>{2, 1, 1};
        // Without a UID each VEVENT is still its own part, and the VALARM stays inside the second
        // one.
        QTest::newRow("components without UID stay apart")
            << QByteArray("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:a\nEND:VEVENT\n"
                          "BEGIN:VEVENT\nSUMMARY:b\nBEGIN:VALARM\nACTION:DISPLAY\nEND:VALARM\n"
                          "END:VEVENT\nEND:VCALENDAR\n")
            << true << QStringList{QString(), QString()} << QList<int>{1, 1};
    }

    void partsOfFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, calendar);
        QFETCH(QStringList, uids);
        QFETCH(QList<int>, blocks);
        const QList<outlook::FilePart> parts = outlook::splitParts(
            data, calendar ? outlook::FileForm::Calendar : outlook::FileForm::VCard);
        QStringList readUids;
        QList<int> readBlocks;
        for (const outlook::FilePart& part : parts) {
            readUids.append(part.uid);
            readBlocks.append(int(part.ranges.size()));
        }
        QCOMPARE(readUids, uids);
        QCOMPARE(readBlocks, blocks);
        // Taking every item out leaves what is between them, byte for byte.
        for (const outlook::FilePart& part : parts) {
            // Splicing a part with empty bytes removes exactly its own bytes, so the size falls by
            // part.bytes(data).size() and nothing else is lost.
            const QByteArray without = outlook::spliceParts(data, part, QByteArray());
            QCOMPARE(without.size(), data.size() - part.bytes(data).size());
            // A default-constructed part covers no ranges, so splicing it must return the data
            // unchanged.
            QCOMPARE(outlook::spliceParts(without, {}, QByteArray()), without);
        }
    }

    // A 2.1 card carrying another (an AGENT): an edit of the outer card
    // keeps the inner card and every line after it.
    void editOfACardCarryingAnotherKeepsBoth()
    {
        StoreFixture fx;
        // The inner card has no UID and its own END:VCARD, and the reader must carry on past it to
        // reach the outer card's later lines.
        const QByteArray agent = "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Assistant\r\n"
                                 "TEL:555-0100\r\nEND:VCARD\r\n";
        fx.write(QStringLiteral("boss.vcf"), "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:boss\r\n"
                                             "FN:Boss\r\n" +
                                                 agent +
                                                 "TEL;WORK:555-0199\r\nNOTE:after the agent\r\n"
                                                 "END:VCARD\r\n");
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        QCOMPARE(contacts->items().count(), 1);
        auto boss = contactNamed(contacts, QStringLiteral("Boss"));
        QVERIFY(boss);
        // The body comes from the NOTE after the inner card, which shows the reader did not stop
        // at the inner END:VCARD.
        QCOMPARE(boss->body(), QStringLiteral("after the agent"));
        boss->setJobTitle(QStringLiteral("Director"));
        boss->save();
        const QByteArray after =
            StoreFixture::read(QDir(fx.contactsPath()).filePath(QStringLiteral("boss.vcf")));
        QVERIFY(after.contains(agent));
        QVERIFY(after.contains("TEL;WORK:555-0199\r\nNOTE:after the agent\r\n"));
        QVERIFY(after.contains("TITLE:Director"));
        // Exactly two END:VCARD lines remain, the inner and the outer: the save neither adds a
        // card nor drops one.
        QCOMPARE(after.count("END:VCARD"), 2);
    }

    // Which version a card is read in decides its escapes; it must be the
    // one it is written in, or an edit does not read back as made.
    void editsReadBackWhateverTheVersionLines_data()
    {
        QTest::addColumn<QByteArray>("card");
        // An empty VERSION, and a carried card's VERSION:3.0 placed before the outer card's own
        // VERSION:2.1.
        QTest::newRow("empty VERSION") << QByteArray("BEGIN:VCARD\r\nVERSION:\r\nFN:A\r\n"
                                                     "END:VCARD\r\n");
        QTest::newRow("carried card's VERSION first")
            << QByteArray("BEGIN:VCARD\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:In\r\n"
                          "END:VCARD\r\nVERSION:2.1\r\nFN:A\r\nEND:VCARD\r\n");
    }
    void editsReadBackWhateverTheVersionLines()
    {
        QFETCH(QByteArray, card);
        StoreFixture fx;
        fx.write(QStringLiteral("a.vcf"), card);
        outlook::PimStore pim(fx.root);
        auto contact = contactNamed(StoreFixture::contacts(pim), QStringLiteral("A"));
        QVERIFY(contact);
        // Comma, semicolon, backslash and line feed are escaped differently from one vCard version
        // to another, so each of them must survive the round trip.
        const QString body = QStringLiteral("One, two; three\\four\nfive");
        contact->setBody(body);
        contact->setCompanyName(QStringLiteral("Smith, Jones; Partners"));
        contact->save();
        // fromData with a null parent parses the saved bytes directly, apart from the store that
        // wrote them.
        const auto reread = outlook::ContactItem::fromData(
            nullptr, StoreFixture::read(QDir(fx.contactsPath()).filePath(QStringLiteral("a.vcf"))));
        QVERIFY(reread);
        QCOMPARE(reread->body(), body);
        QCOMPARE(reread->companyName(), QStringLiteral("Smith, Jones; Partners"));
    }

    void everyCardIsAnItemAndEditsTouchOnlyItsLines()
    {
        StoreFixture fx;
        const QString path = fx.copyFixture(QStringLiteral("contacts-export.vcf"));
        const QByteArray before = StoreFixture::read(path);
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        QCOMPARE(contacts->items().count(), 3);
        // Entry IDs must differ between cards of one file, although the first card has no UID.
        QSet<QString> ids;
        for (const auto& item : contacts->items())
            ids.insert(item->entryId());
        QCOMPARE(ids.size(), 3);

        auto bruno = contactNamed(contacts, QStringLiteral("Bruno Costa"));
        QVERIFY(bruno);
        bruno->setJobTitle(QStringLiteral("Buyer"));
        bruno->save();
        const QByteArray after = StoreFixture::read(path);
        // The first card is the only one matched by "VERSION:2.1", so this block runs from its
        // version line to its END:VCARD.
        const QByteArray anna = block(before, "VERSION:2.1", "END:VCARD");
        const QByteArray chen = block(before, "UID:export-chen-0003", "END:VCARD");
        // Everything before Bruno's card, the first card and the blank line after it, is byte for
        // byte as before.
        QVERIFY(after.startsWith("BEGIN:VCARD\r\n" + anna + "\r\n"));
        // Everything from the blank line before Chen's card to the end of the file is unchanged
        // too.
        QVERIFY(after.endsWith(before.mid(before.indexOf("\r\n\r\nBEGIN:VCARD\r\nVERSION:3.0\r\n"
                                                         "UID:export-chen"))));
        QVERIFY(after.contains("TITLE:Buyer\r\n"));
        QVERIFY(after.contains(chen));

        // A second store reads the same three, Bruno with his title.
        outlook::PimStore again(fx.root);
        QCOMPARE(StoreFixture::contacts(again)->items().count(), 3);
        QCOMPARE(
            contactNamed(StoreFixture::contacts(again), QStringLiteral("Bruno Costa"))->jobTitle(),
            QStringLiteral("Buyer"));
        // The entry ID taken before the save still finds the item in the same store.
        QCOMPARE(pim.getItemFromID(bruno->entryId(), contacts->storeId())->subject(),
                 QStringLiteral("Bruno Costa"));
    }

    void deletingACardLeavesTheOthers()
    {
        StoreFixture fx;
        const QString path = fx.copyFixture(QStringLiteral("contacts-export.vcf"));
        const QByteArray before = StoreFixture::read(path);
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        const QString chenId = contactNamed(contacts, QStringLiteral("Li Chen"))->entryId();
        contactNamed(contacts, QStringLiteral("Anna Lindqvist"))->Delete();
        const QByteArray rest = StoreFixture::read(path);
        // After the delete the file is exactly the original from the line break before the first
        // 3.0 card onward: the first card and nothing else is gone.
        QCOMPARE(rest, before.mid(before.indexOf("\r\nBEGIN:VCARD\r\nVERSION:3.0")));
        QCOMPARE(contacts->items().count(), 2);
        // Keys from UIDs do not move when an item before them goes.
        QCOMPARE(pim.getItemFromID(chenId, contacts->storeId())->subject(),
                 QStringLiteral("Li Chen"));

        contactNamed(contacts, QStringLiteral("Bruno Costa"))->Delete();
        contactNamed(contacts, QStringLiteral("Li Chen"))->Delete();
        // Deleting the last item in a file removes the file itself.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(contacts->items().count(), 0);
    }

    void calendarItemsShareTheirFile()
    {
        StoreFixture fx;
        const QString path = calendarPath(fx) + QStringLiteral("/work.ics");
        const QByteArray before = fixture(QStringLiteral("calendar-export.ics"));
        // writeFile puts the file's time ahead, as if another program had written it.
        writeFile(path, before);
        outlook::PimStore pim(fx.root);
        outlook::Folder* folder = calendar(pim);
        // Four components, but three items, because the moved occurrence joins the series.
        QCOMPARE(folder->items().count(), 3);
        auto standup = std::dynamic_pointer_cast<outlook::AppointmentItem>(
            itemTitled(folder, QStringLiteral("Standup")));
        QVERIFY(standup);
        // The moved occurrence belongs to the series.
        const QList<QDateTime> days =
            standup->occurrences(QDateTime(QDate(2026, 12, 13), QTime(0, 0)),
                                 QDateTime(QDate(2026, 12, 22), QTime(0, 0)));
        // Between 13 and 22 December two occurrences fall, the first on the 15th.
        QCOMPARE(days.size(), 2);
        QCOMPARE(days.first().date(), QDate(2026, 12, 15));

        auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
            itemTitled(folder, QStringLiteral("Send the quarterly report")));
        QVERIFY(task);
        task->setSubject(QStringLiteral("Send the annual report"));
        task->save();
        QByteArray expected = before;
        expected.replace("SUMMARY:Send the quarterly report", "SUMMARY:Send the annual report");
        // Renaming the task changes its SUMMARY line and no other byte of the file.
        QCOMPARE(StoreFixture::read(path), expected);

        // Deleting the series takes its moved occurrence with it, and nothing else.
        standup->Delete();
        const QByteArray rest = StoreFixture::read(path);
        QVERIFY(!rest.contains("Standup"));
        QVERIFY(rest.contains("BEGIN:VTIMEZONE"));
        QVERIFY(rest.contains(block(before, "UID:export-lunch", "END:VEVENT")));
        // block() starts at the UID line and leaves out the BEGIN:VEVENT line above it, so each
        // removed component also costs those 14 bytes, 28 for the two.
        QCOMPARE(rest.size(),
                 expected.size() - block(before, "UID:export-standup", "END:VEVENT").size() -
                     block(before, "UID:export-standup\r\nRECURRENCE-ID", "END:VEVENT").size() -
                     2 * int(qstrlen("BEGIN:VEVENT\r\n")));
        QCOMPARE(folder->items().count(), 2);

        for (const auto& item : folder->items())
            item->Delete();
        QVERIFY(!QFile::exists(path)); // time zones alone are nothing to keep
    }

    // An event moved into a zone the file does not describe brings the
    // zone's VTIMEZONE along, once, before the first component; the other
    // items and the zone already there keep their bytes.
    void zoneMovedIntoIsDescribed()
    {
        StoreFixture fx;
        const QString path = calendarPath(fx) + QStringLiteral("/work.ics");
        const QByteArray before = fixture(QStringLiteral("calendar-export.ics"));
        writeFile(path, before);
        outlook::PimStore pim(fx.root);
        auto lunch = std::dynamic_pointer_cast<outlook::AppointmentItem>(
            itemTitled(calendar(pim), QStringLiteral("Lunch with Bruno")));
        QVERIFY(lunch);
        // Kept to check that the zone change moves the wall-clock time but not the instant.
        const QDateTime start = lunch->start();
        lunch->setTimeZone(QTimeZone("Asia/Tokyo"));
        lunch->save();
        lunch->setSubject(QStringLiteral("Lunch with Bruno and Ida"));
        // A second save must not add the zone a second time, as the count of one below checks.
        lunch->save();
        const QByteArray after = StoreFixture::read(path);
        QCOMPARE(after.count("TZID:Asia/Tokyo\r\n"), 1);
        QVERIFY(after.indexOf("TZID:Asia/Tokyo") < after.indexOf("BEGIN:VEVENT"));
        QVERIFY(after.contains(block(before, "BEGIN:VTIMEZONE", "END:VTIMEZONE")));
        QVERIFY(after.contains(block(before, "UID:export-standup", "END:VEVENT")));
        QVERIFY(after.contains(block(before, "UID:export-report", "END:VTODO")));

        // The saved file is parsed by KCalendarCore on its own, so the zone must be described in
        // the file itself.
        auto calendarRead = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::utc());
        QVERIFY(KCalendarCore::ICalFormat().fromRawString(calendarRead, after));
        const KCalendarCore::Event::Ptr event = calendarRead->event(QStringLiteral("export-lunch"));
        QVERIFY(event);
        QCOMPARE(event->dtStart().timeZone().id(), QByteArray("Asia/Tokyo"));
        // QDateTime equality compares instants, so the start is the same moment in its new zone.
        QCOMPARE(event->dtStart(), start);
    }

    void keysOfExistingItemsNeverMove()
    {
        StoreFixture fx;
        const QByteArray original =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:same-uid\r\nFN:Original\r\nEND:VCARD\r\n";
        // A file named after the UID it holds.
        fx.write(QStringLiteral("same-uid.vcf"), original);
        fx.write(QStringLiteral("plain.vcf"),
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:First\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Second\r\nEND:VCARD\r\n");
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        const QString id = contactNamed(contacts, QStringLiteral("Original"))->entryId();
        // Cards without UIDs in one file still get entry IDs of their own.
        QVERIFY(contactNamed(contacts, QStringLiteral("First"))->entryId() !=
                contactNamed(contacts, QStringLiteral("Second"))->entryId());

        // A sync tool's conflict copy appears beside the original, even one
        // whose name sorts first: the original keeps its key.
        fx.write(QStringLiteral("a.vcf"),
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:same-uid\r\nFN:Copy\r\nEND:VCARD\r\n");
        // The folder's time is moved ahead so the existing store notices the new file without
        // being rebuilt.
        setDirectoryTimeAhead(fx.contactsPath());
        // Four items: the original, the two plain cards and the conflict copy.
        QCOMPARE(contacts->items().count(), 4);
        QCOMPARE(pim.getItemFromID(id, contacts->storeId())->subject(), QStringLiteral("Original"));
        const QString copyId = contactNamed(contacts, QStringLiteral("Copy"))->entryId();
        // The copy shares the UID but gets a key of its own.
        QVERIFY(copyId != id);
        QCOMPARE(pim.getItemFromID(copyId, contacts->storeId())->subject(), QStringLiteral("Copy"));

        // Read afresh, the file with the UID's own name keeps it too.
        fx.write(QStringLiteral("same-uid (conflicted copy).vcf"),
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:same-uid\r\nFN:Copy 2\r\nEND:VCARD\r\n");
        // In byte order "same-uid (conflicted copy).vcf" sorts before "same-uid.vcf", because a
        // space comes before a dot; the original must keep its key all the same.
        QFile::remove(QDir(fx.contactsPath()).filePath(QStringLiteral("a.vcf")));
        outlook::PimStore fresh(fx.root);
        // The store ID from the first store object also names this store in a new object over the
        // same root.
        QCOMPARE(fresh.getItemFromID(id, contacts->storeId())->subject(),
                 QStringLiteral("Original"));
    }

    void changesByAnotherProgramAreNotOverwritten()
    {
        StoreFixture fx;
        const QString path = fx.copyFixture(QStringLiteral("contacts-export.vcf"));
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        auto bruno = contactNamed(contacts, QStringLiteral("Bruno Costa"));
        auto chen = contactNamed(contacts, QStringLiteral("Li Chen"));

        // Another program changes Li Chen's card: Bruno's save keeps that.
        QByteArray theirs = StoreFixture::read(path);
        // Changes only Li Chen's note, whose escaped comma is matched as it stands in the file.
        theirs.replace("NOTE:Met at the fair\\, booth 12", "NOTE:Called back");
        writeFile(path, theirs);
        bruno->setJobTitle(QStringLiteral("Buyer"));
        // Bruno's save reads the file again and replaces only his own lines, so the other
        // program's change survives.
        bruno->save();
        QVERIFY(StoreFixture::read(path).contains("NOTE:Called back"));
        QVERIFY(StoreFixture::read(path).contains("TITLE:Buyer"));

        // Li Chen's window, opened before, may not write over their change.
        chen->setJobTitle(QStringLiteral("Engineer"));
        const QByteArray onDisk = StoreFixture::read(path);
        try {
            // Li Chen's own lines changed after they were read, so this save must throw
            // ChangedElsewhere rather than write.
            chen->save();
            QFAIL("saved over another program's change");
        } catch (const outlook::OutlookError& error) {
            QCOMPARE(error.reason(), outlook::OutlookError::Reason::ChangedElsewhere);
        }
        // The refused save leaves the file as it was.
        QCOMPARE(StoreFixture::read(path), onDisk);

        // Reload shows theirs; a copy keeps mine beside it; overwrite writes mine.
        const auto reloaded = std::dynamic_pointer_cast<outlook::ContactItem>(chen->reloaded());
        QVERIFY(reloaded);
        QCOMPARE(reloaded->body(), QStringLiteral("Called back"));
        // saveAsCopy keeps the unsaved edit under a new UID and in a file of its own.
        const auto copy = std::dynamic_pointer_cast<outlook::ContactItem>(chen->saveAsCopy());
        QVERIFY(copy && copy->uid() != chen->uid() && copy->filePath() != path);
        QCOMPARE(copy->jobTitle(), QStringLiteral("Engineer"));
        QCOMPARE(StoreFixture::read(path), onDisk);
        // The three cards plus the copy.
        QCOMPARE(contacts->items().count(), 4);
        // Overwrite skips the change check and writes this item's version over theirs.
        chen->save(outlook::Item::SaveMode::Overwrite);
        QVERIFY(StoreFixture::read(path).contains("TITLE:Engineer"));
        QVERIFY(!StoreFixture::read(path).contains("Called back"));

        // Gone from the file: a save says so instead of bringing it back.
        auto anna = contactNamed(contacts, QStringLiteral("Anna Lindqvist"));
        QByteArray withoutAnna = StoreFixture::read(path);
        // Cuts everything before the first 3.0 card, which is Anna's 2.1 card.
        withoutAnna.remove(0, withoutAnna.indexOf("BEGIN:VCARD\r\nVERSION:3.0"));
        writeFile(path, withoutAnna);
        anna->setJobTitle(QStringLiteral("Lawyer"));
        // The save throws, whatever reason it carries, and does not add the card back.
        QVERIFY_EXCEPTION_THROWN(anna->save(), outlook::OutlookError);
        QCOMPARE(StoreFixture::read(path), withoutAnna);
    }

private:
    // Runs the touch program with a relative date and fails the test if its exit code is not zero.
    static void setDirectoryTimeAhead(const QString& path)
    {
        // Some file systems keep folder times in whole seconds: make the
        // change show however quickly the test runs.
        QVERIFY(QProcess::execute(QStringLiteral("touch"),
                                  {QStringLiteral("-d"), QStringLiteral("+3 seconds"), path}) == 0);
    }
};

KESTROVA_TEST_MAIN(SharedFileTest)
#include "SharedFileTest.moc"
