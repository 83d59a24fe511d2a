#pragma once

#include <QObject>
#include <functional>

class CurrentContact;
class LetterWindow;
class MainForm;
class NotesSubsystem;

// The main window's way into the letter window: "Print A Letter for Selected
// Contact" and its tool button open it for a new letter, the tool button
// "Use Selected Note In Letter Facility" with the shown note as its text.
class LetterCommands : public QObject
{
    Q_OBJECT
public:
    LetterCommands(MainForm& form, NotesSubsystem& notes, CurrentContact& current,
                   QObject* parent = nullptr);

    void attach();

    // Saves the shown note's edits, then opens the window modally for the
    // selected contact; nothing without one.
    void openLetter(bool withNote);

    // Shows the window and returns when it is closed; tests put a driver of
    // their own here.
    std::function<void(LetterWindow&)> showWindow;
    // Writes an edit still open in the details pane, so the letter gets the
    // address as the person sees it.
    std::function<void()> commitDetails;

private:
    MainForm& m_form;
    NotesSubsystem& m_notes;
    CurrentContact& m_current;
};
