/*
 * Builds a test setup on PaneFixture with two contacts, Ann at Acme and Bob at Zeta, plus helpers
 * that reach into the notes pane. A note is written straight into the notes file under a contact's
 * key, and the key is learnt by selecting that contact. The note is then shown by selecting
 * another contact and coming back, which makes the pane read the file again. Other helpers read
 * the listed titles, pick an entry, decode a stored note's RTF and answer the title prompt.
 */
#pragma once

#include "contacts/PaneFixture.h"
#include "frame/IFPanel.h"
#include "notes/NoteCommands.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"
#include "platform/richtext/RichText.h"

#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

// Two contacts; notes are written straight into the notes file once the
// program has told us the contacts' keys.
struct NotesFixture : PaneFixture
{
    NotesFixture(bool dateStamp = false)
    {
        // Written in the constructor, so the setting is already in place when a test later calls
        // start().
        WriteSetting("Kestrova", "Notes", "DateStamp", dateStamp ? "Yes" : "No");
        add("c1", "Able, Ann", "Acme");
        add("c2", "Baker, Bob", "Zeta");
    }
    NotesPane& notes() { return program->notes().pane(); }
    NoteCommands& commands() { return program->notes().commands(); }
    QListWidget* entryList() { return find<QListWidget>("EntryList"); }
    QTextEdit* recordText() { return find<QTextEdit>("RecordText"); }

    // The key is read from the current record after selecting, so this also changes the selected
    // contact.
    QString keyOf(const QString& fileAs)
    {
        select(fileAs);
        return current().contactKey;
    }
    void write(const QString& fileAs, const QString& key, const QString& title, const QString& text)
    {
        const QString contact = keyOf(fileAs);
        QCOMPARE(notes().file().write(key, {contact, "Acme", fileAs, title, rtf(text)}),
                 records::Ok);
    }
    // The text goes in unescaped: "first" becomes {\rtf1\ansi first}, so braces or backslashes in
    // it would be read as RTF.
    static QString rtf(const QString& text) { return "{\\rtf1\\ansi " + text + "}"; }
    // Selects the contact afresh so its notes are read from the file.
    void show(const QString& fileAs)
    {
        // Selecting the other contact first forces a real change of selection, so the notes are
        // read again even when fileAs was already selected.
        select(fileAs == "Able, Ann" ? "Baker, Bob" : "Able, Ann");
        select(fileAs);
    }
    QStringList titles()
    {
        QStringList out;
        for (int i = 0; i < entryList()->count(); ++i)
            out << entryList()->item(i)->text();
        return out;
    }
    void pick(const QString& title)
    {
        const auto rows = entryList()->findItems(title, Qt::MatchExactly);
        QVERIFY2(!rows.isEmpty(), qPrintable(title));
        entryList()->setCurrentItem(rows.first());
    }
    QString storedText(const QString& key)
    {
        const auto note = notes().file().read(key);
        if (!note)
            return "<none>";
        QTextDocument doc;
        richtext::readRtf(note->contents.toUtf8(), &doc);
        return doc.toPlainText();
    }
    void menu(const QString& name) { form().menus().action(name)->trigger(); }
    void typeTitle(const QString& title)
    {
        // A menu action that asks for a title must have run just before, so the field is shown;
        // Return then submits the title.
        QLineEdit* field = form().inputPanel()->field();
        QVERIFY(field->isVisible());
        field->setText(title);
        QTest::keyClick(field, Qt::Key_Return);
    }
};
