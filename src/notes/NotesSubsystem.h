#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

class ContactsPane;
class CurrentContact;
struct EditorHost;
class QWidget;
class EditorCommands;
class MainForm;
class NoteCommands;
class NotePrinting;
class NotesPane;
class TextSearch;

// Everything of the notes attached to the main window: the pane, the note
// commands, the editing commands on the note and the full-screen editor.
class NotesSubsystem : public QObject
{
    Q_OBJECT
public:
    NotesSubsystem(MainForm& form, CurrentContact& current);
    ~NotesSubsystem() override;

    void attach();

    NotesPane& pane() { return *m_pane; }
    NoteCommands& commands() { return *m_commands; }
    EditorCommands& editing() { return *m_editing; }
    TextSearch& search() { return *m_search; }
    NotePrinting& printing() { return *m_printing; }

    // The contact and company lists that the text search narrows down.
    void setContactsPane(ContactsPane& contacts);

    // Opens the selected note in the full-screen editor (modal).
    void openEditor();
    // Shows the editor and returns when it is closed; tests put a window
    // of their own here that they can drive.
    std::function<void(const EditorHost&, const QByteArray& rtf, QWidget* parent)> showEditor;

private:
    void attachEditing();

    MainForm& m_form;
    std::unique_ptr<NotesPane> m_pane;
    std::unique_ptr<NoteCommands> m_commands;
    std::unique_ptr<EditorCommands> m_editing;
    std::unique_ptr<TextSearch> m_search;
    std::unique_ptr<NotePrinting> m_printing;
};
