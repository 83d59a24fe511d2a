/*
 * Runs SpellCheck over a shown QTextEdit while a SpellingPerson answers the spelling dialog from a
 * script and ScriptedDialogs answers the message boxes, then checks the outcome run returns, the
 * text and its formatting. init sets the language and creates a fresh edit before each test, and
 * cleanup destroys it, so no test sees another's text. The person polls for the dialog every 10
 * ms, so it is created before run is called. Its asked list shows which words came up, and its
 * unexpected list shows where the script and the dialog disagreed.
 */
#include "editor/SpellCheck.h"

#include "core/ScriptedDialogs.h"
#include "editor/SpellingPerson.h"
#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// "Plese call Mondy about the offer." with Mondy in bold.
void fillWithBoldWord(QTextEdit& edit)
{
    // The plain part goes in first, then the bold word at the end with an explicit bold format.
    // The rest gets an empty format so it does not carry on in bold.
    edit.setPlainText(QStringLiteral("Plese call "));
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Mondy"), bold);
    cursor.insertText(QStringLiteral(" about the offer."), QTextCharFormat());
}

// A cursor reports the format of the character before it, so it is placed one past position to
// read the character at position itself.
bool boldAt(const QTextEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() == QFont::Bold;
}

// Sets a real selection on the widget, which run then takes as the range to check.
void select(QTextEdit& edit, int from, int to)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

} // namespace

class SpellCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts with the same language, because missingDictionary switches to one
        // without a dictionary.
        SpellCheck::setLanguage(QStringLiteral("en_US"));
        m_edit = std::make_unique<QTextEdit>();
        m_edit->show();
    }
    void cleanup() { m_edit.reset(); }

    // The person corrects a word inside bold text: the word stays bold, the
    // text around it keeps its own format, and the skipped word stays.
    void correctionKeepsFormat()
    {
        ScriptedDialogs::Install dialogs;
        dialogs->expectMessageBox(QStringLiteral("Yes"));
        fillWithBoldWord(*m_edit);
        // The revision before the run lets the test prove the correction went through the
        // document's own editing.
        const int changesBefore = m_edit->document()->revision();
        // Script: skip "Plese", then replace "Mondy" with "Monday". Any other word asked would be
        // recorded in unexpected.
        SpellingPerson person({{QStringLiteral("Plese"), SkipWord},
                               {QStringLiteral("Mondy"), QStringLiteral("Monday")}});

        SpellCheck check(m_edit.get());
        QCOMPARE(check.run(), SpellCheck::Outcome::Finished);

        QCOMPARE(person.unexpected, QStringList());
        QCOMPARE(person.asked, (QStringList{"Plese", "Mondy"}));
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("Plese call Monday about the offer."));
        // "Plese call " is 11 characters, so "Monday" covers positions 11 to 16. Those must be
        // bold, and positions 10 and 17 must not be.
        const int monday = int(QStringLiteral("Plese call ").size());
        for (int i = 0; i < 6; ++i)
            QVERIFY2(boldAt(*m_edit, monday + i), qPrintable(QString::number(i)));
        QVERIFY(!boldAt(*m_edit, monday - 1));
        QVERIFY(!boldAt(*m_edit, monday + 6));
        QVERIFY(m_edit->document()->revision() > changesBefore);

        // With no selection exactly one box is shown: a Yes/No question about the whole note, with
        // no Cancel or OK.
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        const MessageBoxRequest& asked = dialogs->messageBoxes().first();
        QCOMPARE(asked.picture, QStringLiteral("Word"));
        QCOMPARE(asked.heading, QStringLiteral("Spell Checking Using Microsoft Word"));
        QCOMPARE(asked.message,
                 QStringLiteral("You are about to Spellcheck the entire note ... Are You Sure?"));
        QVERIFY(asked.yes && asked.no && !asked.cancel && !asked.ok);
    }

    // Anything but Yes to the question checks nothing and touches neither
    // the note nor the clipboard.
    void declinedChangesNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("No") << QStringLiteral("No");
        QTest::newRow("Esc") << ScriptedDialogs::PressEscape;
        QTest::newRow("closed") << ScriptedDialogs::CloseWindow;
    }
    void declinedChangesNothing()
    {
        QFETCH(QString, answer);
        ScriptedDialogs::Install dialogs;
        dialogs->expectMessageBox(answer);
        fillWithBoldWord(*m_edit);
        // Byte-for-byte RTF comparison, so even a formatting change left by a declined run would
        // fail the test.
        const QByteArray before = richtext::writeRtf(m_edit->document());
        // A known clipboard text shows the declined run copied nothing.
        QApplication::clipboard()->setText(QStringLiteral("kept on the clipboard"));
        SpellingPerson person({});

        SpellCheck check(m_edit.get());
        // The editor's own question wording replaces the default one, as the final comparison of
        // the message shows.
        check.setWholeTextQuestion(SpellCheck::editorQuestion());
        QCOMPARE(check.run(), SpellCheck::Outcome::Declined);

        QCOMPARE(person.asked, QStringList());
        QCOMPARE(richtext::writeRtf(m_edit->document()), before);
        QVERIFY(!m_edit->textCursor().hasSelection());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept on the clipboard"));
        QCOMPARE(dialogs->messageBoxes().first().message,
                 QStringLiteral("You are about to Spellcheck the entire ... Are You Sure?"));
    }

    // A selection is checked without a question, and only words inside it
    // are asked about and replaced; the italic text after it stays italic.
    void onlyTheSelection()
    {
        ScriptedDialogs::Install dialogs;
        m_edit->setPlainText(QStringLiteral("Teh first line.\nTeh secnd line.\n"));
        QTextCursor cursor(m_edit->document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        cursor.insertText(QStringLiteral("Teh last line."), italic);
        const QTextBlock second = m_edit->document()->findBlockByNumber(1);
        // A block's length includes its paragraph separator, hence the minus one: the selection
        // covers the second line's text only.
        select(*m_edit, second.position(), second.position() + second.length() - 1);
        // "Teh" occurs three times but is answered once; a second "Teh" asked about would be
        // recorded in unexpected.
        SpellingPerson person({{QStringLiteral("Teh"), QStringLiteral("The")},
                               {QStringLiteral("secnd"), QStringLiteral("second")}});

        SpellCheck check(m_edit.get());
        QCOMPARE(check.run(), SpellCheck::Outcome::Finished);

        QCOMPARE(person.unexpected, QStringList());
        QCOMPARE(person.asked, (QStringList{"Teh", "secnd"}));
        QCOMPARE(m_edit->toPlainText(),
                 QStringLiteral("Teh first line.\nThe second line.\nTeh last line."));
        const QTextBlock last = m_edit->document()->findBlockByNumber(2);
        QTextCursor inLast(last);
        // One step right puts the cursor after the last line's first character, so charFormat
        // reads that character.
        inLast.movePosition(QTextCursor::Right);
        QVERIFY(inLast.charFormat().fontItalic());
        // A selection is checked without any question being asked.
        QVERIFY(dialogs->messageBoxes().isEmpty());
    }

    // Cancelling keeps the corrections made before it, and nothing after.
    void cancelKeepsEarlierCorrections()
    {
        ScriptedDialogs::Install dialogs;
        m_edit->setPlainText(QStringLiteral("Frist and secnd and thrid."));
        m_edit->selectAll();
        // "Frist" is replaced, and the answer to "secnd" cancels; "thrid" is never reached, so it
        // needs no answer.
        SpellingPerson person({{QStringLiteral("Frist"), QStringLiteral("First")},
                               {QStringLiteral("secnd"), CancelCheck}});

        SpellCheck check(m_edit.get());
        QCOMPARE(check.run(), SpellCheck::Outcome::Cancelled);

        QCOMPARE(person.unexpected, QStringList());
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("First and secnd and thrid."));
    }

    // Without a dictionary the person is told which one is missing, and the
    // note stays as it was.
    void missingDictionary_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("whole note") << false;
        QTest::newRow("selection") << true;
    }
    void missingDictionary()
    {
        QFETCH(bool, selected);
        ScriptedDialogs::Install dialogs;
        SpellCheck::setLanguage(QStringLiteral("xx_NOWHERE"));
        // The whole-note run still asks its question first, hence the extra Yes; a selection goes
        // straight to the OK notice.
        if (!selected)
            dialogs->expectMessageBox(QStringLiteral("Yes"));
        dialogs->expectMessageBox(QStringLiteral("OK"));
        fillWithBoldWord(*m_edit);
        if (selected)
            select(*m_edit, 0, 5);
        const QByteArray before = richtext::writeRtf(m_edit->document());
        SpellingPerson person({});

        SpellCheck check(m_edit.get());
        QCOMPARE(check.run(), SpellCheck::Outcome::NoDictionary);

        QCOMPARE(person.asked, QStringList());
        QCOMPARE(richtext::writeRtf(m_edit->document()), before);
        // The notice is the last box shown. It must offer OK only and name both the missing
        // language and hunspell.
        const MessageBoxRequest& told = dialogs->messageBoxes().last();
        QVERIFY(told.ok && !told.yes && !told.no);
        QVERIFY2(told.message.contains(QStringLiteral("xx_NOWHERE")), qPrintable(told.message));
        QVERIFY2(told.message.contains(QStringLiteral("hunspell")), qPrintable(told.message));
    }

private:
    // Recreated in init and destroyed in cleanup, so each test gets a fresh, shown editor.
    std::unique_ptr<QTextEdit> m_edit;
};

KESTROVA_TEST_MAIN(SpellCheckTest)
#include "SpellCheckTest.moc"
