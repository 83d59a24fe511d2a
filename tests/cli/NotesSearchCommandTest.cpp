// kestrova-tool notes search, run as a separate program on a notes file the
// test writes.

#include "ToolRun.h"
#include "notes/NotesFile.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The header holds a font table, a colour table and control words but no note text; the "font
// table only", "control word only" and "colour table only" rows search for words found only here
// and expect no match.
const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}"
                          "{\\colortbl ;\\red192\\green0\\blue0;}\\f0\\fs20 ";

QString note(const QByteArray& body)
{
    // Each body sits between the shared header and a closing paragraph mark and brace, so only the
    // body is note text.
    return NoteRecord::contentsOf(header + body + "\\par}");
}

// Three contacts, listed by the program as "Adams, Al", "Baker, Bea",
// "Zeta, Zoe"; their keys and their notes' keys run the other way.
struct Fixture
{
    QTemporaryDir dir;
    // The path lies inside dir, which the fixture owns, so the notes file goes away with the
    // fixture.
    QString path = dir.filePath("notes.isd");

    Fixture()
    {
        NotesFile file;
        file.open(path);
        const auto put = [&](const char* key, const char* contact, const char* company,
                             const char* fileAs, const QString& title, const QByteArray& body) {
            file.write(key, {contact, company, fileAs, title, note(body)}, false);
        };
        put("k1", "c1", "Acme", "Zeta, Zoe", "Quote", "Send the {\\b Invoice} today");
        put("k2", "c3", "", "Adams, Al", "b second", "the invoice is late");
        // The body says "invoices", which a plain search matches and the --whole-word rows leave
        // out.
        put("k3", "c3", "", "Adams, Al", "A first~~LF~~/tmp/x.pdf", "old invoices");
        put("k4", "c3", "", "Adams, Al", "c other", "nothing to see - really");
        // In the source the colour switches split "in" from "voice", yet k5 is expected for
        // "invoice", so control words drop out before matching; the tab in the title comes back as
        // \t.
        put("k5", "c2", "Baker & Co", "Baker, Bea", "Q3\tplan",
            "caf\\'e9 and an \\cf1 in\\cf0 voice");
        put("k6", "c2", "Baker & Co", "Baker, Bea", "rates", "\\u233?t\\u233? rates");
        file.close();
    }
};

QString line(const QString& fileAs, const QString& company, const QString& key,
             const QString& title)
{
    // A listed line has four tab-separated fields; the tests read the key as the third one,
    // section 2.
    return fileAs + '\t' + company + '\t' + key + '\t' + title + '\n';
}

} // namespace

class NotesSearchCommandTest : public QObject
{
    Q_OBJECT
private slots:
    // Contacts in the contact list's order, each one's notes in its note
    // list's order (titles without case, the linked files cut off), a tab
    // in a title written \t.
    void listsMatchingNotesInListOrder()
    {
        Fixture f;
        const ToolRun run = runTool({"notes", "search", "invoice", "--file", f.path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // k4 is missing because its body lacks the word, and k6 because its body says only
        // "rates".
        QCOMPARE(run.out, line("Adams, Al", "", "k3", "A first") +
                              line("Adams, Al", "", "k2", "b second") +
                              line("Baker, Bea", "Baker & Co", "k5", "Q3\\tplan") +
                              line("Zeta, Zoe", "Acme", "k1", "Quote"));
        QVERIFY(run.err.isEmpty());
    }

    void optionsNarrowTheMatch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("letter case ignored")
            << QStringList{"INVOICE"} << QStringList{"k3", "k2", "k5", "k1"};
        // With --case only k1 matches, as it alone writes "Invoice" with a capital.
        QTest::newRow("--case") << QStringList{"Invoice", "--case"} << QStringList{"k1"};
        QTest::newRow("--whole-word")
            << QStringList{"invoice", "--whole-word"} << QStringList{"k2", "k5", "k1"};
        // Options may come before the text; k1 drops for its capital, k3 for "invoices".
        QTest::newRow("both") << QStringList{"--case", "--whole-word", "invoice"}
                              << QStringList{"k2", "k5"};
        QTest::newRow("escapes read as letters") << QStringList{"été"} << QStringList{"k6"};
        // café in k5 comes from the \'e9 escape, read through the 1252 code page the header names.
        QTest::newRow("code page escape")
            << QStringList{"café", "--whole-word"} << QStringList{"k5"};
        // "--" ends the options, so "- really", though it starts with a dash, is taken as the
        // text.
        QTest::newRow("text after --") << QStringList{"--", "- really"} << QStringList{"k4"};
        QTest::newRow("font table only") << QStringList{"Verdana"} << QStringList{};
        QTest::newRow("control word only") << QStringList{"fswiss"} << QStringList{};
        QTest::newRow("colour table only") << QStringList{"green0"} << QStringList{};
    }
    void optionsNarrowTheMatch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, keys);
        Fixture f;
        const ToolRun run = runTool(QStringList{"notes", "search", "--file", f.path} + arguments);
        // The search exits 1 when nothing matches and 0 otherwise, so the three header-only rows
        // expect 1.
        QCOMPARE(run.exitCode, keys.isEmpty() ? 1 : 0);
        QStringList found;
        for (const QString& row : run.out.split('\n', Qt::SkipEmptyParts))
            found << row.section('\t', 2, 2);
        QCOMPARE(found, keys);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    }

    void refusesWrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no text") << QStringList{};
        QTest::newRow("empty text") << QStringList{""};
        QTest::newRow("two texts") << QStringList{"one", "two"};
        QTest::newRow("unknown option") << QStringList{"invoice", "--cased"};
        QTest::newRow("--file without a value") << QStringList{"invoice", "--file"};
    }
    void refusesWrongUsage()
    {
        QFETCH(QStringList, arguments);
        Fixture f;
        const ToolRun run = runTool(QStringList{"notes", "search"} + arguments);
        // Every wrong usage exits 2 with the usage text on stderr and nothing on stdout.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("Usage: kestrova-tool notes search"));
    }

    // A search only reads: a missing file is not made, a damaged one is
    // not taken for one without matches.
    void failsOnAFileItCannotRead()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("none.isd");
        const ToolRun none = runTool({"notes", "search", "invoice", "--file", missing});
        QCOMPARE(none.exitCode, 1);
        QVERIFY(none.err.contains("there is no notes file"));
        QVERIFY(!QFileInfo::exists(missing));

        const QString damagedPath = dir.filePath("damaged.isd");
        {
            NotesFile notes;
            notes.open(damagedPath);
            // 300 notes of over 900 bytes each spread the file over many 4096-byte pages, so the
            // "more than four" check holds and the middle page lies within the data.
            for (int n = 0; n < 300; ++n)
                notes.write(QString("k%1").arg(n, 3, 10, QChar('0')),
                            {"c1", "", "Adams, Al", "t", note("invoice " + QByteArray(900, 'x'))},
                            false);
        }
        QFile file(damagedPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // For example a file of 80 pages gets page 40, at offset 163840, overwritten with 4096
        // copies of one byte, aligned to a page boundary.
        const qint64 pages = file.size() / 4096;
        QVERIFY(pages > 4);
        QVERIFY(file.seek(pages / 2 * 4096));
        file.write(QByteArray(4096, '\xA5'));
        file.close();
        const ToolRun damaged = runTool({"notes", "search", "invoice", "--file", damagedPath});
        // A damaged file exits 1 like a missing one, prints nothing on stdout and names the damage
        // on stderr.
        QCOMPARE(damaged.exitCode, 1);
        QVERIFY(damaged.out.isEmpty());
        QVERIFY2(damaged.err.contains("damaged"), qPrintable(damaged.err));
    }
};

KESTROVA_TEST_MAIN(NotesSearchCommandTest)
#include "NotesSearchCommandTest.moc"
