/*
 * Drives the notes pane through its user interface to check how notes are listed, saved, cleared,
 * moved, renamed and deleted. Each test builds a NotesFixture, installs scripted dialogs whose
 * queued answers stand in for the message boxes, starts the program, writes notes into the notes
 * file and shows a contact. It then acts through keys, clicks, menu names or tool buttons. Finally
 * it compares the pane, the questions asked and what the file holds. Tests that pin the clock rely
 * on cleanup() to reset it.
 */
#include "notes/NotesPane.h"

#include "core/Clock.h"
#include "core/ScriptedDialogs.h"
#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "frame/IFPanel.h"
#include "notes/NoteCommands.h"
#include "notes/NotesFixture.h"
#include "notes/NotesSubsystem.h"
#include "platform/richtext/RichText.h"
#include "prefs/LMPrefs.h"
#include "support/TestMain.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

class NotesPaneTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after every test function and every data row, so a clock pinned with
    // Clock::setNow never carries into the next one.
    void cleanup() { Clock::reset(); }

    void listsTheSelectedContactsNotes()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "beta", "second");
        f.write("Able, Ann", "k2", "Alpha", "first");
        f.write("Able, Ann", "k3", "gamma~~LF~~/tmp/x.txt|/tmp/y.pdf", "third");
        f.show("Able, Ann");

        // The list is ordered by title, not by key or write order, and shows only the part of a
        // title before ~~LF~~.
        QCOMPARE(f.titles(), QStringList({"Alpha", "beta", "gamma"}));
        // After showing, the first listed entry is current and its text is loaded into the box.
        QCOMPARE(f.entryList()->currentItem()->text(), QString("Alpha"));
        QCOMPARE(f.recordText()->toPlainText(), QString("first"));
        QVERIFY(f.notes().linkedFiles().isEmpty());
        // The part of the title after ~~LF~~, paths joined by |, comes out through linkedFiles(),
        // and only while that note is current.
        f.pick("gamma");
        QCOMPARE(f.recordText()->toPlainText(), QString("third"));
        QCOMPARE(f.notes().linkedFiles(), QString("/tmp/x.txt|/tmp/y.pdf"));
        QCOMPARE(f.notes().currentKey(), QString("k3"));

        // A contact without notes: nothing listed, the text emptied.
        f.select("Baker, Bob");
        // Switching to a contact with no notes empties both the list and the text, and asks
        // nothing.
        QCOMPARE(f.entryList()->count(), 0);
        QVERIFY(f.recordText()->document()->isEmpty());
        QVERIFY(!f.notes().noteSelected());
        QVERIFY(dialogs->messageBoxes().isEmpty());
    }

    void clearingAsksFirst_data()
    {
        // answer is what the scripted question replies; stored is the text k1 holds afterwards.
        // Only Yes stores the emptied note, while No, Escape and the close box leave the file
        // untouched.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes stores the empty note") << "Yes"
                                                   << "";
        QTest::newRow("no keeps the old text") << "No"
                                               << "first";
        QTest::newRow("Esc keeps it") << ScriptedDialogs::PressEscape << "first";
        QTest::newRow("the close box keeps it") << ScriptedDialogs::CloseWindow << "first";
    }
    void clearingAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "first");
        f.write("Able, Ann", "k2", "Beta", "second");
        f.show("Able, Ann");

        f.recordText()->setFocus();
        f.recordText()->selectAll();
        // Deleting all the text marks the note changed, and leaving it then asks before an empty
        // note is stored.
        QTest::keyClick(f.recordText(), Qt::Key_Delete);
        QVERIFY(f.notes().changed());
        dialogs->expectMessageBox(answer);
        f.pick("Beta");
        // One question is asked whatever the answer, and either way the pane moves on to Beta and
        // clears its changed flag.
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        QCOMPARE(dialogs->messageBoxes().first().message,
                 QString("You are about to CLEAR this note ... Are You Sure?"));
        QCOMPARE(dialogs->messageBoxes().first().heading, QString("Saving Note Contents "));
        QCOMPARE(f.recordText()->toPlainText(), QString("second"));
        QVERIFY(!f.notes().changed());
        QCOMPARE(f.storedText("k1"), stored);
    }

    // Switching the notes file in the preferences while a note has unsaved
    // typing: the typing lands in the file it was typed for.
    void notesFileSwitchKeepsAPendingEdit()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "first");
        f.show("Able, Ann");
        // The path the note was read from, reopened at the end to see where the typing went.
        const QString oldPath = f.notes().file().path();
        f.recordText()->setFocus();
        f.recordText()->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.recordText(), " and more");

        QTemporaryDir elsewhere;
        const QString chosen = elsewhere.filePath("Team Notes.isd");
        // The scripted open-file answer is a path in a temporary folder, which the preferences
        // button cmdDBLocSV takes as the new notes file.
        dialogs->expectOpenFileName(chosen);
        LMPrefs dialog(&f.program->session(), &f.form());
        // Wired before showing so the button's choice reaches the program; the path check after
        // the click confirms the switch happened.
        f.program->wirePreferences(dialog);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdDBLocSV"), Qt::LeftButton);
        QCOMPARE(f.notes().file().path(), chosen);
        QVERIFY(dialogs->unexpected().isEmpty());

        // A separate NotesFile on the old path shows that the pending typing was saved there
        // before the switch, not into the new file.
        NotesFile old;
        QCOMPARE(old.open(oldPath), records::Ok);
        const auto note = old.read("k1");
        QVERIFY(note);
        QTextDocument doc;
        richtext::readRtf(note->contents.toUtf8(), &doc);
        QCOMPARE(doc.toPlainText(), QString("first and more"));
    }

    void newNoteIsSavedWithoutQuestion()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Old", "old text");
        f.show("Able, Ann");
        // Pinned because a new note's key is made from the current time, as the key compared below
        // shows.
        Clock::setNow(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15)));

        f.menu("mNotesNew");
        f.typeTitle("Call notes");
        QCOMPARE(f.entryList()->currentItem()->text(), QString("Call notes"));
        // isFresh marks the new note as not yet saved.
        QVERIFY(f.notes().isFresh());
        const QString key = f.notes().currentKey();
        QCOMPARE(key, QString("12/1/2026 9:30:15 AM"));
        f.pick("Old");
        // Leaving a fresh note stores it without the clearing question even though its text is
        // empty.
        QVERIFY(dialogs->messageBoxes().isEmpty());
        const auto note = f.notes().file().read(key);
        QVERIFY(note);
        QCOMPARE(note->titleField, QString("Call notes"));
        // The stored record carries the typed title and the selected contact's fileAs.
        QCOMPARE(note->fileAs, QString("Able, Ann"));

        // A second note within the same second gets a key of its own.
        f.menu("mNotesNew");
        f.typeTitle("Again");
        // The clock has not moved, so the same time would give the same key; the pane must make
        // the second key differ.
        QVERIFY(f.notes().currentKey() != key);
        f.show("Able, Ann");
        // Reading the file again lists all three notes, so neither new note overwrote another.
        QCOMPARE(f.titles(), QStringList({"Again", "Call notes", "Old"}));
    }

    // A new note left unsaved (re-read by button 40, then perhaps cut away
    // or left by changing contact) must not spare an older note the
    // clearing question.
    void freshFlagStaysWithItsNote_data()
    {
        QTest::addColumn<QString>("leave");
        // Empty leave keeps the new note current, cut removes it through Cut for movement answered
        // Yes, and contact switches to Bob and back.
        QTest::newRow("re-read") << "";
        QTest::newRow("cut for movement") << "cut";
        QTest::newRow("contact change") << "contact";
    }
    void freshFlagStaysWithItsNote()
    {
        QFETCH(QString, leave);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Old", "old text");
        f.write("Able, Ann", "k2", "Other", "other text");
        f.show("Able, Ann");
        f.menu("mNotesNew");
        f.typeTitle("New");
        QVERIFY(f.notes().isFresh());
        // Button 40 leaves the new note unsaved, so no save clears the flag.
        f.form().dispatchToolButton(Tool::CancelChanges);
        QVERIFY(f.notes().isFresh()); // still the new note, still empty
        if (leave == "cut") {
            dialogs->expectMessageBox("Yes");
            f.menu("mNotesCutMove");
        } else if (leave == "contact") {
            f.select("Baker, Bob");
            f.select("Able, Ann");
        }
        // Counted here because the cut path has already asked one question; exactly one more is
        // expected below.
        const int asked = dialogs->messageBoxes().size();
        f.pick("Old");
        // Picking an older note must drop the fresh flag; otherwise emptying Old would be saved
        // without the question.
        QVERIFY(!f.notes().isFresh());
        f.recordText()->setFocus();
        f.recordText()->selectAll();
        QTest::keyClick(f.recordText(), Qt::Key_Delete);
        dialogs->expectMessageBox("No");
        f.pick("Other");
        QCOMPARE(dialogs->messageBoxes().size(), asked + 1);
        QCOMPARE(dialogs->messageBoxes().last().message,
                 QString("You are about to CLEAR this note ... Are You Sure?"));
        // The answer No keeps the old text in the file, which shows the question really guarded
        // the save.
        QCOMPARE(f.storedText("k1"), QString("old text"));
    }

    // Clicking into a note and leaving it writes it again, under its key,
    // with the selected contact's values; the text stays as it was.
    void clickInAndLeaveRewrites()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        const QString ann = f.keyOf("Able, Ann");
        // Company and fileAs differ from the contact's own values, so the rewrite on leaving shows
        // up in the record.
        QCOMPARE(f.notes().file().write("k1", {ann, "Old Co", "Old Name", "Alpha", f.rtf("one")}),
                 records::Ok);
        f.write("Able, Ann", "k2", "Beta", "two");
        f.show("Able, Ann");
        f.recordText()->setFocus();
        // While the note has the focus, Tab types into it: no other control
        // is a tab stop until the focus leaves.
        QVERIFY(!(f.contList()->focusPolicy() & Qt::TabFocus));
        QTest::keyClick(f.recordText(), Qt::Key_Tab);
        // The Tab lands in the text as a tab character, and Backspace takes it out again, so the
        // text is back to "one".
        QVERIFY(f.recordText()->toPlainText().contains('\t'));
        QTest::keyClick(f.recordText(), Qt::Key_Backspace);
        f.entryList()->setFocus();
        // Once the focus moves to the entry list, the contact list is a tab stop again.
        QVERIFY(f.contList()->focusPolicy() & Qt::TabFocus);
        f.pick("Beta");
        const auto note = f.notes().file().read("k1");
        QCOMPARE(note->fileAs, QString("Able, Ann"));
        QCOMPARE(note->titleField, QString("Alpha"));
        // The title and the text stay as stored, while fileAs is taken from the selected contact.
        QCOMPARE(f.storedText("k1"), QString("one"));
    }

    // What our writer cannot write (pictures, tables, indents, tab stops)
    // must survive a note that was only clicked into: the record is written
    // again with the selected contact's values and the very same RTF.
    void clickInAndLeaveKeepsTheStoredRtf_data()
    {
        // Each row is stored RTF that the box can show but the pane's writer would not reproduce;
        // the third row holds raw bytes above 127 as well as \' escapes.
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("word processor note")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                          "Arial;}}\r\n\\viewkind4\\uc1\\pard\\li720\\fi-360\\sb120\\sa240"
                          "\\tx1440\\tx2880\\f0\\fs20 Indented\\tab tabbed\\par\r\n"
                          "\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell"
                          "\\row\r\n\\pard{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 "
                          "89504e470d0a1a0a}\\par\r\n}\r\n");
        QTest::newRow("only a picture")
            << QByteArray("{\\rtf1\\ansi{\\pict\\jpegblip\\picw1\\pich1 ffd8ffe000104a464946}}");
        QTest::newRow("8-bit text") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 Gr\xfc\xdf "
                                                  "\\'e9t\\'e9}");
    }
    void clickInAndLeaveKeepsTheStoredRtf()
    {
        QFETCH(QByteArray, rtf);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        const QString ann = f.keyOf("Able, Ann");
        // contentsOf turns the raw RTF bytes into the record's contents string; rtf() on the read
        // record must give back the same bytes.
        const QString contents = NoteRecord::contentsOf(rtf);
        QCOMPARE(f.notes().file().write("k1", {ann, "Old Co", "Old Name", "Alpha", contents}),
                 records::Ok);
        f.write("Able, Ann", "k2", "Beta", "two");
        f.show("Able, Ann");
        // Alpha, the first listed note, is k1 and is current after showing.
        QCOMPARE(f.notes().currentKey(), QString("k1"));
        f.recordText()->setFocus();
        // Giving the text the focus is enough to mark the note changed, so leaving it writes the
        // record.
        QVERIFY(f.notes().changed());
        f.entryList()->setFocus();
        f.pick("Beta");
        QVERIFY(dialogs->messageBoxes().isEmpty());
        const auto note = f.notes().file().read("k1");
        QCOMPARE(note->fileAs, QString("Able, Ann"));
        // No question is asked, and the record takes the contact's fileAs but keeps the RTF byte
        // for byte, since the text was never edited.
        QCOMPARE(note->rtf(), rtf);
    }

    // With no note to hold it, typing would be thrown away at the next save:
    // the box refuses it and says why, until a note is shown.
    void typingWithoutANoteIsRefused_data()
    {
        // false picks a contact with no notes; true shows Ann and cuts her only note with Yes,
        // which empties the list.
        QTest::addColumn<bool>("cutTheNote");
        QTest::newRow("contact without notes") << false;
        QTest::newRow("only note cut away") << true;
    }
    void typingWithoutANoteIsRefused()
    {
        QFETCH(bool, cutTheNote);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "first");
        if (cutTheNote) {
            f.show("Able, Ann");
            dialogs->expectMessageBox("Yes");
            f.menu("mNotesCutMove");
        } else {
            f.select("Baker, Bob");
        }
        QVERIFY(!f.notes().noteSelected());
        f.recordText()->setFocus();
        QTest::keyClicks(f.recordText(), "lost?");
        // The typed keys leave the box empty because it is read-only, and a placeholder says why.
        QCOMPARE(f.recordText()->toPlainText(), QString());
        QVERIFY(f.recordText()->isReadOnly());
        QVERIFY(!f.recordText()->placeholderText().isEmpty());

        // A new note takes typing again.
        f.menu("mNotesNew");
        f.typeTitle("Fresh");
        // A new note makes the box writable again.
        QVERIFY(!f.recordText()->isReadOnly());
        QTest::keyClicks(f.recordText(), "kept");
        f.menu("mEditorSave");
        // mEditorSave stores what was typed under the new note's key.
        QCOMPARE(f.storedText(f.notes().currentKey()), QString("kept"));
    }

    // A note holding only a picture is not empty: leaving it after an edit
    // asks nothing, and the picture is written back as it came.
    void pictureOnlyNoteIsNotEmpty()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        QFile file(KESTROVA_TEST_DATA "/richtext/picture-bin.rtf");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray full = file.readAll();
        // Only the picture: the text around it taken out.
        const int start = full.indexOf("{\\pict");
        const int end = full.indexOf(" after");
        // The slice runs from the first {\pict up to, but not including, the first " after", and
        // is then wrapped in a minimal RTF header.
        const QByteArray picture = full.mid(start, end - start);
        const QByteArray rtf = "{\\rtf1\\ansi " + picture + "}";
        const QString ann = f.keyOf("Able, Ann");
        QCOMPARE(f.notes().file().write(
                     "k1", {ann, "Acme", "Able, Ann", "Alpha", NoteRecord::contentsOf(rtf)}),
                 records::Ok);
        f.write("Able, Ann", "k2", "Beta", "two");
        f.show("Able, Ann");
        // The document counts as not empty even though it has no plain text.
        QVERIFY(!f.recordText()->document()->isEmpty());
        f.recordText()->setFocus();
        QTextCursor atEnd(f.recordText()->document());
        atEnd.movePosition(QTextCursor::End);
        f.recordText()->setTextCursor(atEnd);
        QTest::keyClick(f.recordText(), Qt::Key_X);
        // Typing x and taking it out marks the note changed without changing its content, so
        // leaving it must save without the clearing question.
        QTest::keyClick(f.recordText(), Qt::Key_Backspace);
        f.pick("Beta");
        QVERIFY(dialogs->messageBoxes().isEmpty());
        const QByteArray stored = f.notes().file().read("k1")->rtf();
        // This time the edit forces a rewrite through the writer, so the bytes differ, yet the
        // picture group appears unchanged in the stored RTF.
        QVERIFY2(stored != rtf, "the edit goes through the writer");
        QVERIFY2(stored.contains(picture), stored.constData());
    }

    // Button 40 throws the edits away without saving them first.
    void cancelChangesRereadsTheNote()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "kept");
        f.show("Able, Ann");
        f.recordText()->setFocus();
        QTest::keyClicks(f.recordText(), "typed ");
        QVERIFY(f.notes().changed());
        // Cancel Changes reads the note again: the typed text goes, the flag clears and the file
        // still holds "kept".
        f.form().dispatchToolButton(Tool::CancelChanges);
        QCOMPARE(f.recordText()->toPlainText(), QString("kept"));
        QVERIFY(!f.notes().changed());
        QCOMPARE(f.storedText("k1"), QString("kept"));
    }

    void searchHidesNotesWithoutTheText()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "has the needle");
        f.write("Able, Ann", "k2", "Beta", "nothing here");
        // The filter sees each note's raw RTF, and only notes it accepts are listed; it is set
        // before show() because listing happens when the contact is selected afresh.
        f.notes().searchMatches = [](const QByteArray& rtf) { return rtf.contains("needle"); };
        f.show("Able, Ann");
        QCOMPARE(f.titles(), QStringList({"Alpha"}));
    }

    void datePrefixAndMovingNotes_data()
    {
        QTest::addColumn<bool>("dateStamp");
        // With DateStamp Yes, a title gets a date prefix on creation, and a paste replaces it with
        // the paste's date rather than adding a second one; with No, the title stays as typed.
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("DateStamp Yes") << true << "1999/03/03  Minutes"
                                       << "1999/05/05  Minutes";
        QTest::newRow("DateStamp No") << false << "Minutes"
                                      << "Minutes";
    }
    void datePrefixAndMovingNotes()
    {
        QFETCH(bool, dateStamp);
        QFETCH(QString, created);
        QFETCH(QString, pasted);
        NotesFixture f(dateStamp);
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.select("Able, Ann");
        Clock::setNow(QDateTime(QDate(1999, 3, 3), QTime(10, 0)));
        f.menu("mNotesNew");
        f.typeTitle("Minutes");
        f.recordText()->insertPlainText("agreed on price");
        // Changing contact saves the new note with its inserted text, and the stored title carries
        // the prefix.
        f.show("Able, Ann");
        QCOMPARE(f.titles(), QStringList({created}));
        QCOMPARE(f.notes().file().read(f.notes().currentKey())->titleField, created);

        // Cut answered No: the note stays, and is held all the same.
        dialogs->expectMessageBox("No");
        f.menu("mNotesCutMove");
        QCOMPARE(f.titles(), QStringList({created}));

        // The clock moves on before pasting so the pasted title takes the later date.
        Clock::setNow(QDateTime(QDate(1999, 5, 5), QTime(10, 0)));
        f.select("Baker, Bob");
        f.menu("mNotesPasteMove");
        QCOMPARE(f.titles(), QStringList({pasted}));
        QCOMPARE(f.recordText()->toPlainText(), QString("agreed on price"));
        // The pasted record lies under Bob's contact key and has the same text as the cut one.
        const auto moved = f.notes().file().read(f.notes().currentKey());
        QCOMPARE(moved->contactKey, f.current().contactKey);
        QCOMPARE(moved->fileAs, QString("Able, Ann")); // still names where it came from

        // The held note survives the paste and a change of contact.
        f.select("Able, Ann");
        // A minute later the paste gets a key of its own, so Ann lists her original note and the
        // copy.
        Clock::setNow(QDateTime(QDate(1999, 5, 5), QTime(10, 1)));
        f.menu("mNotesPasteMove");
        QCOMPARE(f.entryList()->count(), 2);
    }

    // Only Yes removes the cut note; the paste brings it either way.
    void cutRemovesOnYesAndPasteMoves_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
        QTest::newRow("Esc") << ScriptedDialogs::PressEscape;
        QTest::newRow("close box") << ScriptedDialogs::CloseWindow;
    }
    void cutRemovesOnYesAndPasteMoves()
    {
        QFETCH(QString, answer);
        // Only Yes counts as removal; No, Escape and the close box all leave k1 in the file and in
        // the list.
        const bool removed = answer == "Yes";
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        // The title carries a linked path after ~~LF~~, so the paste can be checked for bringing
        // it along.
        f.write("Able, Ann", "k1", "Alpha~~LF~~/tmp/a.txt", "moving");
        f.show("Able, Ann");
        dialogs->expectMessageBox(answer);
        f.menu("mNotesCutMove");
        // The question names the title without its linked files.
        QCOMPARE(dialogs->messageBoxes().last().message,
                 QString("Remove 'Alpha' ... Are You Sure?"));
        QCOMPARE(f.entryList()->count(), removed ? 0 : 1);
        QCOMPARE(f.notes().file().contains("k1"), !removed);
        f.select("Baker, Bob");
        f.menu("mNotesPasteMove");
        // Whatever the answer, the note is held, and pasting onto Bob lists it with its linked
        // file.
        QCOMPARE(f.titles(), QStringList({"Alpha"}));
        QCOMPARE(f.notes().linkedFiles(), QString("/tmp/a.txt"));
    }

    void renameKeepsKeyAndLinkedFiles()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "gamma~~LF~~/tmp/x.txt", "text");
        f.write("Able, Ann", "k2", "beta", "other");
        f.show("Able, Ann");
        f.pick("gamma");

        // The confirmation here is a notice, answered through expectNotice, not through the
        // message-box queue used elsewhere.
        dialogs->expectNotice(QMessageBox::Yes);
        f.menu("mNotesRename");
        // The prompt starts out holding the current title without its linked files.
        QCOMPARE(f.form().inputPanel()->field()->text(), QString("gamma"));
        f.typeTitle("alpha");
        QCOMPARE(dialogs->notices().last().text,
                 QString("Rename ... 'gamma'  to ... 'alpha' ... Are you sure?"));
        QCOMPARE(f.titles(), QStringList({"alpha", "beta"}));
        // The record keeps key k1 and its ~~LF~~ suffix under the new title, and the list is
        // sorted again.
        QCOMPARE(f.notes().file().read("k1")->titleField, QString("alpha~~LF~~/tmp/x.txt"));
        QCOMPARE(f.notes().linkedFiles(), QString("/tmp/x.txt"));
        QCOMPARE(f.storedText("k1"), QString("text"));
    }

    // A new note with the automatic time stamp starts with it in bold, the
    // insertion point after it and typing in the default font.
    void newNoteStartsWithBoldTimeStamp()
    {
        NotesFixture f;
        // Written before start() so the program sees them; they switch on the stamp for new notes
        // and set its prefix and format.
        WriteSetting("Kestrova", "Notes", "NoteDateStamp", "Yes");
        WriteSetting("Kestrova", "Main", "Time Stamp Prefix", "Call");
        WriteSetting("Kestrova", "Main", "Time Stamp Format", "8");
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.select("Able, Ann");
        Clock::setNow(QDateTime(QDate(2026, 12, 1), QTime(14, 5, 0)));
        f.menu("mNotesNew");
        f.typeTitle("Call");
        QTextEdit* text = f.recordText();
        // Expected stamp: the prefix, " ... ", the pinned date and time, then a trailing space,
        // with the cursor just after it.
        const QString stamp = "Call ... 12/1/2026 @ 14:05 ";
        QCOMPARE(text->toPlainText(), stamp);
        QCOMPARE(text->textCursor().position(), stamp.size());
        QTextCursor first(text->document());
        // A cursor one step in reports the format of the first character.
        first.movePosition(QTextCursor::Right);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        QTest::keyClicks(text, "x");
        QTextCursor typed = text->textCursor();
        // The character typed after the stamp is in normal weight and Arial, not in bold.
        QCOMPARE(typed.charFormat().fontWeight(), int(QFont::Normal));
        QCOMPARE(typed.charFormat().fontFamily(), QString("Arial"));
        QVERIFY(f.notes().changed());
    }

    // Closing the full-screen editor gives its text back to the note, which
    // is then saved by the next save of the main window.
    void editorHandsTheNoteBack()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "before");
        f.write("Able, Ann", "k2", "Beta", "other");
        f.show("Able, Ann");
        QString title;
        // Replaced so the test drives the editor inline: it opens on the host and the note's RTF,
        // records the title the host reports, appends text and closes.
        f.program->notes().showEditor = [&](const EditorHost& host, const QByteArray& rtf,
                                            QWidget* parent) {
            Editor editor(host, rtf, parent);
            editor.show();
            title = host.noteTitle();
            QTextCursor end = editor.text()->textCursor();
            end.movePosition(QTextCursor::End);
            editor.text()->setTextCursor(end);
            QTest::keyClicks(editor.text(), " and after");
            editor.close();
        };
        // Cleared first so the later check proves that the editor's return set the flag.
        f.notes().setChanged(false);
        // Return in the entry list opens the editor for the current note, Alpha.
        QTest::keyClick(f.entryList(), Qt::Key_Return);
        QCOMPARE(title, QString("Alpha"));
        QCOMPARE(f.recordText()->toPlainText(), QString("before and after"));
        QVERIFY(f.notes().changed());
        // The returned text is not in the file until the pane leaves the note; picking Beta then
        // stores it.
        QCOMPARE(f.storedText("k1"), QString("before"));
        f.pick("Beta");
        QCOMPARE(f.storedText("k1"), QString("before and after"));
    }

    // Deleting a contact leaves its notes in the notes file.
    void deletedContactKeepsItsNotes()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "kept");
        // Taken before the delete, since the contact cannot be selected afterwards.
        const QString ann = f.keyOf("Able, Ann");
        dialogs->expectMessageBox("Yes");
        f.menu("mContactsDelete");
        QVERIFY(!QFile::exists(f.fileOf("c1")));
        QVERIFY(!f.listed().contains("Able, Ann"));
        // notesOf still finds the one note under the deleted contact's key.
        QCOMPARE(f.notes().file().notesOf(ann).size(), size_t(1));
        QCOMPARE(f.storedText("k1"), QString("kept"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << "Yes" << QStringList({"Beta"});
        QTest::newRow("no") << "No" << QStringList({"Alpha", "Beta"});
        QTest::newRow("Esc") << ScriptedDialogs::PressEscape << QStringList({"Alpha", "Beta"});
        QTest::newRow("close box")
            << ScriptedDialogs::CloseWindow << QStringList({"Alpha", "Beta"});
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Able, Ann", "k1", "Alpha", "one");
        f.write("Able, Ann", "k2", "Beta", "two");
        f.show("Able, Ann");
        dialogs->expectMessageBox(answer);
        // Delete in the entry list asks about the current note, Alpha.
        QTest::keyClick(f.entryList(), Qt::Key_Delete);
        QCOMPARE(dialogs->messageBoxes().last().message,
                 QString("Delete 'Alpha' ... Are You Sure?"));
        QCOMPARE(f.titles(), left);
        QCOMPARE(f.notes().file().contains("k1"), answer != "Yes");
        // After a Yes, the remaining note, Beta, is shown.
        if (answer == "Yes")
            QCOMPARE(f.recordText()->toPlainText(), QString("two"));
    }
};

KESTROVA_TEST_MAIN(NotesPaneTest)
#include "NotesPaneTest.moc"
