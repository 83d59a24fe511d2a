/*
 * Exercises ContactsCache, the record file that lists a contacts folder's File As names, companies
 * and identity texts, together with ContactIdentity, the length-prefixed text that names one
 * contact. Fixtures write vCard files into a StoreFixture folder and a PimStore reads them. build
 * fills the cache through keyOf, and load, add and remove are then checked against the raw record
 * keys that recordKeys reads back. add takes its record key from Clock, so FrozenClock pins the
 * moment. A missing file, or one not laid out as a cache, gets an empty load and a false add or
 * remove until a build replaces it.
 */
#include "contacts/ContactsCache.h"

#include "core/Clock.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/StoreFixture.h"
#include "platform/records/RecordFile.h"
#include "support/TestMain.h"

namespace {

// Our EntryIDs are 120 characters; the contact key is the item part.
QString keyOf(const QString& entryId)
{
    // A 120-character EntryID yields its last 40 characters; an id of 100 characters or fewer
    // comes back unchanged.
    return entryId.size() > 100 ? entryId.mid(80) : entryId;
}

QByteArray vcard(const QString& uid, const QString& fullName, const QString& company = QString())
{
    // Builds a vCard 3.0 text with CRLF line ends, with one UID line per card, and returns it as
    // UTF-8 bytes ready for fx.write.
    QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\n").arg(uid);
    if (!fullName.isEmpty())
        text += QStringLiteral("FN:%1\r\n").arg(fullName);
    else
        text += QStringLiteral("TEL;TYPE=CELL:+1 555 0100\r\n"); // nothing to make a File As of
    // Without an ORG line the contact has no company name.
    if (!company.isEmpty())
        text += QStringLiteral("ORG:%1\r\n").arg(company);
    return (text + QStringLiteral("END:VCARD\r\n")).toUtf8();
}

// The record keys of a record file in index 0 order, each followed by the
// record's fields when `fields` is set.
QStringList recordKeys(const QString& path, bool fields = false)
{
    std::unique_ptr<records::RecordFile> file;
    // Any failure to open gives an empty list, which the foreign-file test tells apart from a file
    // that holds records.
    if (records::RecordFile::open(path, records::Access::ReadOnly, file) != records::Ok)
        return {};
    QStringList keys;
    QString key;
    records::Record record;
    // bof(0) rewinds index 0 so the first GetNext returns its lowest key; the loop ends at the
    // first status that is not Ok.
    file->bof(0);
    while (file->get(0, records::GetNext, QString(), key, record) == records::Ok) {
        QStringList line{key};
        // Fields are numbered from 1. With fields false only the key is kept, such as " 1"; with
        // it set, a line is the key and each field's text joined by '|'.
        for (int field = 1; fields && field <= record.size(); ++field)
            line << record.text(field);
        keys << line.join(QLatin1Char('|'));
    }
    return keys;
}

QStringList fileAsOf(const std::vector<CachedContact>& contacts)
{
    QStringList names;
    for (const CachedContact& c : contacts)
        names << c.fileAs;
    return names;
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// Holds the clock at a moment for the life of the guard.
struct FrozenClock
{
    // Every later Clock read returns this moment until the destructor calls Clock::reset; copying
    // is deleted so only one guard resets it.
    explicit FrozenClock(const QDateTime& moment) { Clock::setNow(moment); }
    ~FrozenClock() { Clock::reset(); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
};

} // namespace

class ContactsCacheTest : public QObject
{
    Q_OBJECT
private slots:
    void identityRoundTrip_data();
    void identityRoundTrip();
    void identityRejects_data();
    void identityRejects();
    void fileFor_data();
    void fileFor();
    void progressTexts_data();
    void progressTexts();
    void progressFor250Contacts();
    void buildThenLoadInRecordKeyOrder();
    void unreadableFolderKeepsTheCache();
    void momentKey_data();
    void momentKey();
    void addTwiceInOneInstant();
    void removeTakesOnlyTheExactIdentity();
    void foreignFileIsNotTrusted_data();
    void foreignFileIsNotTrusted();
    void missingFile();
};

void ContactsCacheTest::identityRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("text");
    // "0123456789ABCDEF" three times, cut to 40 characters: the key length that keyOf produces.
    const QString key40 = repeated(QStringLiteral("0123456789ABCDEF"), 3).left(40);
    // Two digits of key length, the key, two digits of company length, the company: "ABC123" is 6
    // and "Acme" is 4, giving "06" + "ABC123" + "04" + "Acme".
    QTest::newRow("example") << "ABC123"
                             << "Acme"
                             << "06ABC12304Acme";
    QTest::newRow("no company") << "ABC123"
                                << ""
                                << "06ABC12300";
    // Digits inside the key and company are data, not lengths: key "0412" gives "04" + "0412",
    // then "06" for the six characters of "04 Ltd".
    QTest::newRow("digits in key and company") << "0412"
                                               << "04 Ltd"
                                               << "04041206" + QStringLiteral("04 Ltd");
    QTest::newRow("our keys") << key40 << "Acme"
                              << "40" + key40 + "04Acme";
    // 99 is the longest key that two digits can state; a company of 99 is also written in full.
    QTest::newRow("key of 99") << repeated("k", 99) << "Acme"
                               << "99" + repeated("k", 99) + "04Acme";
    QTest::newRow("company of 99")
        << "ABC123" << repeated("c", 99) << "06ABC12399" + repeated("c", 99);
    // Two digits cannot say 150: "99" stands for "99 or more", the company is
    // the rest, and nothing is cut.
    QTest::newRow("company of 150")
        << "ABC123" << repeated("c", 150) << "06ABC12399" + repeated("c", 150);
    // "Müller & Söhne" is 14 characters, though UTF-8 needs more bytes for it.
    QTest::newRow("characters, not bytes") << "ABC123" << QStringLiteral("Müller & Söhne")
                                           << QStringLiteral("06ABC12314Müller & Söhne");
    // The emoji is one code point but two UTF-16 units, so the stated length 04 (emoji plus " Co")
    // shows that lengths count code points.
    QTest::newRow("outside the basic plane")
        << "ABC123" << QStringLiteral("\U0001F600 Co") << QStringLiteral("06ABC12304\U0001F600 Co");
    // A key of 100 characters cannot be stated in two digits, so toString gives an empty text and
    // parsing is skipped.
    QTest::newRow("key of 100 has none") << repeated("k", 100) << "Acme"
                                         << "";
}

void ContactsCacheTest::identityRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, company);
    QFETCH(QString, text);
    QCOMPARE((ContactIdentity{key, company}.toString()), text);
    if (text.isEmpty())
        return;
    ContactIdentity parsed;
    // parse must give back exactly the key and company that were written.
    QVERIFY(ContactIdentity::parse(text, parsed));
    QCOMPARE(parsed.contactKey, key);
    QCOMPARE(parsed.company, company);
}

void ContactsCacheTest::identityRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("one digit") << "0";
    QTest::newRow("garbage") << "Acme Corporation";
    // The key length must be two ASCII digits: letters, spaces, signs and Arabic-Indic digits are
    // all refused.
    QTest::newRow("letter in key length") << "a6ABC12304Acme";
    QTest::newRow("space in key length") << " 6ABC12304Acme";
    QTest::newRow("sign in key length") << "+6ABC12304Acme";
    QTest::newRow("non-ASCII digits") << QStringLiteral("\u0660\u0666ABC12304Acme");
    // "10" claims ten key characters where only six follow.
    QTest::newRow("key past the end") << "10ABC123";
    QTest::newRow("no company length") << "06ABC123";
    QTest::newRow("half a company length") << "06ABC1230";
    QTest::newRow("letter in company length") << "06ABC123x4Acme";
    QTest::newRow("company past the end") << "06ABC12305Acme";
    // Lengths must match exactly: a four-letter company stated as 3 leaves a character over, and a
    // misstated key length shifts where the company length is read.
    QTest::newRow("company longer than stated") << "06ABC12303Acme";
    QTest::newRow("key shorter than stated") << "07ABC12304Acme";
    QTest::newRow("key longer than stated") << "05ABC12304Acme";
    // "99" still needs at least 99 company characters, and 98 fall short.
    QTest::newRow("99 with a shorter company") << "06ABC12399" + repeated("c", 98);
}

void ContactsCacheTest::identityRejects()
{
    QFETCH(QString, text);
    // parsed starts with marker values so that the checks below show a failed parse leaves its
    // output untouched.
    ContactIdentity parsed{QStringLiteral("kept"), QStringLiteral("as is")};
    QVERIFY(!ContactIdentity::parse(text, parsed));
    QCOMPARE(parsed.contactKey, QStringLiteral("kept"));
    QCOMPARE(parsed.company, QStringLiteral("as is"));
}

void ContactsCacheTest::fileFor_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    // fileFor joins the notes directory with the folder path, turns each '/' in the folder into
    // '~', and appends " KT.isd".
    QTest::newRow("primary") << "/home/ann/Work/"
                             << "Personal Folders/Contacts"
                             << "/home/ann/Work/Personal Folders~Contacts KT.isd";
    QTest::newRow("nested") << "/n/"
                            << "Archive/Clients/2024"
                            << "/n/Archive~Clients~2024 KT.isd";
    // A notes directory without a trailing slash gets one.
    QTest::newRow("slash added") << "/home/ann/Work"
                                 << "Store/Contacts"
                                 << "/home/ann/Work/Store~Contacts KT.isd";
}

void ContactsCacheTest::fileFor()
{
    QFETCH(QString, notes);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QCOMPARE(ContactsCache::fileFor(notes, folder), file);
}

void ContactsCacheTest::progressTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<QString>("aboutLine");
    // Zero gives an empty count line. Minutes are count / 600 with two decimals: 250 / 600 =
    // 0.4167 gives "0.42", 1250 / 600 = 2.0833 gives "2.08". Counts are grouped with commas.
    QTest::newRow("none") << 0 << ""
                          << "about 0.00 minutes";
    QTest::newRow("250") << 250 << "250"
                         << "about 0.42 minutes";
    QTest::newRow("1,250") << 1250 << "1,250"
                           << "about 2.08 minutes";
    QTest::newRow("most") << 32767 << "32,767"
                          << "about 54.61 minutes";
    QTest::newRow("beyond") << 1000000 << "1,000,000"
                            << "about 1666.67 minutes";
}

void ContactsCacheTest::progressTexts()
{
    QFETCH(int, count);
    QFETCH(QString, countLine);
    QFETCH(QString, aboutLine);
    // Both texts join four lines with CRLF and end with this padded line.
    const QString thanks = QStringLiteral("             thanks !");
    QCOMPARE(ContactsCache::startText(count),
             QStringList({"Building KT Database ...", countLine + " contact entries ...", aboutLine,
                          thanks})
                 .join("\r\n"));
    QCOMPARE(
        ContactsCache::continuingText(count),
        QStringList({"Continuing ...", countLine + " entries remaining ...", aboutLine, thanks})
            .join("\r\n"));
}

void ContactsCacheTest::progressFor250Contacts()
{
    StoreFixture fx;
    // File names c001 to c250 keep the folder order equal to the number order.
    for (int i = 1; i <= 250; ++i)
        fx.write(QStringLiteral("c%1.vcf").arg(i, 3, 10, QLatin1Char('0')),
                 vcard(QStringLiteral("uid-%1").arg(i), QStringLiteral("Person %1").arg(i)));
    outlook::PimStore pim(fx.root);
    ContactsCache cache(fx.dir.filePath("Personal Folders~Contacts KT.isd"));
    QStringList texts;
    QList<int> recordsBefore;
    // The callback runs at each progress text, and the record count taken there shows how far the
    // build had got.
    cache.build(StoreFixture::contacts(pim), keyOf, [&](const QString& text) {
        texts << text;
        recordsBefore << recordKeys(cache.path()).size();
    });
    // 250 contacts give a start text, then two continuing texts: at the 100th item 250 - 100 = 150
    // remain, and at the 200th 50 remain.
    QCOMPARE(texts, (QStringList{ContactsCache::startText(250), ContactsCache::continuingText(150),
                                 ContactsCache::continuingText(50)}));
    QVERIFY(texts.at(0).contains("about 0.42 minutes"));
    // The text changes as the 100th and the 200th item come up.
    QCOMPARE(recordsBefore, (QList<int>{0, 99, 199}));
    QCOMPARE(int(cache.load().size()), 250);
}

// The folder vanishes behind the program (a disk unmounted, a sync tool
// swapping it): a rebuild from nothing would empty the contact list.
void ContactsCacheTest::unreadableFolderKeepsTheCache()
{
    StoreFixture fx;
    fx.write("c01.vcf", vcard("u01", "Anna Zed", "Acme"));
    outlook::PimStore pim(fx.root);
    outlook::Folder* folder = StoreFixture::contacts(pim);
    ContactsCache cache(fx.dir.filePath("Personal Folders~Contacts KT.isd"));
    cache.build(folder, keyOf);
    QCOMPARE(cache.load().size(), size_t(1));

    // Replacing the folder with a plain file of the same name leaves a path that exists but cannot
    // be listed.
    QVERIFY(QDir(fx.contactsPath()).removeRecursively());
    QFile standIn(fx.contactsPath());
    QVERIFY(standIn.open(QIODevice::WriteOnly)); // a file where the folder was
    standIn.close();
    // This build finds the folder unlistable and keeps the one stored contact instead of writing
    // an empty cache.
    cache.build(folder, keyOf);
    QVERIFY(!folder->listable());
    QCOMPARE(cache.load().size(), size_t(1));
}

void ContactsCacheTest::buildThenLoadInRecordKeyOrder()
{
    StoreFixture fx;
    // Folder positions follow the file names.
    fx.write("c01.vcf", vcard("u01", "Anna Zed", "Acme"));
    // c02 has no FN line, so its item has no File As and it gets no record.
    fx.write("c02.vcf", vcard("u02", QString()));
    fx.write("c03.vcf", vcard("u03", "Bob Baker", "ACME"));
    fx.write("c04.vcf", vcard("u04", "Cy Cole"));
    fx.write("c05.vcf", vcard("u05", "Dee Dale", "BETA"));
    for (int i = 6; i <= 9; ++i)
        fx.write(QStringLiteral("c%1.vcf").arg(i, 2, 10, QLatin1Char('0')),
                 vcard(QStringLiteral("u%1").arg(i), QStringLiteral("Person %1").arg(i)));
    fx.write("c10.vcf", vcard("u10", "Ten Tenner", "Beta"));
    fx.write("c11.vcf", vcard("u11", "Eve Eleven", "Gamma"));

    outlook::PimStore pim(fx.root);
    outlook::Folder* folder = StoreFixture::contacts(pim);
    const outlook::Items items = folder->items();
    QCOMPARE(items.count(), 11);
    // Item positions start at 1 here: item(2) is c02.
    QVERIFY(std::dynamic_pointer_cast<outlook::ContactItem>(items.item(2))->fileAs().isEmpty());

    ContactsCache cache(fx.dir.filePath("Personal Folders~Contacts KT.isd"));
    // Only build creates the cache file.
    QVERIFY(!cache.exists());
    cache.build(folder, keyOf);
    QVERIFY(cache.exists());
    QVERIFY(cache.isUsable());

    // Record keys are texts: " 1" < " 10" < " 11" < " 3"; position 2 has no File As.
    QCOMPARE(recordKeys(cache.path()),
             (QStringList{" 1", " 10", " 11", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}));
    // load returns records in record-key order, so positions lists the folder positions in that
    // text order.
    const std::vector<CachedContact> contacts = cache.load();
    const QList<int> positions{1, 10, 11, 3, 4, 5, 6, 7, 8, 9};
    QCOMPARE(int(contacts.size()), positions.size());
    for (int i = 0; i < positions.size(); ++i) {
        const auto item =
            std::dynamic_pointer_cast<outlook::ContactItem>(items.item(positions.at(i)));
        const CachedContact& c = contacts.at(size_t(i));
        QCOMPARE(c.fileAs, item->fileAs());
        QCOMPARE(c.company, item->companyName());
        // Each record must match the folder item at the same position in File As, company and
        // identity.
        QCOMPARE(c.identity, (ContactIdentity{item->itemKey(), item->companyName()}.toString()));
    }
    // keyOf cut the 120-character EntryID to 40 characters, so the identity starts with "40".
    QCOMPARE(contacts.front().identity.left(2), QStringLiteral("40"));

    // "Beta" of position 10 is met before "BETA" of position 5.
    QCOMPARE(ContactsCache::companiesOf(contacts), (QStringList{"Acme", "Beta", "Gamma"}));

    // A rebuild starts afresh.
    QFile::remove(QDir(fx.contactsPath()).filePath("c11.vcf"));
    // The rebuild leaves out the deleted c11 instead of keeping its old record: 10 records less
    // one is 9.
    cache.build(folder, keyOf);
    QCOMPARE(int(cache.load().size()), 9);
}

void ContactsCacheTest::momentKey_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("key");
    // Keys count days since 1899-12-30, with the time as a fraction and a leading space. 12:33:46
    // is 45226 s / 86400 = 0.5234490741 of a day. 1 ms is 1/86400000 of a day, so noon plus 1 ms
    // gives 46095.5000000116. Trailing zeros are dropped, as " 36526" and " 46095.5" show.
    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << " 0";
    QTest::newRow("whole day") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << " 36526";
    QTest::newRow("with time") << QDateTime(QDate(2000, 1, 1), QTime(12, 33, 46))
                               << " 36526.5234490741";
    QTest::newRow("noon") << QDateTime(QDate(2026, 3, 14), QTime(12, 0)) << " 46095.5";
    QTest::newRow("milliseconds") << QDateTime(QDate(2026, 3, 14), QTime(12, 0, 0, 1))
                                  << " 46095.5000000116";
}

void ContactsCacheTest::momentKey()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, key);
    QCOMPARE(ContactsCache::momentKey(moment), key);
}

void ContactsCacheTest::addTwiceInOneInstant()
{
    StoreFixture fx;
    fx.write("c1.vcf", vcard("u1", "Anna Zed", "Acme"));
    outlook::PimStore pim(fx.root);
    ContactsCache cache(fx.dir.filePath("cache KT.isd"));
    cache.build(StoreFixture::contacts(pim), keyOf);

    const QDateTime moment(QDate(2000, 1, 1), QTime(12, 33, 46));
    const FrozenClock clock(moment);
    // Both adds read the same frozen moment; the second cannot reuse that key, so it is stored one
    // millisecond later, as the third expected key shows.
    QVERIFY(cache.add("New, One", "Beta", "KEY1"));
    QVERIFY(cache.add("New, Two", "", "KEY2"));

    // " 1" sorts before " 36526..." as text because '1' < '3', so the built contact loads ahead of
    // the added ones.
    QCOMPARE(recordKeys(cache.path()), (QStringList{" 1", " 36526.5234490741",
                                                    ContactsCache::momentKey(moment.addMSecs(1))}));
    const std::vector<CachedContact> contacts = cache.load();
    QCOMPARE(fileAsOf(contacts), (QStringList{"Anna Zed", "New, One", "New, Two"}));
    QCOMPARE(contacts.at(1).company, QStringLiteral("Beta"));
    // The identity is made from the key and company given to add: "KEY1" and "Beta" give
    // "04KEY104Beta", and an empty company gives "00".
    QCOMPARE(contacts.at(1).identity, QStringLiteral("04KEY104Beta"));
    QCOMPARE(contacts.at(2).identity, QStringLiteral("04KEY200"));

    // A 100-character key has no identity text and an empty key is refused; neither add writes a
    // record, so three remain.
    QVERIFY(!cache.add("Too Long", "", repeated("k", 100)));
    QVERIFY(!cache.add("No Key", "", ""));
    QCOMPARE(int(cache.load().size()), 3);
}

void ContactsCacheTest::removeTakesOnlyTheExactIdentity()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cache KT.isd");
    ContactsCache cache(path);
    // A build with a null folder makes a usable cache with no records.
    cache.build(nullptr, keyOf); // an empty cache
    QVERIFY(cache.isUsable());
    // Every add lands in the same instant: each takes the next millisecond.
    const FrozenClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));

    // Identities longer than the index's 100 characters that differ only
    // after them look the same to the index.
    const QString longCompany = repeated("Long Company ", 10);
    QVERIFY(cache.add("Smith, Ann", "Acme", "KEY1"));
    // The two Lee identities share their first 100 characters and differ only at the end.
    QVERIFY(cache.add("Lee, Bo", longCompany + "East", "KEY2"));
    QVERIFY(cache.add("Lee, Cy", longCompany + "West", "KEY2"));
    // Same key and company as "Smith, Ann", so both have the identity "04KEY104Acme".
    QVERIFY(cache.add("Lee, Di", "Acme", "KEY1")); // a repeat is removed with its twin
    const QString east = ContactIdentity{"KEY2", longCompany + "East"}.toString();
    QVERIFY(east.size() > 100);

    // The remove compares whole identities, not the 100 characters the index holds, so "Lee, Cy"
    // stays.
    QVERIFY(cache.remove(east));
    QCOMPARE(fileAsOf(cache.load()), (QStringList{"Smith, Ann", "Lee, Cy", "Lee, Di"}));
    // One remove takes every record with this identity: both "Smith, Ann" and "Lee, Di".
    QVERIFY(cache.remove(QStringLiteral("04KEY104Acme")));
    QCOMPARE(fileAsOf(cache.load()), QStringList{"Lee, Cy"});

    // Nothing to remove is no failure; the empty identity is refused.
    QVERIFY(cache.remove(QStringLiteral("04KEY900")));
    // In the calls shown, remove returns true when nothing matches and false only for an empty
    // identity.
    QVERIFY(!cache.remove(QString()));
    QCOMPARE(fileAsOf(cache.load()), QStringList{"Lee, Cy"});
}

void ContactsCacheTest::foreignFileIsNotTrusted_data()
{
    QTest::addColumn<QString>("layout"); // empty: a text file
    QTest::addColumn<QByteArray>("content");
    // Rows without a layout write raw bytes. The others create a record file whose layout differs
    // from the cache's in the way the row's name says.
    QTest::newRow("text file") << QString() << QByteArray("Anna Zed\tAcme\n");
    QTest::newRow("empty file") << QString() << QByteArray();
    QTest::newRow("other layout") << "x100$$$" << QByteArray();
    QTest::newRow("shorter key") << "$$x40$" << QByteArray();
    QTest::newRow("one more field") << "$$x100$$" << QByteArray();
    QTest::newRow("currency field") << "$@x100$" << QByteArray();
}

void ContactsCacheTest::foreignFileIsNotTrusted()
{
    QFETCH(QString, layout);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("cache KT.isd");
    if (layout.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else {
        QCOMPARE(records::RecordFile::create(path, layout), records::Ok);
        std::unique_ptr<records::RecordFile> file; // closed before the file is read
        QCOMPARE(records::RecordFile::open(path, records::Access::ReadWrite, file), records::Ok);
        records::Record record = file->blankRecord();
        // Field 3 gets an identity text, so the remove below has a record it could match if the
        // file were accepted.
        record.setText(3, "04KEY100");
        QCOMPARE(file->put(" 1", record), records::Ok);
        QCOMPARE(file->close(), records::Ok);
    }
    // What the file holds: its bytes, or its records (opening a record file
    // may touch its header).
    auto contentOf = [&] {
        // A text file is compared by its bytes as hex; a record file by its keys and fields,
        // because opening it may change its header bytes.
        return layout.isEmpty() ? QStringList{QString::fromLatin1(StoreFixture::read(path).toHex())}
                                : recordKeys(path, true);
    };
    const QStringList before = contentOf();
    // The empty text file still gives a one-element list, so this holds for every row.
    QVERIFY(!before.isEmpty());

    ContactsCache cache(path);
    // exists only reports that the file is there; isUsable is what refuses it.
    QVERIFY(cache.exists());
    QVERIFY(!cache.isUsable());
    QVERIFY(cache.load().empty());
    QVERIFY(!cache.add("Anna Zed", "Acme", "KEY1"));
    QVERIFY(!cache.remove("04KEY100"));
    // None of the refused calls changed the file.
    QCOMPARE(contentOf(), before);

    // A build replaces it with a cache.
    cache.build(nullptr, keyOf);
    // build replaces the foreign file with a cache even with no folder, and add then works.
    QVERIFY(cache.isUsable());
    QVERIFY(cache.add("Anna Zed", "Acme", "KEY1"));
    QCOMPARE(fileAsOf(cache.load()), QStringList{"Anna Zed"});
}

void ContactsCacheTest::missingFile()
{
    QTemporaryDir dir;
    ContactsCache cache(dir.filePath("cache KT.isd"));
    // With no file, load is empty and both add and remove return false.
    QVERIFY(!cache.exists());
    QVERIFY(!cache.isUsable());
    QVERIFY(cache.load().empty());
    // A contact added to a cache that is not there would make a cache of one
    // contact; the next load builds the whole one instead.
    QVERIFY(!cache.add("Anna Zed", "Acme", "KEY1"));
    QVERIFY(!cache.remove("04KEY104Acme"));
    // The refused add did not create the file.
    QVERIFY(!cache.exists());
}

KESTROVA_TEST_MAIN(ContactsCacheTest)
#include "ContactsCacheTest.moc"
