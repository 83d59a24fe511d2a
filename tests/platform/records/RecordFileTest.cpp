// The record-file library on real files: layouts, the cursor operations,
// round trips, the answers of Open, Create and Kill, and damage detection.

#include "platform/records/RecordFile.h"

#include "RecordFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace records;

// Registering Record lets it be a QtTest data column and be read back with QFETCH, as
// roundTrip_data and putRejectsWrongShape_data do; Answer is registered below for the same reason,
// for create_data and openRefusesWithoutHarm_data.
Q_DECLARE_METATYPE(records::Record)
Q_DECLARE_METATYPE(records::Answer)

namespace QTest {
// QCOMPARE on two Answers prints a failure through this, as the number followed by describe()'s
// text in brackets. QtTest frees the returned text with delete[], so the text is copied into
// memory from qstrdup rather than returned from the temporary QByteArray.
template <> char* toString(const records::Answer& answer)
{
    return qstrdup(QStringLiteral("%1 (%2)")
                       .arg(int(answer))
                       .arg(records::describe(answer))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// Each test works only inside a fresh temporary directory that init() makes, so rows never see
// files that an earlier row left behind.
class RecordFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest runs init() before every test function and again before every data row, so each row
    // starts with a new empty directory. Replacing m_dir destroys the previous QTemporaryDir,
    // which removes it with its contents.
    void init();

    // Each *_data function fills the table of rows for the test function of the same name, which
    // QtTest then runs once per row.
    void layoutParsing_data();
    void layoutParsing();
    void currencyText_data();
    void currencyText();

    void cursor_data();
    void cursor();
    void longWalksFollowTheSortedOrder();
    void roundTrip_data();
    void roundTrip();
    void putRejectsWrongShape_data();
    void putRejectsWrongShape();
    void replacingMovesTheRecordInItsIndex();
    void otherHandlesSeeWritesAtOnce();
    void batchShowsWhenCommitted();
    void insertNeverReplaces_data();
    void insertNeverReplaces();
    void keysStartingWith();

    void create_data();
    void create();
    void openRefusesWithoutHarm_data();
    void openRefusesWithoutHarm();
    void cannotWrite_data();
    void cannotWrite();
    void closeLeavesOneFileAndKillDeletesIt();
    void closedHandleAnswersNotOpen();
    void verifyFindsDamage_data();
    void verifyFindsDamage();

private:
    // Joins a name onto the current row's temporary directory. It is only valid after init() has
    // set m_dir; an empty name gives the directory itself.
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Owned here and replaced in init(); the directory and everything in it go when the pointer is
    // reset or the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // If init() fails, QtTest does not run the test function for this row, so no test writes into
    // a directory that could not be made.
    QVERIFY(m_dir->isValid());
}

void RecordFileTest::layoutParsing_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("types");   // one letter per field: t text, c currency
    QTest::addColumn<QString>("indexes"); // "index:key length" of each declared index

    // The rows show how a descriptor is read. '$' is a text field, '@' a currency field, and "x"
    // or "X" followed by digits puts an index of that key length over the field that follows.
    // Traced for the opportunities file: x100 marks field 1, then five '$' (fields 1–5), X11 marks
    // field 6, then "$$" (6–7), "@@" (8–9) and '$' (10). That gives tttttttcct with indexes 1:100
    // and 6:11.
    QTest::newRow("notes file") << "x100$$$$$" << true << "ttttt"
                                << "1:100";
    QTest::newRow("contacts cache") << "$$x100$" << true << "ttt"
                                    << "3:100";
    QTest::newRow("opportunities file") << "x100$$$$$X11$$@@$" << true << "tttttttcct"
                                        << "1:100 6:11";
    QTest::newRow("one currency field") << "@" << true << "c"
                                        << "";
    // An index over a currency field keeps no text key length: keyLength answers 0 there, even
    // though 7 was written after the mark.
    QTest::newRow("index over a currency field") << "$x7@" << true << "tc"
                                                 << "2:0";
    // Leading zeros are accepted, so "x007" gives the same key length as "x7".
    QTest::newRow("leading zeros in a key length") << "x007$" << true << "t"
                                                   << "1:7";

    // In the invalid rows the types and indexes columns stay empty, because layoutParsing returns
    // before it reads them.
    QTest::newRow("empty") << "" << false << ""
                           << "";
    QTest::newRow("index mark without a number") << "x$" << false << ""
                                                 << "";
    QTest::newRow("key length 0") << "x0$" << false << ""
                                  << "";
    QTest::newRow("index mark at the end") << "$x100" << false << ""
                                           << "";
    QTest::newRow("two index marks on one field") << "x10X10$" << false << ""
                                                  << "";
    QTest::newRow("unknown character") << "$#$" << false << ""
                                       << "";
    QTest::newRow("space") << "$ $" << false << ""
                           << "";
    QTest::newRow("negative key length") << "x-1$" << false << ""
                                         << "";
    // Eleven digits exceed what an int holds, so this length must be refused rather than wrap
    // around.
    QTest::newRow("key length beyond int") << "x99999999999$" << false << ""
                                           << "";
    // One '$' more than Layout::MaxFields allows, so exactly one field too many.
    QTest::newRow("too many fields")
        << QString(Layout::MaxFields + 1, QLatin1Char('$')) << false << ""
        << "";
}

void RecordFileTest::layoutParsing()
{
    QFETCH(QString, descriptor);
    QFETCH(bool, valid);
    QFETCH(QString, types);
    QFETCH(QString, indexes);

    // parse answers an empty optional for a descriptor it refuses, and has_value() is compared
    // with the row's expectation.
    const std::optional<Layout> layout = Layout::parse(descriptor);
    QCOMPARE(layout.has_value(), valid);
    if (!valid) {
        // A refused descriptor must be refused by create() as well, with BadLayout, and create()
        // must not leave a file behind.
        QCOMPARE(RecordFile::create(path(QStringLiteral("bad.isd")), descriptor), BadLayout);
        QVERIFY(!QFile::exists(path(QStringLiteral("bad.isd"))));
        return;
    }
    QString seenTypes;
    // Fields are numbered from 1 up to fieldCount(), which is why the loop is inclusive.
    for (int field = 1; field <= layout->fieldCount(); ++field)
        seenTypes +=
            layout->fieldType(field) == FieldType::Text ? QLatin1Char('t') : QLatin1Char('c');
    QCOMPARE(seenTypes, types);
    QStringList seenIndexes;
    for (int index : layout->indexes())
        seenIndexes << QStringLiteral("%1:%2").arg(index).arg(layout->keyLength(index));
    QCOMPARE(seenIndexes.join(QLatin1Char(' ')), indexes);
    // Index 0 is the one that reads by record key (see the cursor rows), so every valid layout
    // must report it. The field number just past the last one must never count as an index.
    QVERIFY(layout->hasIndex(0));
    QVERIFY(!layout->hasIndex(layout->fieldCount() + 1));
}

void RecordFileTest::currencyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("tenThousandths");
    QTest::addColumn<QString>("written");

    // Amounts are held as a qint64 count of ten-thousandths. For example "-12.34" is -123400, and
    // toString always writes exactly four decimals, giving "-12.3400".
    QTest::newRow("zero") << "0" << true << qint64(0) << "0.0000";
    QTest::newRow("negative with decimals") << "-12.34" << true << qint64(-123400) << "-12.3400";
    QTest::newRow("plus sign, four decimals") << "+3.1415" << true << qint64(31415) << "3.1415";
    QTest::newRow("smallest step") << "-0.0001" << true << qint64(-1) << "-0.0001";
    // The largest text is qint64's maximum read as ten-thousandths; the row after it is one step
    // more and overflows, so it must be refused.
    QTest::newRow("largest") << "922337203685477.5807" << true << std::numeric_limits<qint64>::max()
                             << "922337203685477.5807";
    QTest::newRow("most negative") << "-922337203685477.5808" << true
                                   << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    QTest::newRow("just beyond the largest") << "922337203685477.5808" << false << qint64(0) << "";
    // More than four decimals cannot be held without rounding, so the text is refused instead.
    QTest::newRow("five decimals") << "1.23456" << false << qint64(0) << "";
    QTest::newRow("point without decimals") << "1." << false << qint64(0) << "";
    QTest::newRow("no integer part") << ".5" << false << qint64(0) << "";
    QTest::newRow("empty") << "" << false << qint64(0) << "";
    QTest::newRow("grouping") << "1,000" << false << qint64(0) << "";
    QTest::newRow("leading space") << " 1" << false << qint64(0) << "";
}

void RecordFileTest::currencyText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, tenThousandths);
    QFETCH(QString, written);

    const std::optional<Currency> amount = Currency::fromString(text);
    QCOMPARE(amount.has_value(), valid);
    if (valid) {
        QCOMPARE(amount->tenThousandths, tenThousandths);
        QCOMPARE(amount->toString(), written);
        // The written form must parse back to the same count, so toString and fromString
        // round-trip on every valid row.
        QCOMPARE(Currency::fromString(written)->tenThousandths, tenThousandths);
    }
}

// A file laid out by `layout`, records given as "key|field|field..." (a
// currency field as "@amount"), then a script of steps, each checked as it
// runs:
//   "bof|index"
//   "op|index|value|expected"  a Get; expected is the record key found, "-"
//                              for NotFound, or "#n" for another answer n
//   "put|key|field|..."        and "del|key": writes between the reads
// Every record found must equal the one stored under its key, and a Get that
// finds nothing must leave the key and the record as they were.
void RecordFileTest::cursor_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("steps");

    // Field 1 holds a contact-like value (A, B or C) and field 2 a text. Rows below use the
    // numbers 1, 2, 4 and 34 as GetOp values. In these rows 1 finds the first record whose value
    // is equal, 2 steps forward, 4 steps back, and 34 steps forward only while the next record
    // still has the value.
    const QStringList notes = {"n3|A|t3", "n1|A|t1", "n2|B|t2", "n4|B|t4", "n0|B|t0", "n5|C|t5"};
    // Index 1 order: (A n1) (A n3) (B n0) (B n2) (B n4) (C n5).
    QTest::newRow("1, 4, then 34 returns the records of one value in key order")
        << "x100$$" << notes << QStringList{"bof|1",     "1|1|B|n0",  "4|1||n3",  "34|1|B|n0",
                                            "34|1|B|n2", "34|1|B|n4", "34|1|B|-", "34|1|B|-"};
    // After the refused 4 at the first record, a 2 returns n1 again before going on to n3.
    QTest::newRow("1 with the empty value finds the first record; 4 there steps before it")
        << "x100$$" << notes << QStringList{"bof|1", "1|1||n1", "4|1||-", "2|1||n1", "2|1||n3"};
    QTest::newRow("34 with the empty value walks the whole index")
        << "x100$$" << notes
        << QStringList{"bof|1",    "1|1||n1",  "4|1||-",   "34|1||n1", "34|1||n3",
                       "34|1||n0", "34|1||n2", "34|1||n4", "34|1||n5", "34|1||-"};
    // A 4 after the refused 2 gives n4, the record before n5, which shows the position stayed on
    // n5.
    QTest::newRow("2 past the end answers NotFound and stays on the last record")
        << "x100$$" << notes << QStringList{"bof|1", "1|1|C|n5", "2|1||-", "2|1||-", "4|1||n4"};
    QTest::newRow("a value nobody has finds nothing and keeps the position")
        << "x100$$" << notes << QStringList{"bof|1", "1|1|A|n1", "1|1|Bx|-", "2|1||n3"};
    // Traced: right after bof, 34 with B answers NotFound, because the first record is A's n1 and
    // 34 does not search ahead. 34 with A then gives n1 and n3, then NotFound. A 2 from there
    // gives n0, so the position stayed on n3.
    QTest::newRow("34 compares with the next record only")
        << "x100$$" << notes
        << QStringList{"bof|1", "34|1|B|-", "34|1|A|n1", "34|1|A|n3", "34|1|A|-", "2|1||n0"};
    // Index 0 matches whole record keys only: "n" does not find "n0" and others, and a refused
    // "n9" keeps the position on n5, so 4 gives n4.
    QTest::newRow("index 0 reads by record key")
        << "x100$$" << notes
        << QStringList{"bof|0", "1|0|n4|n4", "2|0||n5", "1|0|n9|-", "4|0||n4", "1|0|n|-"};
    // Index 1's position survives bof on index 0: after the second bof|0, index 0 restarts at n0
    // while index 1 moves on from n3 to n0.
    QTest::newRow("bof starts again, and each index keeps its own position")
        << "x100$$" << notes << QStringList{"bof|0",   "bof|1", "2|0||n0", "2|1||n1", "2|0||n1",
                                            "2|1||n3", "bof|0", "2|0||n0", "2|1||n0"};
    // Traced: standing on n0, n1b is put into B's run just after n0 and n2 is deleted, so the walk
    // gives n1b and then n4. n0 moving to A does not disturb the walk, which goes on to n5.
    // Deleting n5, the current record, still lets 4 step back to n4. After bof, 2 gives n0, now
    // first among the A records.
    QTest::newRow("a walk goes on past writes to other records")
        << "x100$$" << notes << QStringList{"bof|1",    "1|1|B|n0", "put|n1b|B|new",  "del|n2",
                                            "2|1||n1b", "2|1||n4",  "put|n0|A|moved", "2|1||n5",
                                            "del|n5",   "4|1||n4",  "bof|1",          "2|1||n0"};
    QTest::newRow("4 from before the first record finds nothing")
        << "x100$$" << notes << QStringList{"bof|1", "4|1||-", "2|1||n1"};
    // Each step here expects answer number 2: an index that does not exist (2, -1), an unknown
    // operation (3), and bof on index 2. Because they are refused Gets, key and record must also
    // stay as they were.
    QTest::newRow("an unknown index or operation is a bad argument")
        << "x100$$" << notes << QStringList{"1|2|A|#2", "3|1|A|#2", "1|-1|A|#2", "bof|2|#2"};

    // The keys " 1", " 10", " 27" and " 3" order as texts, not as numbers. 1 on index 3 with
    // "0203" then finds " 3" through its last field.
    QTest::newRow("record keys order as texts")
        << "$$x100$"
        << QStringList{" 27|Zed|Acme|0227", " 3|Cat|Acme|0203", " 10|Bob||0210", " 1|Ann|Beta|0201"}
        << QStringList{"bof|0",   "2|0|| 1", "2|0|| 10",   "2|0|| 27",
                       "2|0|| 3", "2|0||-",  "1|3|0203| 3"};

    // The index keeps the first 3 characters, so "ABCzzz" equals ABCdef and ABCxyz and finds k1
    // first by key. 34 with ABC then finds k2 and stops at ABD. "AB" stays its own shorter value,
    // so 34 after k0 meets ABC and answers NotFound.
    QTest::newRow("values equal in their first N characters are equal to an index of length N")
        << "x3$$" << QStringList{"k1|ABCdef|1", "k2|ABCxyz|2", "k3|ABD|3", "k0|AB|0"}
        << QStringList{"bof|1",      "1|1|ABCzzz|k1", "34|1|ABC|k2",
                       "34|1|ABC|-", "1|1|AB|k0",     "34|1|AB|-"};
    // With 2 characters kept, "😀😀!" matches e1 and e2, and "éé!" matches e3 only. The index order
    // here is é (e4), éé (e3), 😀😀 (e1, e2), so 34 after e3 meets e1 and answers NotFound.
    QTest::newRow("key length counts characters, not bytes or UTF-16 units")
        << "x2$" << QStringList{"e1|😀😀😀", "e2|😀😀x", "e3|éé", "e4|é"}
        << QStringList{"bof|1",      "1|1|😀😀|e1", "34|1|😀😀!|e2", "34|1|😀😀|-",
                       "1|1|éé!|e3", "34|1|éé|-", "1|1|é|e4"};
    // 12.5 and 12.5000 are the same amount, and the order is -3, 12.5, 12.5, 100, so c4's 100
    // sorts last although "100" would come before "12.5" as text. A value that does not parse as
    // an amount, "abc", must get answer 2.
    QTest::newRow("an index over amounts orders by amount")
        << "$x1@" << QStringList{"c1|a|@12.5", "c2|b|@-3", "c3|c|@12.5000", "c4|d|@100"}
        << QStringList{"bof|2",        "2|2||c2",      "2|2||c1",     "2|2||c3",   "2|2||c4",
                       "1|2|12.50|c1", "34|2|12.5|c3", "34|2|12.5|-", "1|2|abc|#2"};
    // Index 6 orders o2 (36525), o1 (36526), o3 (36527). On index 1, 34 after o1 goes to o3,
    // because o2 has c2 and sorts after both c1 records.
    QTest::newRow("the second index of the opportunities file")
        << "x100$$$$$X11$$@@$"
        << QStringList{"o1|c1|p|s|i|m|36526|1|@1|@2|A", "o2|c2|p|s|i|m|36525|1|@1|@2|B",
                       "o3|c1|p|s|i|m|36527|1|@1|@2|C"}
        << QStringList{"bof|6", "2|6||o2", "2|6||o1", "2|6||o3", "1|1|c1|o1", "34|1|c1|o3"};
}

void RecordFileTest::cursor()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, records);
    QFETCH(QStringList, steps);

    const QString file = path(QStringLiteral("cursor.isd"));
    QCOMPARE(RecordFile::create(file, layout), Ok);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    // A copy of every record written, by key, so each record that a Get returns can be compared
    // with what was stored under its key.
    QMap<QString, Record> stored;
    auto write = [&](const QStringList& parts) {
        // recordFrom builds the record in the shape of the file's layout from the text fields
        // after the key; an "@" field becomes an amount.
        const Record record = fixture::recordFrom(handle->layout(), parts.mid(1));
        QCOMPARE(handle->put(parts[0], record), Ok);
        stored[parts[0]] = record;
    };
    for (const QString& line : records)
        write(line.split(QLatin1Char('|')));

    for (const QString& step : steps) {
        const QStringList parts = step.split(QLatin1Char('|'));
        if (parts[0] == QLatin1String("bof")) {
            // A bof step may carry a third part "#n", the answer it must give; without one it must
            // answer Ok.
            const Answer expected = parts.size() > 2 ? Answer(parts[2].mid(1).toInt()) : Ok;
            QVERIFY2(handle->bof(parts[1].toInt()) == expected, qPrintable(step));
        } else if (parts[0] == QLatin1String("put")) {
            write(parts.mid(1));
        } else if (parts[0] == QLatin1String("del")) {
            QCOMPARE(handle->remove(parts[1]), Ok);
            stored.remove(parts[1]);
        } else {
            // Filled with values no step ever writes, so a refused Get that touches key or record
            // shows up at once.
            QString key = QStringLiteral("untouched");
            Record record({QStringLiteral("untouched")});
            const Answer answer =
                handle->get(parts[1].toInt(), GetOp(parts[0].toInt()), parts[2], key, record);
            const QString& expected = parts[3];
            if (expected == QLatin1String("-") || expected.startsWith(QLatin1Char('#'))) {
                const Answer wanted =
                    expected == QLatin1String("-") ? NotFound : Answer(expected.mid(1).toInt());
                QVERIFY2(
                    answer == wanted,
                    qPrintable(step +
                               QStringLiteral(": answer %1, key %2").arg(int(answer)).arg(key)));
                QCOMPARE(key, QStringLiteral("untouched"));
                QCOMPARE(record, Record({QStringLiteral("untouched")}));
            } else {
                QVERIFY2(answer == Ok,
                         qPrintable(step + QStringLiteral(": answer %1").arg(answer)));
                QVERIFY2(key == expected, qPrintable(step + QStringLiteral(": found ") + key));
                // Comparing with the stored copy checks that the record returned belongs to the
                // key returned, and not only that the key is right.
                QCOMPARE(record, stored.value(key));
            }
        }
    }
}

// Walks long enough to cross many read-ahead refills must still visit
// exactly the records a sort gives, for each of the three walks callers make.
void RecordFileTest::longWalksFollowTheSortedOrder()
{
    // The index keeps 3 characters, so "cNN" is exactly what index 1 sees of field 1.
    const QString file = path(QStringLiteral("long.isd"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x3$$")), Ok);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    std::vector<std::pair<QString, QString>> byValue; // (indexed value, record key)
    QStringList keys;
    for (int i = 0; i < 700; ++i) {
        // 7919 shares no factor with 1000, so i*7919 % 1000 differs for each i below 1000, and all
        // 700 keys are distinct. For example, i=1 gives "919" and i=2 gives "838".
        const QString key = QString::number(i * 7919 % 1000); // text order differs from numbers
        // i % 23 spreads the records over 23 values, c00 to c22, about 30 records to a value.
        const QString value = QStringLiteral("c%1").arg(i % 23, 2, 10, QLatin1Char('0'));
        // Fields differ beyond the key length of 3; the index sees only "cNN".
        QCOMPARE(handle->put(key, Record({value + QLatin1Char("xyz"[i % 3]), key})), Ok);
        byValue.emplace_back(value, key);
        keys << key;
    }
    // Pairs sort by value and then by key as text, the same order that index 1 keeps within one
    // value, as the cursor rows showed.
    std::sort(byValue.begin(), byValue.end());
    keys.sort();

    // With stepBackFirst the walk finds the first match with GetEqual, then steps back once, so
    // the loop's first GetNextEqual returns that first match. If GetEqual finds nothing, the walk
    // returns an empty list.
    auto walk = [&](int index, GetOp op, const QString& value, bool stepBackFirst) {
        QStringList seen;
        QString key;
        Record record;
        handle->bof(index);
        if (stepBackFirst) {
            if (handle->get(index, GetEqual, value, key, record) != Ok)
                return seen;
            handle->get(index, GetPrevious, value, key, record);
        }
        while (handle->get(index, op, value, key, record) == Ok) {
            // Field 2 was written with the record's own key, so a mismatch means a key was paired
            // with another record while reading ahead.
            if (record.text(2) != key)
                return QStringList{QStringLiteral("wrong record under ") + key};
            seen << key;
        }
        return seen;
    };
    QCOMPARE(walk(0, GetNext, QString(), false), keys);
    QStringList all;
    for (const auto& [value, key] : byValue)
        all << key;
    QCOMPARE(walk(1, GetNext, QString(), false), all);
    // With the empty value, GetEqual lands on the first record and GetNextEqual then walks the
    // whole index, as in the cursor row that walks with 34 and an empty value.
    QCOMPARE(walk(1, GetNextEqual, QString(), true), all);
    for (const QString& value :
         {QStringLiteral("c00"), QStringLiteral("c13"), QStringLiteral("c22")}) {
        QStringList expected;
        for (const auto& [v, key] : byValue) {
            if (v == value)
                expected << key;
        }
        // The "zzz" lies beyond the key length, so it is ignored, and only the run of records with
        // that "cNN" must come back.
        QCOMPARE(walk(1, GetNextEqual, value + QStringLiteral("zzz"), true), expected);
    }
}

void RecordFileTest::roundTrip_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Record>("record");

    // The key holds a long dash and an emoji, and the fields an empty text, tabs, CR/LF,
    // backslashes and a NUL in the middle; each must come back exactly as written.
    QTest::newRow("unicode, control characters and an embedded NUL")
        << "x100$$$$$" << QStringLiteral("1/2/2024 10:00:00 AM — 😀")
        << Record({QStringLiteral("Zoë Ærøskøbing 東京 😀"), QString(),
                   QStringLiteral("tab\there\nnew line\r\n\\back"),
                   QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
                   QStringLiteral("{\\rtf1\\ansi \\u8364?}")});
    // Field 1 is 300 characters under an index of length 100: the field must be kept whole even
    // though the index holds only a prefix. The last field is some 200 000 characters long.
    QTest::newRow("long texts are kept whole, also in an indexed field")
        << "x100$$$$$" << QStringLiteral("long")
        << Record({QString(300, QLatin1Char('k')), QStringLiteral("c"), QStringLiteral("f"),
                   QStringLiteral("t"),
                   QStringLiteral("{\\rtf1 ") + QString(200000, QLatin1Char('x')) +
                       QStringLiteral("}")});
    // The two amount fields hold qint64's largest and smallest values, the ends of the range
    // Currency can hold.
    QTest::newRow("amounts at both ends")
        << "x100$$$$$X11$$@@$" << QStringLiteral(" 36526.5234490741")
        << Record({QStringLiteral("ABC123"), QStringLiteral("Misc"), QStringLiteral("Open"),
                   QStringLiteral("Widgets"), QString(), QStringLiteral("36526"),
                   QStringLiteral("12"), Currency{std::numeric_limits<qint64>::max()},
                   Currency{std::numeric_limits<qint64>::min()}, QStringLiteral("Acme")});
    // A layout with no index and an empty record key, so only index 0 reaches this record.
    QTest::newRow("small negative amount")
        << "@$" << QString() << Record({Currency{-1}, QString()});
}

void RecordFileTest::roundTrip()
{
    QFETCH(QString, layout);
    QFETCH(QString, key);
    QFETCH(Record, record);

    const QString file = path(QStringLiteral("round trip.isd"));
    QCOMPARE(RecordFile::create(file, layout), Ok);
    {
        std::unique_ptr<RecordFile> handle;
        QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
        QCOMPARE(handle->put(key, record), Ok);
    }
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadOnly, handle), Ok);
    QString foundKey;
    Record found;
    QCOMPARE(handle->get(0, GetEqual, key, foundKey, found), Ok);
    QCOMPARE(foundKey, key);
    QCOMPARE(found, record);
    // Only layouts that begin with an index mark have index 1, over field 1, so only those rows
    // can read the record by field 1's value too.
    if (layout.startsWith(QLatin1Char('x'))) { // reachable through index 1 as well
        QCOMPARE(handle->get(1, GetEqual, record.text(1), foundKey, found), Ok);
        QCOMPARE(found, record);
    }
    QStringList problems;
    QCOMPARE(handle->verify(problems), Ok);
}

void RecordFileTest::putRejectsWrongShape_data()
{
    QTest::addColumn<Record>("record");
    // The layout "x10$$@" wants exactly text, text and an amount; each row breaks that by count or
    // by type.
    QTest::newRow("too few fields") << Record({QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("too many fields")
        << Record({QStringLiteral("a"), QStringLiteral("b"), Currency{1}, QStringLiteral("d")});
    QTest::newRow("text where an amount belongs")
        << Record({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("3")});
    QTest::newRow("amount where a text belongs")
        << Record({Currency{1}, QStringLiteral("b"), Currency{3}});
    QTest::newRow("no fields") << Record();
}

void RecordFileTest::putRejectsWrongShape()
{
    QFETCH(Record, record);
    const QString file = path(QStringLiteral("shape.isd"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x10$$@")), Ok);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    QCOMPARE(handle->put(QStringLiteral("k"), record), BadArgument);
    QString key;
    Record found;
    // The refused put must leave no record behind: the test expects NotFound here.
    QCOMPARE(handle->get(0, GetEqual, QString(), key, found), NotFound);
    // blankRecord() has the layout's shape, so the same handle must accept it right after refusing
    // a wrong one.
    QCOMPARE(handle->put(QStringLiteral("k"), handle->blankRecord()), Ok);
}

void RecordFileTest::replacingMovesTheRecordInItsIndex()
{
    const QString file = path(QStringLiteral("replace.isd"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$$")), Ok);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    QCOMPARE(handle->put(QStringLiteral("k1"), Record({QStringLiteral("B"), QStringLiteral("1")})),
             Ok);
    QCOMPARE(handle->put(QStringLiteral("k2"), Record({QStringLiteral("B"), QStringLiteral("2")})),
             Ok);
    // Same key, another contact: the record leaves B's run and joins A's.
    QCOMPARE(handle->put(QStringLiteral("k2"), Record({QStringLiteral("A"), QStringLiteral("3")})),
             Ok);

    QStringList walk;
    QString key;
    Record record;
    handle->bof(1);
    while (handle->get(1, GetNext, QString(), key, record) == Ok)
        walk << key + QLatin1Char(':') + record.text(1) + record.text(2);
    // k2 moved to A, so it comes before k1 in index 1 although it was put after k1 into B's run.
    QCOMPARE(walk, QStringList({"k2:A3", "k1:B1"}));

    QCOMPARE(handle->remove(QStringLiteral("k1")), Ok);
    // Removing a key that is already gone answers NotFound rather than Ok.
    QCOMPARE(handle->remove(QStringLiteral("k1")), NotFound);
    // With k1 removed, nothing is left under B in index 1, while k2 still reads by key.
    QCOMPARE(handle->get(1, GetEqual, QStringLiteral("B"), key, record), NotFound);
    QCOMPARE(handle->get(0, GetEqual, QStringLiteral("k2"), key, record), Ok);
}

// Two handles race for a key: whichever inserts second is told, and the
// first one's record stays, whichever layout orders the table.
void RecordFileTest::insertNeverReplaces_data()
{
    QTest::addColumn<QString>("layout");
    // Covers a table with no index, a text index and a currency index, so a refused insert is
    // checked whichever layout orders the table.
    QTest::newRow("no index") << QStringLiteral("$$");
    QTest::newRow("text index") << QStringLiteral("x100$$");
    QTest::newRow("currency index") << QStringLiteral("x7@$");
}

void RecordFileTest::insertNeverReplaces()
{
    QFETCH(QString, layout);
    const QString file = path(QStringLiteral("insert.isd"));
    QCOMPARE(RecordFile::create(file, layout), Ok);
    std::unique_ptr<RecordFile> first, second;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, first), Ok);
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, second), Ok);
    // recordFrom shapes the same parts by each layout, so "@1" becomes an amount only where the
    // layout has a currency field there.
    const Record mine = fixture::recordFrom(first->layout(), {"@1", "mine"});
    const Record theirs = fixture::recordFrom(first->layout(), {"@2", "theirs"});
    QCOMPARE(first->insert(QStringLiteral("k"), mine), Ok);
    QCOMPARE(second->insert(QStringLiteral("k"), theirs), AlreadyExists);
    // Insert refuses even the handle that wrote the record; only put() replaces one, as below.
    QCOMPARE(first->insert(QStringLiteral("k"), theirs), AlreadyExists);
    QCOMPARE(second->insert(QStringLiteral("k2"), theirs), Ok);

    QString key;
    Record record;
    // The second handle reads the first handle's record, so its own refused insert did not
    // overwrite it.
    QCOMPARE(second->get(0, GetEqual, QStringLiteral("k"), key, record), Ok);
    QCOMPARE(record, mine);
    QStringList problems;
    QCOMPARE(second->verify(problems), Ok);
    // The handle goes on working after a refused insert.
    QCOMPARE(first->put(QStringLiteral("k"), theirs), Ok);
    QCOMPARE(second->get(0, GetEqual, QStringLiteral("k"), key, record), Ok);
    QCOMPARE(record, theirs);
}

void RecordFileTest::keysStartingWith()
{
    const QString file = path(QStringLiteral("prefix.isd"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$")), Ok);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    const QStringList keys = {"k",
                              "k #2",
                              "k #10",
                              "j",
                              "l",
                              "ka",
                              "K",
                              "k\u00e9",
                              "k\U0001F600",
                              "\u00e9t\u00e9",
                              "\u00e9t\u00e9 #2",
                              "\u00e9tz"};
    for (const QString& key : keys)
        QCOMPARE(handle->put(key, Record({QStringLiteral("A")})), Ok);

    QStringList found;
    QCOMPARE(handle->keysStartingWith(QStringLiteral("k"), found), Ok);
    // Matching is case-sensitive and by text order: "K", "j" and "l" are left out, "k #10" sorts
    // before "k #2", and keys that continue with é or 😀 after "k" are found too.
    QCOMPARE(found, QStringList({"k", "k #10", "k #2", "ka", "k\u00e9", "k\U0001F600"}));
    QCOMPARE(handle->keysStartingWith(QStringLiteral("k #"), found), Ok);
    QCOMPARE(found, QStringList({"k #10", "k #2"}));
    QCOMPARE(handle->keysStartingWith(QStringLiteral("\u00e9t\u00e9"), found), Ok);
    QCOMPARE(found, QStringList({"\u00e9t\u00e9", "\u00e9t\u00e9 #2"}));
    QCOMPARE(handle->keysStartingWith(QStringLiteral("m"), found), Ok);
    QVERIFY(found.isEmpty());
    // An empty prefix matches every key, so all 12 come back.
    QCOMPARE(handle->keysStartingWith(QString(), found), Ok);
    QCOMPARE(found.size(), keys.size());
}

// Read-ahead must not hide a write made through another handle of this
// program between two steps of a walk.
void RecordFileTest::otherHandlesSeeWritesAtOnce()
{
    const QString file = path(QStringLiteral("shared.isd"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$$")), Ok);
    std::unique_ptr<RecordFile> writer, reader;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, writer), Ok);
    // Twenty records, k00 to k38 in even steps, all with C, so the reader's walk has room to read
    // ahead past several of them.
    for (int i = 0; i < 40; i += 2)
        QCOMPARE(writer->put(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')),
                             Record({QStringLiteral("C"), QString()})),
                 Ok);
    QCOMPARE(RecordFile::open(file, Access::ReadOnly, reader), Ok);

    QString key;
    Record record;
    reader->bof(1);
    QCOMPARE(reader->get(1, GetEqual, QStringLiteral("C"), key, record), Ok);
    // After GetEqual lands on k00, the next step gives k02.
    QCOMPARE(reader->get(1, GetNextEqual, QStringLiteral("C"), key, record), Ok);
    QCOMPARE(key, QStringLiteral("k02"));
    // The writer adds k03 just after the reader's position and removes k04 ahead of it, so if the
    // reader kept reading ahead, its next steps would give k04 instead of k03 and k06.
    QCOMPARE(writer->put(QStringLiteral("k03"), Record({QStringLiteral("C"), QString()})), Ok);
    QCOMPARE(writer->remove(QStringLiteral("k04")), Ok);
    QCOMPARE(reader->get(1, GetNextEqual, QStringLiteral("C"), key, record), Ok);
    QCOMPARE(key, QStringLiteral("k03"));
    QCOMPARE(reader->get(1, GetNextEqual, QStringLiteral("C"), key, record), Ok);
    QCOMPARE(key, QStringLiteral("k06"));
}

void RecordFileTest::batchShowsWhenCommitted()
{
    const QString file = path(QStringLiteral("batch.isd"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$$")), Ok);
    std::unique_ptr<RecordFile> writer, reader;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, writer), Ok);
    QCOMPARE(RecordFile::open(file, Access::ReadOnly, reader), Ok);
    // Counts every record from the start of index 0 through the reader handle, so it shows only
    // what another handle can already see.
    const auto count = [&] {
        QString key;
        Record record;
        int n = 0;
        reader->bof(0);
        while (reader->get(0, GetNext, QString(), key, record) == Ok)
            ++n;
        return n;
    };
    QCOMPARE(writer->beginBatch(), Ok);
    // Only one batch can be open on a handle; a second beginBatch is refused while the first is
    // open.
    QCOMPARE(writer->beginBatch(), BadArgument);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(
            writer->put(QStringLiteral("k%1").arg(i), Record({QStringLiteral("C"), QString()})),
            Ok);
    // The reader sees none of the 50 puts until commitBatch.
    QCOMPARE(count(), 0);
    QCOMPARE(writer->commitBatch(), Ok);
    QCOMPARE(count(), 50);

    // Closing the handle, or dropping it, commits a batch left open.
    QCOMPARE(writer->beginBatch(), Ok);
    QCOMPARE(writer->put(QStringLiteral("closed"), Record({QStringLiteral("C"), QString()})), Ok);
    QCOMPARE(writer->close(), Ok);
    QCOMPARE(count(), 51);
    // The same unique_ptr receives a new handle; open() replaces what it held.
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, writer), Ok);
    QCOMPARE(writer->beginBatch(), Ok);
    QCOMPARE(writer->put(QStringLiteral("dropped"), Record({QStringLiteral("C"), QString()})), Ok);
    // Destroying the handle must commit the open batch, as close() did above.
    writer.reset();
    QCOMPARE(count(), 52);
}

void RecordFileTest::create_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("new file without an extension") << "SalesOpps" << Ok;
    QTest::newRow("new file with spaces and .isd") << "QN Contact Notes.isd" << Ok;
    QTest::newRow("existing file is left alone") << "existing.isd" << AlreadyExists;
    // existing.isd is created by create() before the call and holds someone else's bytes, which
    // must survive.
    QTest::newRow("a folder") << "folder" << BadPath;
    QTest::newRow("in a missing folder") << "missing/file.isd" << BadPath;
    // An empty name stands for an empty path, not for the temporary directory itself.
    QTest::newRow("empty path") << "" << BadPath;
}

void RecordFileTest::create()
{
    QFETCH(QString, name);
    QFETCH(Answer, answer);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    fixture::writeFile(path(QStringLiteral("existing.isd")), "someone's data");
    const QString file = name.isEmpty() ? QString() : path(name);
    // Taken after the folder and existing.isd are set up, so a refused create must leave the
    // directory exactly as this snapshot shows.
    const fixture::Snapshot before(m_dir->path());

    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$$$$$")), answer);
    if (answer != Ok) {
        QCOMPARE(fixture::Snapshot(m_dir->path()), before);
        return;
    }
    // Exactly one new file, at exactly the path given, and a record file.
    QStringList expected = before.names() + QStringList{name};
    expected.sort();
    QCOMPARE(fixture::Snapshot(m_dir->path()).names(), expected);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadOnly, handle), Ok);
    // The descriptor given to create() must read back unchanged from the new file.
    QCOMPARE(handle->layout().descriptor(), QStringLiteral("x100$$$$$"));
}

void RecordFileTest::openRefusesWithoutHarm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written to the file first, unless "none"
    QTest::addColumn<Answer>("answer");

    QTest::newRow("missing file") << "absent.isd" << QByteArray("none") << NoSuchFile;
    QTest::newRow("in a missing folder") << "missing/absent.isd" << QByteArray("none") << BadPath;
    QTest::newRow("a folder") << "folder" << QByteArray("none") << BadPath;
    QTest::newRow("empty path") << "" << QByteArray("none") << BadPath;
    QTest::newRow("text file") << "notes.txt" << QByteArray("Dear Sir,\nthis is no database.\n")
                               << NotRecordFile;
    QTest::newRow("empty file") << "empty.isd" << QByteArray() << NotRecordFile;
    // The first 16 bytes match SQLite's file header; the rest is filler that cannot form a valid
    // database.
    QTest::newRow("SQLite header, then garbage")
        << "garbage.isd" << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a')
        << NotRecordFile;
    // "foreign" makes a real SQLite database with an unrelated table t, which open() must still
    // refuse.
    QTest::newRow("another program's SQLite file")
        << "foreign.db" << QByteArray("foreign") << NotRecordFile;
    // A 3000-record notes file cut to three fifths of its size.
    QTest::newRow("truncated record file") << "cut.isd" << QByteArray("truncated") << NotRecordFile;
    // "sql:" rows: a notes file of three records, then the statements.
    QTest::newRow("record file carrying a trigger")
        << "trigger.isd"
        << QByteArray("sql:CREATE TRIGGER wipe AFTER INSERT ON records BEGIN DELETE FROM records; "
                      "END;")
        << NotRecordFile;
    // The meta table is replaced by a view that answers the same rows, so a check that only reads
    // the rows would accept the file.
    QTest::newRow("view in place of the meta table")
        << "view.isd"
        << QByteArray("sql:DROP TABLE kestrova_meta; CREATE VIEW kestrova_meta(name, value) AS "
                      "VALUES ('format', 'kestrova-records'), ('version', '1'), "
                      "('layout', 'x100$$$$$');")
        << NotRecordFile;
    // One '$' fewer in the layout than the table has columns, so the meta data and the table
    // disagree.
    QTest::newRow("layout with fewer fields than the table")
        << "fewer.isd"
        << QByteArray("sql:UPDATE kestrova_meta SET value = 'x100$$$$' WHERE name = 'layout';")
        << NotRecordFile;
}

void RecordFileTest::openRefusesWithoutHarm()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(Answer, answer);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QString file = name.isEmpty() ? QString() : path(name);
    // Each content marker selects how the file is made; plain bytes are written as they stand.
    if (content == "foreign") {
        fixture::sql(file, "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2);");
    } else if (content == "truncated") {
        fixture::fillNotesFile(file, 3000);
        QFile cut(file);
        QVERIFY(cut.resize(cut.size() * 3 / 5));
    } else if (content.startsWith("sql:")) {
        QVERIFY(fixture::fillNotesFile(file, 3));
        QVERIFY(fixture::sql(file, content.mid(4).constData()));
    } else if (content != "none") {
        fixture::writeFile(file, content);
    }
    const fixture::Snapshot before(m_dir->path());

    // Both modes must give the same refusal.
    for (const Access mode : {Access::ReadWrite, Access::ReadOnly}) {
        std::unique_ptr<RecordFile> handle;
        QCOMPARE(RecordFile::open(file, mode, handle), answer);
        // On refusal no handle is handed back.
        QVERIFY(!handle);
        // The directory must be unchanged after each open in each mode: nothing created, removed
        // or, as far as Snapshot compares, changed.
        QCOMPARE(fixture::Snapshot(m_dir->path()), before);
    }
}

void RecordFileTest::cannotWrite_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only file") << "file";
    QTest::newRow("read-only folder") << "folder";
    QTest::newRow("another writer holds the lock") << "lock";
}

// What a refused writer must see: mode 3 answers 3, mode 1 reads, and writes
// through the read-only handle are refused. Empty when all of that holds.
static QString checkRefusedWriter(const QString& file)
{
    std::unique_ptr<RecordFile> handle;
    if (const Answer a = RecordFile::open(file, Access::ReadWrite, handle); a != CannotWrite)
        return QStringLiteral("mode 3 answered %1").arg(a);
    if (const Answer a = RecordFile::open(file, Access::ReadOnly, handle); a != Ok)
        return QStringLiteral("mode 1 answered %1").arg(a);
    if (handle->isWritable())
        return QStringLiteral("read-only handle claims to be writable");
    QString key;
    Record record;
    // Reads the first record through index 1 with the empty value, and reuses its key for the
    // write attempts that follow.
    if (handle->get(1, GetEqual, QString(), key, record) != Ok)
        return QStringLiteral("read-only handle cannot read");
    if (handle->put(key, record) != CannotWrite || handle->remove(key) != CannotWrite)
        return QStringLiteral("read-only handle wrote");
    // flush and close on a read-only handle still answer Ok.
    if (handle->flush() != Ok || handle->close() != Ok)
        return QStringLiteral("flush or close failed");
    return QString();
}

void RecordFileTest::cannotWrite()
{
    QFETCH(QString, cause);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shelf")));
    const QString shelf = path(QStringLiteral("shelf"));
    const QString file = path(QStringLiteral("shelf/notes.isd"));
    // A three-record notes file inside its own folder, so the folder's permissions can be changed
    // without touching the temporary directory.
    fixture::fillNotesFile(file, 3);
    sqlite3* holder = nullptr;
    // Runs on every exit from this function. It closes the lock holder (sqlite3_close_v2 accepts a
    // null pointer) and gives owner write back, so QTemporaryDir can remove the folder and file.
    auto restore = qScopeGuard([&] {
        sqlite3_close_v2(holder);
        QFile::setPermissions(shelf, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });

    if (cause == QLatin1String("lock")) {
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
        // BEGIN IMMEDIATE takes the database's write lock and keeps it until the scope guard
        // closes the connection. Readers still get in while a second writer must not.
        QCOMPARE(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const QString problem = checkRefusedWriter(file);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        return;
    }

    // rwxr-xr-x: everything except write for group and others.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (cause == QLatin1String("file")) {
        QVERIFY(QFile::setPermissions(file, readable));
    } else {
        // The file itself stays writable by its owner; only the folder loses write, so nothing can
        // be created next to the file.
        QVERIFY(QFile::setPermissions(file, readable | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(shelf, all & ~QFile::WriteOwner));
    }
    // Permission bits do not bind the superuser, so a root run must go through the child below
    // instead.
    if (::geteuid() != 0) {
        const QString problem = checkRefusedWriter(file);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        return;
    }

    // Permissions do not bind the superuser: check as an ordinary user that
    // owns the file and the folder, in a child process.
    constexpr uid_t nobody = 65534;
    // Lets the unprivileged child enter the temporary directory to reach the shelf.
    QVERIFY(QFile::setPermissions(m_dir->path(), all));
    QCOMPARE(::chown(QFile::encodeName(shelf).constData(), nobody, nobody), 0);
    QCOMPARE(::chown(QFile::encodeName(file).constData(), nobody, nobody), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // Only the child drops to uid 65534; the group is set first, because after setuid an
    // unprivileged process may no longer change its group.
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(3);
        const QString problem = checkRefusedWriter(file);
        if (!problem.isEmpty())
            ::fprintf(stderr, "%s\n", qPrintable(problem));
        ::_exit(problem.isEmpty() ? 0 : 1);
    }
    int status = 0;
    // The parent passes only if the child exited normally with status 0, meaning
    // checkRefusedWriter found no problem.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Gives the folder and file back to root once the child has finished.
    QCOMPARE(::chown(QFile::encodeName(shelf).constData(), 0, 0), 0);
    QCOMPARE(::chown(QFile::encodeName(file).constData(), 0, 0), 0);
}

void RecordFileTest::closeLeavesOneFileAndKillDeletesIt()
{
    // A name with no extension, so no file-name rule is involved in the close and kill checks.
    const QString file = path(QStringLiteral("SalesOpps"));
    QCOMPARE(RecordFile::create(file, QStringLiteral("x100$$$$$X11$$@@$")), Ok);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    Record record = handle->blankRecord();
    record.setText(1, QStringLiteral("ABC"));
    QCOMPARE(handle->put(QStringLiteral(" 1"), record), Ok);
    QCOMPARE(handle->flush(), Ok);
    // After a flush on a ReadWrite handle, SQLite's write-ahead log sits next to the file.
    QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
    QCOMPARE(handle->close(), Ok);
    // Closing the handle must fold the log back and leave only SalesOpps in the directory.
    QCOMPARE(fixture::Snapshot(m_dir->path()).names(), QStringList{"SalesOpps"});

    // A writer that died leaves its log behind; Kill takes that too.
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    QCOMPARE(handle->put(QStringLiteral(" 2"), record), Ok);
    // Kill runs while the handle is still open and holds an unflushed put, and must remove the
    // file together with its side files.
    QCOMPARE(RecordFile::kill(file), Ok);
    // The handle is dropped only after kill, so closing it must not bring any file back.
    handle.reset();
    QCOMPARE(fixture::Snapshot(m_dir->path()).names(), QStringList());
    QCOMPARE(RecordFile::kill(file), NoSuchFile);
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), NoSuchFile);
    // Kill refuses a directory and a path in a missing folder with BadPath, as create and open do.
    QCOMPARE(RecordFile::kill(m_dir->path()), BadPath);
    QCOMPARE(RecordFile::kill(path(QStringLiteral("missing/SalesOpps"))), BadPath);
}

void RecordFileTest::closedHandleAnswersNotOpen()
{
    const QString file = path(QStringLiteral("closed.isd"));
    fixture::fillNotesFile(file, 2);
    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadWrite, handle), Ok);
    QCOMPARE(handle->close(), Ok);
    QString key;
    Record record;
    // A handle that is already closed answers NotOpen to every call, a second close included.
    QCOMPARE(handle->close(), NotOpen);
    QCOMPARE(handle->bof(1), NotOpen);
    QCOMPARE(handle->get(1, GetNext, QString(), key, record), NotOpen);
    QCOMPARE(handle->put(QStringLiteral("k"), handle->blankRecord()), NotOpen);
    QCOMPARE(handle->remove(QStringLiteral("k")), NotOpen);
    QCOMPARE(handle->flush(), NotOpen);
    QVERIFY(!handle->isWritable());
}

void RecordFileTest::verifyFindsDamage_data()
{
    QTest::addColumn<QByteArray>("damage"); // SQL run behind the library's back, or "page"
    QTest::addColumn<QString>("problem");   // a text the report must contain

    QTest::newRow("sound") << QByteArray() << QString();
    // Sets index 1's value of one record to a text that differs from its field 1, so the index and
    // the field no longer agree.
    QTest::newRow("index value out of step with its field")
        << QByteArray("UPDATE records SET x1 = 'elsewhere' WHERE key = 'note 0007'")
        << "record note 0007: the value of index 1";
    // Writes a blob where field 3 must hold text.
    QTest::newRow("bytes in a text field")
        << QByteArray("UPDATE records SET f3 = x'00ff' WHERE key = 'note 0011'")
        << "record note 0011: field 3 is not a text";
    // Overwrites the sixth 4096-byte block of the file with filler bytes, so the damage lies below
    // the table level and only a storage check can find it.
    QTest::newRow("an overwritten page") << QByteArray("page") << "storage:";
}

void RecordFileTest::verifyFindsDamage()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, problem);

    const QString file = path(QStringLiteral("damaged.isd"));
    // 400 records, enough for the file to span more than six 4096-byte blocks, so the overwritten
    // block lies inside the file.
    fixture::fillNotesFile(file, 400);
    if (damage == "page")
        fixture::overwrite(file, 5 * 4096, QByteArray(4096, '\xa5'));
    else if (!damage.isEmpty())
        fixture::sql(file, damage.constData());

    std::unique_ptr<RecordFile> handle;
    QCOMPARE(RecordFile::open(file, Access::ReadOnly, handle), Ok);
    QStringList problems;
    const Answer answer = handle->verify(problems);
    if (problem.isEmpty()) {
        QCOMPARE(answer, Ok);
        QCOMPARE(problems, QStringList());
        return;
    }
    // Any damage found makes verify answer NotRecordFile, with one or more problems described in
    // the list.
    QCOMPARE(answer, NotRecordFile);
    QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join('\n')));
    // Reading what is left answers, whatever it finds, and does not crash.
    QString key;
    Record record;
    for (const int index : {0, 1}) {
        handle->bof(index);
        // Each walk is capped at 500 steps, more than the 400 records, so a damaged index that
        // never ends cannot stall the test.
        for (int i = 0; i < 500 && handle->get(index, GetNext, QString(), key, record) == Ok; ++i) {
        }
    }
}

void RecordFileTest::initTestCase()
{
    // Every open and close logs at debug level; keep the report to warnings.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.records.debug=false"));
}

KESTROVA_TEST_MAIN(RecordFileTest)
#include "RecordFileTest.moc"
