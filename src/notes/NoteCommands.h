#pragma once

#include <QObject>
#include <QString>
#include <functional>

class CurrentContact;
class MainForm;
class NotesPane;
class frmLinkedFiles;

// A note copied or cut for movement: what a paste writes for another
// contact. It stays held after a paste and across contact changes.
struct HeldNote
{
    QString company;
    QString fileAs;
    QString titleField;
    QString contents;
    bool isEmpty() const { return titleField.isEmpty(); }
};

// Creating, renaming and deleting the selected contact's notes and moving
// notes between contacts. Titles are asked for in the main window's input
// panel.
class NoteCommands : public QObject
{
    Q_OBJECT
public:
    // Reads whether new note titles get the date prefix ("DateStamp"), at
    // start-up.
    void readSettings();
    NoteCommands(MainForm& form, NotesPane& pane, CurrentContact& current);

    // Connects the Notes menu, the toolbar buttons and the input panel.
    void attach();

    void newNote();
    void renameNote();
    void deleteNote();
    void copyForMovement();
    void cutForMovement();
    void pasteNote();
    // The "Linked Files" window on the selected note.
    void linkedFiles();

    const HeldNote& held() const { return m_held; }

    // A new note's listed title: the date prefix first when "DateStamp" is "Yes".
    QString datePrefixed(const QString& title) const;

    // Inserts a time stamp at the insertion point of the note (editing).
    std::function<void()> insertTimeStamp;
    // Shows the linked-files window and returns when it is closed; tests
    // put their own driver here.
    std::function<void(frmLinkedFiles&)> showLinkedFiles;

private:
    void panelAccepted(const QString& command, const QString& text);
    bool refuseTitle(const QString& command, const QString& text);
    void createNote(const QString& typed);
    void renameTo(const QString& typed);
    bool removeShownNote();

    MainForm& m_form;
    bool m_dateStamp = false;
    NotesPane& m_pane;
    CurrentContact& m_current;
    HeldNote m_held;
};
