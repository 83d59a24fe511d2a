/*
 * Tests LinkedFilesCodec, which turns a note's linked files to and from a length-prefixed text: a
 * three-digit entry count, then for each entry a three-digit description length, the description,
 * a three-digit location length and the location. decode returns every entry sorted by
 * description, or nothing for a malformed text; encode writes the sorted list, or nothing when a
 * count or length would not fit in three digits. The encode test also decodes what was written and
 * compares it with the input after sort, tying the two directions and the ordering together.
 */
#include "notes/LinkedFilesCodec.h"

#include "support/TestMain.h"

// Lets QList<LinkedFile> be a column type in the data tables.
Q_DECLARE_METATYPE(QList<LinkedFile>)

// Found by QCOMPARE, so a failure shows the entries.
char* toString(const LinkedFile& entry)
{
    // QTest::toString on a QString returns a new char array that QTest frees after printing.
    return QTest::toString(entry.description + " | " + entry.location);
}

namespace {

using Entries = QList<LinkedFile>;

// "d|l" pairs, for short rows.
Entries entries(const QStringList& pairs)
{
    Entries out;
    for (const QString& pair : pairs)
        out.append({pair.section('|', 0, 0), pair.section('|', 1)});
    return out;
}

QString digits3(int n)
{
    // Zero-padded to three digits: 7 becomes "007".
    return QString("%1").arg(n, 3, 10, QChar('0'));
}

// n entries "file 000".. with one-character locations, as written.
QString manyEntries(int n)
{
    QString list = digits3(n);
    for (int i = 0; i < n; ++i)
        list += "008file " + digits3(i) + "001x";
    return list;
}

} // namespace

class LinkedFilesCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<Entries>("expected");

        // A doubled backslash in the source is one character, so the location is 8 characters,
        // matching 008.
        QTest::newRow("one entry")
            << "001004Plan008E:\\P.doc" << true << entries({"Plan|E:\\P.doc"});
        QTest::newRow("empty text") << "" << true << Entries();
        QTest::newRow("count 0") << "000" << true << Entries();
        QTest::newRow("count 0, text after it") << "000004Plan008E:\\P.doc" << true << Entries();
        // Sorted on reading, though the text lists Plan before Map.
        QTest::newRow("listed by description") << "002004Plan008E:\\P.doc003Map008E:\\M.bmp" << true
                                               << entries({"Map|E:\\M.bmp", "Plan|E:\\P.doc"});
        // Case is ignored first; only descriptions equal apart from case fall back to exact order,
        // where "Alpha" precedes "alpha".
        QTest::newRow("letter case ignored, then exact")
            << "003004beta001b005alpha001c005Alpha001a" << true
            << entries({"Alpha|a", "alpha|c", "beta|b"});
        // Once the counted entries are read, the rest of the text is not looked at.
        QTest::newRow("reading stops after the count")
            << "001001a001b~~LF~~999" << true << entries({"a|b"});
        QTest::newRow("lengths count characters, not UTF-16 units")
            << QString::fromUtf8("001002\xf0\x9f\x98\x80\xc3\xbc"
                                 "004a\xe2\x82\xac b")
            << true << entries({QString::fromUtf8("\xf0\x9f\x98\x80\xc3\xbc|a\xe2\x82\xac b")});
        // Zero lengths are allowed: one entry with an empty description and location.
        QTest::newRow("empty fields are well-formed") << "001000000" << true << entries({"|"});

        // Malformed: refused whole, never half read.
        QTest::newRow("count cut short") << "01" << false << Entries();
        QTest::newRow("count not digits") << "0x1004Plan008E:\\P.doc" << false << Entries();
        QTest::newRow("count with a sign") << "-01004Plan008E:\\P.doc" << false << Entries();
        QTest::newRow("count in other digits")
            << QString::fromUtf8("\xd9\xa0\xd9\xa0\xd9\xa1") + "004Plan008E:\\P.doc" << false
            << Entries();
        QTest::newRow("fewer entries than counted")
            << "002004Plan008E:\\P.doc" << false << Entries();
        QTest::newRow("description cut short") << "001004Pl" << false << Entries();
        QTest::newRow("length cut short") << "001004Plan00" << false << Entries();
        // A length that runs past the end of the text is malformed, not read short.
        QTest::newRow("location length past the end")
            << "001004Plan999E:\\P.doc" << false << Entries();
        QTest::newRow("location missing") << "001004Plan" << false << Entries();
    }
    void decode()
    {
        QFETCH(QString, list);
        QFETCH(bool, readable);
        QFETCH(Entries, expected);
        const auto decoded = LinkedFilesCodec::decode(list);
        QCOMPARE(decoded.has_value(), readable);
        // For malformed rows only the absence of a result is checked.
        if (readable)
            QCOMPARE(*decoded, expected);
    }

    void decodeManyReadsEveryEntry()
    {
        // 999 is the largest count three digits hold.
        const auto decoded = LinkedFilesCodec::decode(manyEntries(999));
        QVERIFY(decoded);
        QCOMPARE(decoded->size(), 999);
        QCOMPARE(decoded->first(), (LinkedFile{"file 000", "x"}));
        QCOMPARE(decoded->last(), (LinkedFile{"file 998", "x"}));
    }

    void encode_data()
    {
        QTest::addColumn<Entries>("input");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("expected");

        // 999 characters is the longest field a three-digit length can state; one more makes
        // encode return nothing.
        const QString longest(999, 'd');
        QTest::newRow("one entry")
            << entries({"Plan|E:\\P.doc"}) << true << "001004Plan008E:\\P.doc";
        // An empty list encodes to empty text, not "000".
        QTest::newRow("no entries: no list at all") << Entries() << true << "";
        // Ignoring case the order is map, Plan, Zeta.
        QTest::newRow("written sorted by description")
            << entries({"Plan|E:\\P.doc", "map|E:\\M.bmp", "Zeta|/z"}) << true
            << "003003map008E:\\M.bmp004Plan008E:\\P.doc004Zeta002/z";
        QTest::newRow("characters counted")
            << entries({QString::fromUtf8("\xf0\x9f\x98\x80|\xc3\xbc")}) << true
            << QString::fromUtf8("001001\xf0\x9f\x98\x80"
                                 "001\xc3\xbc");
        QTest::newRow("999-character fields")
            << Entries{{longest, longest}} << true << "001999" + longest + "999" + longest;
        QTest::newRow("1000-character description") << Entries{{longest + "d", "x"}} << false << "";
        QTest::newRow("1000-character location") << Entries{{"x", longest + "d"}} << false << "";
        // The input comes from decoding manyEntries(999), already sorted, so encoding gives the
        // same text back.
        QTest::newRow("999 entries")
            << *LinkedFilesCodec::decode(manyEntries(999)) << true << manyEntries(999);
        Entries tooMany = *LinkedFilesCodec::decode(manyEntries(999));
        tooMany.append(LinkedFile{"one more", "x"});
        // A thousandth entry would need a four-digit count.
        QTest::newRow("1000 entries") << tooMany << false << "";
    }
    void encode()
    {
        QFETCH(Entries, input);
        QFETCH(bool, writable);
        QFETCH(QString, expected);
        const auto written = LinkedFilesCodec::encode(input);
        QCOMPARE(written.has_value(), writable);
        if (!writable)
            return;
        QCOMPARE(*written, expected);
        // And it reads back as the list the window shows.
        Entries sorted = input;
        // sort orders the copy in place as decode orders what it reads, so the round trip must
        // yield exactly that list.
        LinkedFilesCodec::sort(sorted);
        QCOMPARE(*LinkedFilesCodec::decode(*written), sorted);
    }
};

KESTROVA_TEST_MAIN(LinkedFilesCodecTest)
#include "LinkedFilesCodecTest.moc"
