/*
 * Tests spell checking of notes from the main window's menu item and tool button and from the
 * full-screen editor, with a scripted person answering the checker. A correction counts as an edit
 * that the next save stores; the button saves typed text before checking, while the menu item does
 * not; nothing is asked when there is no text; and the editor asks a question of its own.
 */
#include "notes/NoteSpelling.h"

#include "core/ImageButton.h"
#include "core/ScriptedDialogs.h"
#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "editor/SpellCheck.h"
#include "editor/SpellingPerson.h"
#include "notes/NotesFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QTextCursor>
#include <QTextEdit>

class NoteSpellingTest : public QObject
{
    Q_OBJECT
private slots:
    // A correction is an edit of the note: the next save writes it. The
    // person's own dictionary choice is used (none is set here).
    void correctionIsSaved()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Baker, Bob", "k1", "Call", "Plese call back.");
        f.write("Baker, Bob", "k2", "Other", "other");
        f.show("Baker, Bob");
        f.pick("Call");
        QVERIFY(!f.notes().changed());
        // Yes to the checker's question starts the check.
        dialogs->expectMessageBox("Yes");
        // The scripted person replaces "Plese" with "Please" and records any other word it is
        // asked about.
        SpellingPerson person({SpellingAnswer{"Plese", "Please"}});

        f.menu("mEditorSpell");

        // No word but the scripted one was put to the person.
        QCOMPARE(person.unexpected, QStringList());
        QCOMPARE(f.recordText()->toPlainText(), QString("Please call back."));
        QVERIFY(f.notes().changed());
        // Switching to the other note saves the pending correction.
        f.pick("Other");
        QCOMPARE(f.storedText("k1"), QString("Please call back."));
    }

    // The button keeps what was typed before it checks; the menu item checks
    // the text as it stands without saving it.
    void buttonSavesFirst_data()
    {
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("stored");
        QTest::newRow("button") << true << "typed Plese";
        QTest::newRow("menu") << false << "typed";
    }
    void buttonSavesFirst()
    {
        QFETCH(bool, button);
        QFETCH(QString, stored);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Baker, Bob", "k1", "Call", "typed");
        f.show("Baker, Bob");
        QTextCursor end = f.recordText()->textCursor();
        end.movePosition(QTextCursor::End);
        f.recordText()->setTextCursor(end);
        QTest::keyClicks(f.recordText(), " Plese");
        // No declines the check itself, so only the saving before it differs between rows.
        dialogs->expectMessageBox("No");

        if (button)
            f.form().dispatchToolButton(Tool::SpellCheck);
        else
            f.menu("mEditorSpell");

        // The button stored " Plese" along with the note; the menu item left the stored note as it
        // was.
        QCOMPARE(f.storedText("k1"), stored);
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        QCOMPARE(dialogs->messageBoxes().first().message, SpellCheck::noteQuestion());
    }

    // Nothing to check asks nothing: no note, or a note without text.
    void nothingToCheckAsksNothing_data()
    {
        QTest::addColumn<bool>("withNote");
        QTest::addColumn<bool>("button");
        QTest::newRow("no note, menu") << false << false;
        QTest::newRow("no note, button") << false << true;
        QTest::newRow("empty note, menu") << true << false;
        QTest::newRow("empty note, button") << true << true;
    }
    void nothingToCheckAsksNothing()
    {
        QFETCH(bool, withNote);
        QFETCH(bool, button);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        if (withNote)
            f.write("Baker, Bob", "k1", "Empty", "");
        f.show("Baker, Bob");
        // An empty note still counts as a selected note, so the empty-note rows test the text
        // rather than the selection.
        QCOMPARE(f.notes().noteSelected(), withNote);

        if (button)
            f.form().dispatchToolButton(Tool::SpellCheck);
        else
            f.menu("mEditorSpell");

        QVERIFY(dialogs->messageBoxes().isEmpty());
    }

    // The full-screen editor checks its own text, with its own question,
    // and only when it holds text.
    void editorChecksItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("questions");
        QTest::newRow("text") << "Plese call" << 1;
        QTest::newRow("emptied") << "" << 0;
    }
    void editorChecksItsText()
    {
        QFETCH(QString, text);
        QFETCH(int, questions);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Baker, Bob", "k1", "Call", "Plese call");
        f.show("Baker, Bob");
        // A scripted answer is queued only for the row in which a question is expected.
        if (questions)
            dialogs->expectMessageBox("No");
        // The editor runs its whole session inside this callback, replacing its text with the
        // row's before pressing its own spell-check button.
        f.program->notes().showEditor = [&](const EditorHost& host, const QByteArray& rtf,
                                            QWidget* parent) {
            Editor editor(host, rtf, parent);
            editor.show();
            editor.text()->setPlainText(text);
            QTest::mouseClick(editor.button(Tool::SpellCheck), Qt::LeftButton);
            editor.close();
        };

        // Expanding the note opens the editor, which runs the callback above.
        f.menu("mNotesExpand");

        QCOMPARE(dialogs->messageBoxes().size(), questions);
        if (questions)
            QCOMPARE(dialogs->messageBoxes().first().message, SpellCheck::editorQuestion());
    }
};

KESTROVA_TEST_MAIN(NoteSpellingTest)
#include "NoteSpellingTest.moc"
