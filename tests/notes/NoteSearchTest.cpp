#include "notes/NoteSearch.h"

#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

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
        const QByteArray invoice = "{\\rtf1\\ansi Please pay the Invoice today.}";
        QTest::newRow("case ignored") << invoice << "invoice" << false << false << true;
        QTest::newRow("case checked") << invoice << "invoice" << true << false << false;
        QTest::newRow("case checked, same case") << invoice << "Invoice" << true << false << true;
        QTest::newRow("part of a word") << invoice << "voice" << false << false << true;
        QTest::newRow("whole word refuses a part") << invoice << "voice" << false << true << false;
        QTest::newRow("whole word at the text's end")
            << invoice << "today" << false << true << true;
        QTest::newRow("across a bold run") << QByteArray("{\\rtf1\\ansi pay {\\b the} bill}")
                                           << "pay the bill" << false << true << true;
        const QByteArray header = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Verdana;}}"
                                  "{\\*\\generator Quillwriter;}\\f0\\fs20 plain words\\par}";
        QTest::newRow("font table") << header << "Verdana" << false << false << false;
        QTest::newRow("skipped destination") << header << "Quillwriter" << false << false << false;
        QTest::newRow("control word") << header << "fswiss" << false << false << false;
        QTest::newRow("text after the header") << header << "words" << false << true << true;
        QTest::newRow("\\uN") << QByteArray("{\\rtf1\\ansi\\uc1 caf\\u233?}") << "café" << false
                              << true << true;
        QTest::newRow("\\uN, case ignored")
            << QByteArray("{\\rtf1\\ansi\\uc1 \\u201?T\\u201?}") << "été" << false << false << true;
        QTest::newRow("code page 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 na\\'efve}")
                                        << "naïve" << false << true << true;
        QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'ec\\'e8\\'f0}")
                                        << "мир" << false << true << true;
        QTest::newRow("accented letter is part of the word")
            << QByteArray("{\\rtf1\\ansi\\uc1 caf\\u233?}") << "caf" << false << true << false;
        QTest::newRow("empty text finds nothing") << invoice << "" << false << false << false;
    }
    void matchesTheVisibleText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, found);
        QCOMPARE(NoteSearch::rtfContains(rtf, what, {matchCase, wholeWord}), found);
        // The note's document agrees with the scan of its RTF.
        QTextDocument doc;
        richtext::readRtf(rtf, &doc);
        const QTextCursor match = NoteSearch::findIn(&doc, what, 0, {matchCase, wholeWord});
        QCOMPARE(!match.isNull(), found);
        if (found)
            QCOMPARE(match.selectedText().toLower(), what.toLower());
    }

    void findNextWalksOnAndStopsQuietly()
    {
        QTextDocument doc;
        richtext::readRtf("{\\rtf1\\ansi one cat\\par two cat\\par three dog}", &doc);
        TextFinder finder(&doc);
        const int first = finder.find("cat", {});
        QCOMPARE(first, 4);
        QCOMPARE(finder.cursor().selectedText(), QString("cat"));
        const int second = finder.findNext("cat");
        QCOMPARE(doc.toPlainText().mid(second, 3), QString("cat"));
        QVERIFY(second > first);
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
        QCOMPARE(finder.replace("bold", "strong"), -1);
        QCOMPARE(doc.toPlainText(), QString("plain strong end"));

        const auto formatAt = [&doc](int position) {
            QTextCursor at(&doc);
            at.setPosition(position + 1);
            return at.charFormat();
        };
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
        finder.setCursor(selected);
        QCOMPARE(finder.replaceAll("cat", "dog"), 1);
        QCOMPARE(doc.toPlainText(), QString("keep this, dog"));
    }
};

KESTROVA_TEST_MAIN(NoteSearchTest)
#include "NoteSearchTest.moc"
