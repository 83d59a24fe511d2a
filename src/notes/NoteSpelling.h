#pragma once

#include <QObject>

class MainForm;
class NotesPane;
class QTextEdit;

// The spelling check of the shown note (the Editor menu's item and the
// toolbar button of the main window) and of the full-screen editor's text.
class NoteSpelling : public QObject
{
    Q_OBJECT
public:
    NoteSpelling(MainForm& form, NotesPane& pane, QObject* parent = nullptr);

    // Connects the menu item and the toolbar button.
    void attach();

    // The shown note: only when a note is selected and holds text.
    void checkNote();
    // The full-screen editor's text, when it holds any.
    static void checkEditorText(QTextEdit* text);

private:
    MainForm& m_form;
    NotesPane& m_pane;
};
