/*
 * Tests the note search in three forms: a scan straight over a note's RTF, a matcher over plain
 * text or RTF, and a search inside the QTextDocument a note is read into. Table rows fix what
 * counts as visible text, letter case and whole words, and the fixture test compares the matcher
 * with the reader on every RTF fixture and fuzz corpus file. NoteScan is run over a notes file
 * large enough to need several batches, checking order and progress. TextFinder's find, findNext,
 * replace and replaceAll are driven over small documents, including how formatting, undo and a
 * non-matching selection fare.
 */
#include "notes/NoteSearch.h"

#include "notes/NoteScan.h"
#include "notes/NotesFile.h"
#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QtTest>

class NoteSearchTest : public QObject
{
    Q_OBJECT
private slots:
    // What a note's RTF is found by: its visible text only, as read.
    void matchesTheVisibleText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("found");
        // A short note shared by several rows; "Invoice" starts with a capital, and "today" sits
        // right before the closing period.
        const QByteArray invoice = "{\\rtf1\\ansi Please pay the Invoice today.}";
        QTest::newRow("case ignored") << invoice << "invoice" << false << false << true;
        QTest::newRow("case checked") << invoice << "invoice" << true << false << false;
        QTest::newRow("case checked, same case") << invoice << "Invoice" << true << false << true;
        QTest::newRow("part of a word") << invoice << "voice" << false << false << true;
        QTest::newRow("whole word refuses a part") << invoice << "voice" << false << true << false;
        QTest::newRow("whole word at the text's end")
            << invoice << "today" << false << true << true;
        // In "ba a a" the first "a a" starts inside "ba" and fails the whole-word test; the search
        // must keep looking from inside that refused candidate to find the one at index 3, which
        // stands alone.
        QTest::newRow("whole word after an overlapping part")
            << QByteArray("{\\rtf1\\ansi ba a a}") << "a a" << false << true << true;
        // The bold group's braces are markup, so the visible text reads "pay the bill" as one run.
        QTest::newRow("across a bold run") << QByteArray("{\\rtf1\\ansi pay {\\b the} bill}")
                                           << "pay the bill" << false << true << true;
        // The font table, the starred generator group and the control words are not visible text;
        // only "plain words" is.
        const QByteArray header = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Verdana;}}"
                                  "{\\*\\generator Quillwriter;}\\f0\\fs20 plain words\\par}";
        QTest::newRow("font table") << header << "Verdana" << false << false << false;
        QTest::newRow("skipped destination") << header << "Quillwriter" << false << false << false;
        QTest::newRow("control word") << header << "fswiss" << false << false << false;
        QTest::newRow("text after the header") << header << "words" << false << true << true;
        QTest::newRow("\\uN") << QByteArray("{\\rtf1\\ansi\\uc1 caf\\u233?}") << "café" << false
                              << true << true;
        // The escaped letters here are capitals, so the match holds only because case is ignored
        // for them too.
        QTest::newRow("\\uN, case ignored")
            << QByteArray("{\\rtf1\\ansi\\uc1 \\u201?T\\u201?}") << "été" << false << false << true;
        // Each \'xx byte becomes a letter through the code page named by \ansicpg, so the same
        // kind of escape gives Latin letters under 1252 and Cyrillic ones under 1251.
        QTest::newRow("code page 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 na\\'efve}")
                                        << "naïve" << false << true << true;
        QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'ec\\'e8\\'f0}")
                                        << "мир" << false << true << true;
        // The accented letter counts as a word character, so "caf" followed by it is not a whole
        // word.
        QTest::newRow("accented letter is part of the word")
            << QByteArray("{\\rtf1\\ansi\\uc1 caf\\u233?}") << "caf" << false << true << false;
        // An empty needle matches nothing rather than everything.
        QTest::newRow("empty text finds nothing") << invoice << "" << false << false << false;
    }
    void matchesTheVisibleText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, found);
        // The scan over the RTF and the matcher over the RTF must both give the row's answer.
        QCOMPARE(NoteSearch::rtfContains(rtf, what, {matchCase, wholeWord}), found);
        QCOMPARE(NoteMatcher(what, {matchCase, wholeWord}).inRtf(rtf), found);
        // The note's document agrees with the scan of its RTF.
        QTextDocument doc;
        richtext::readRtf(rtf, &doc);
        // The document search starts at position 0 with the same options and returns a null cursor
        // when nothing is found.
        const QTextCursor match = NoteSearch::findIn(&doc, what, 0, {matchCase, wholeWord});
        QCOMPARE(!match.isNull(), found);
        if (found)
            QCOMPARE(match.selectedText().toLower(), what.toLower());
    }

    // The scan the text search runs over the notes file answers as the
    // reader's text does, on every RTF fixture and fuzz corpus file: for
    // words and pieces of words of the visible text in other letter cases,
    // and for every run of letters in the raw bytes (control words, font
    // names), which must match only when the reader shows them too.
    void scanAgreesWithTheReaderOnEveryFixture()
    {
        QStringList files;
        for (const QString& folder : {QString(KESTROVA_TEST_DATA "/richtext"),
                                      QString(KESTROVA_TEST_DATA "/../../fuzz/corpus/rtf")}) {
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        }
        // At least twenty files must be found, so a wrong folder path cannot let the test pass
        // over nothing.
        QVERIFY(files.size() >= 20);
        // Runs of three or more ASCII letters taken from the raw bytes catch control words and
        // font names, which must only match where the reader shows them.
        const QRegularExpression letters("[A-Za-z]{3,}");
        int compared = 0;
        int matched = 0;
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray rtf = file.readAll();
            const QString text = richtext::rtfToText(rtf);

            // Fixed needles tried on every file besides those drawn from its text, among them
            // letters outside ASCII, a tab, a newline, a two-word phrase and a single capital.
            QStringList needles{"é", "ß", "\t", "\n", "\xF0\x9F\x98\x80", "a b", "K"};
            const QStringList words = text.split(QRegularExpression("\\W+"), Qt::SkipEmptyParts);
            // From the first 60 words come the word, its upper case, its inside without the first
            // and last letters (empty for words of one or two letters), and the word joined to the
            // next one by a blank.
            for (int i = 0; i < words.size() && i < 60; ++i) {
                const QString& word = words.at(i);
                needles << word << word.toUpper() << word.mid(1, word.size() - 2);
                if (i + 1 < words.size())
                    needles << word + ' ' + words.at(i + 1);
            }
            // Only the first 64 KiB, read as Latin-1 so that each byte is one character, and at
            // most 200 runs per file keep the number of needles bounded.
            auto runs = letters.globalMatch(QString::fromLatin1(rtf.left(64 * 1024)));
            for (int i = 0; runs.hasNext() && i < 200; ++i)
                needles << runs.next().captured();
            // Duplicates are dropped so that no needle is compared twice under the same options.
            needles.removeDuplicates();

            for (const QString& what : qAsConst(needles)) {
                // All four combinations of matching case and whole word.
                for (const SearchOptions options :
                     {SearchOptions{false, false}, SearchOptions{true, false},
                      SearchOptions{false, true}, SearchOptions{true, true}}) {
                    // The reader's answer is the plain-text search over the text the RTF reader
                    // produced.
                    const bool reader = NoteSearch::indexIn(text, what, 0, options) >= 0;
                    const NoteMatcher matcher(what, options);
                    QVERIFY2(matcher.inText(text) == reader,
                             qPrintable(QString("%1: \"%2\" case %3 word %4")
                                            .arg(path, what)
                                            .arg(options.matchCase)
                                            .arg(options.wholeWord)));
                    ++compared;
                    matched += reader ? 1 : 0;
                }
            }
            // The whole way from the bytes, for a few of them.
            for (int i = 0; i < needles.size(); i += 17)
                QCOMPARE(NoteMatcher(needles.at(i), {}).inRtf(rtf),
                         NoteSearch::rtfContains(rtf, needles.at(i), {}));
        }
        // Both answers were given many times.
        QVERIFY(matched > 1000);
        // Over a thousand matches and over a thousand misses show that the comparison was not
        // one-sided.
        QVERIFY(compared - matched > 1000);
    }

    // Over a file with more notes than one batch holds: every match and no
    // other, in the file's order, and progress up to the last note.
    void scanFindsEveryMatchInTheFilesOrder()
    {
        QTemporaryDir dir;
        NotesFile file;
        QCOMPARE(file.open(dir.filePath("notes.isd")), records::Ok);
        // The font table names "Needle Sans", which is not visible text and so must never count as
        // a match.
        const QByteArray fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Needle Sans;}}\\f0 ";
        const QByteArray bodies[] = {"a needle here",
                                     "a pin here",
                                     "nee{\\b dle}",
                                     "\\'6e\\'65edle",
                                     "{\\*\\comment needle} hay",
                                     "NEEDLES"};
        constexpr int count = 1700;
        for (int n = 0; n < count; ++n) {
            // Keys in another order than they are written, and sizes that
            // vary, so batches end in different places.
            const QString key = QString("%1").arg((n * 7919) % count, 5, 10, QChar('0'));
            // Bodies cycle every six notes, and n % 900 filler bytes vary the record size.
            const QByteArray rtf =
                fonts + bodies[n % std::size(bodies)] + ' ' + QByteArray(n % 900, 'x') + "\\par}";
            QCOMPARE(file.write(
                         key,
                         {QString("c%1").arg(n % 13), "", "Name", "t", NoteRecord::contentsOf(rtf)},
                         false),
                     records::Ok);
        }
        QStringList expected;
        // The expected list reads every note in the file's own order and applies the RTF scan to
        // it; returning true keeps the walk going.
        file.forEach([&](const NotesFile::Note& note) {
            if (NoteSearch::rtfContains(note.record.rtf(), "needle", {}))
                expected << note.key;
            return true;
        });
        // Four of every six bodies match (the pin and the skipped comment group do not); 1700
        // notes are 283 full cycles plus notes 1698 and 1699, whose bodies are the matching first
        // and the non-matching second, so 283 * 4 + 1 = 1133.
        QCOMPARE(expected.size(), count / 6 * 4 + 1);

        QList<int> progress;
        QStringList found;
        // The callback receives a running count of scanned notes, which must end at the number of
        // notes without ever going back.
        for (const NotesFile::Note& note :
             NoteScan::matching(file, NoteMatcher("needle", {}), [&](int n) { progress << n; }))
            found << note.key;
        QCOMPARE(found, expected);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), count);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        // An empty needle yields no notes at all.
        QVERIFY(NoteScan::matching(file, NoteMatcher("", {})).empty());
    }

    void findNextWalksOnAndStopsQuietly()
    {
        QTextDocument doc;
        richtext::readRtf("{\\rtf1\\ansi one cat\\par two cat\\par three dog}", &doc);
        TextFinder finder(&doc);
        const int first = finder.find("cat", {});
        // "one " is four characters, so the first "cat" starts at 4.
        QCOMPARE(first, 4);
        QCOMPARE(finder.cursor().selectedText(), QString("cat"));
        const int second = finder.findNext("cat");
        QCOMPARE(doc.toPlainText().mid(second, 3), QString("cat"));
        QVERIFY(second > first);
        // After the last match findNext answers -1; the checks below fix where that leaves the
        // cursor.
        QCOMPARE(finder.findNext("cat"), -1);
        // Nothing selected at the end; the point stays just past the match.
        QVERIFY(!finder.cursor().hasSelection());
        QCOMPARE(finder.cursor().position(), second + 3);
    }

    void replaceKeepsTheFormatAround()
    {
        QTextDocument doc;
        richtext::readRtf("{\\rtf1\\ansi plain {\\b bold} {\\i end}}", &doc);
        TextFinder finder(&doc);
        QVERIFY(finder.find("bold", {}) >= 0);
        // The match is replaced, and -1 is the no-further-match answer, since "bold" occurs only
        // once.
        QCOMPARE(finder.replace("bold", "strong"), -1);
        QCOMPARE(doc.toPlainText(), QString("plain strong end"));

        // A cursor's char format is that of the character before its position, hence position + 1
        // to read the character at position.
        const auto formatAt = [&doc](int position) {
            QTextCursor at(&doc);
            at.setPosition(position + 1);
            return at.charFormat();
        };
        // In "plain strong end" the replacement fills positions 6 to 11, all bold like the word it
        // replaced; the space at 5 and the one at 12 stay plain, and "end" starts at 13 in
        // italics.
        for (int i = 6; i < 12; ++i)
            QVERIFY2(formatAt(i).fontWeight() == QFont::Bold, qPrintable(QString::number(i)));
        QVERIFY(formatAt(5).fontWeight() != QFont::Bold);
        QVERIFY(formatAt(12).fontWeight() != QFont::Bold);
        QVERIFY(formatAt(13).fontItalic());
        // And the RTF written from it says so.
        QVERIFY(richtext::writeRtf(&doc).contains("strong"));
    }

    void replaceAllEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("count");
        // The first two rows have replacements that contain the needle, so replacing must carry on
        // after the inserted text rather than match inside it again; the count stays at the
        // original matches.
        QTest::newRow("replacement holds the text") << "a cat and a cat"
                                                    << "cat"
                                                    << "cats" << false << "a cats and a cats" << 2;
        QTest::newRow("replacement repeats the text") << "cat"
                                                      << "cat"
                                                      << "catcat" << false << "catcat" << 1;
        QTest::newRow("case ignored") << "Cat cat"
                                      << "cat"
                                      << "dog" << false << "dog dog" << 2;
        QTest::newRow("case checked") << "Cat cat"
                                      << "cat"
                                      << "dog" << true << "Cat dog" << 1;
        // Replacing with nothing removes each of the three x's and leaves only the dashes.
        QTest::newRow("to nothing") << "x-x-x"
                                    << "x"
                                    << "" << false << "--" << 3;
    }
    void replaceAllEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(QString, result);
        QFETCH(int, count);
        QTextDocument doc(text);
        TextFinder finder(&doc);
        // The first find sets up the search, including its case option, which replaceAll then
        // works through.
        QVERIFY(finder.find(what, {matchCase, false}) >= 0);
        QCOMPARE(finder.replaceAll(what, with), count);
        QCOMPARE(doc.toPlainText(), result);
        // One undo takes the whole run back.
        doc.undo();
        QCOMPARE(doc.toPlainText(), text);
    }

    void replaceAllLeavesASelectionThatIsNoMatch()
    {
        QTextDocument doc(QStringLiteral("keep this, cat"));
        TextFinder finder(&doc);
        QTextCursor selected(&doc);
        selected.setPosition(0);
        selected.setPosition(9, QTextCursor::KeepAnchor);
        // The selection covers "keep this", which is no "cat"; replaceAll still replaces the one
        // match further on instead of treating the selection as a match.
        finder.setCursor(selected);
        QCOMPARE(finder.replaceAll("cat", "dog"), 1);
        QCOMPARE(doc.toPlainText(), QString("keep this, dog"));
    }
};

KESTROVA_TEST_MAIN(NoteSearchTest)
#include "NoteSearchTest.moc"
