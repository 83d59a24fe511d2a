#pragma once

#include <QObject>
#include <QString>
#include <memory>

class CurrentContact;
class MainForm;
class NotesSubsystem;
class OutlookSession;
namespace outlook {
class Item;
}

// Text between notes and the items of the store: a new note from the item
// window in front, that item's body pasted into the shown note, the shown
// note appended to the selected contact's own notes, and the shown note sent
// to the contact as an e-mail. Each command saves pending edits first.
class NoteItems : public QObject
{
    Q_OBJECT
public:
    NoteItems(MainForm& form, NotesSubsystem& notes, CurrentContact& current,
              OutlookSession& session, QObject* parent = nullptr);

    // Connects the four Notes menu items and their toolbar buttons.
    void attach();

    void createFromOpenItem();
    void pasteOpenItemBody();
    void appendToContact();
    void sendAsEmail();

    // Stands in for a sender or received time the open item does not have
    // (a task, a contact, a draft), so the note is made all the same.
    static QString notAvailable() { return QStringLiteral("Not Available."); }
    // The note text made from an item's values.
    static QString itemNoteText(const QString& sender, const QString& received,
                                const QString& body);
    // The line appended to a contact's notes.
    static QString contactNoteLine(const QString& title, const QString& text);

private:
    // The item of the item window in front; nothing when none is open.
    std::shared_ptr<outlook::Item> openItem() const;
    // The shown note's text: the selection when there is one, else all of it.
    QString selectedOrAllText() const;
    QString mailTemplate() const;
    void warn(const QString& message);

    MainForm& m_form;
    NotesSubsystem& m_notes;
    CurrentContact& m_current;
    OutlookSession& m_session;
};
