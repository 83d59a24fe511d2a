/*
 * Wires the main window's letter menu item and two tool buttons to openLetter. openLetter saves
 * pending note and detail edits and stops when no contact is selected. It then lets pending events
 * finish, builds a LetterWindow on the stack and passes it to showWindow, which by default runs it
 * with exec.
 */
#include "correspondence/LetterCommands.h"

#include "contacts/CurrentContact.h"
#include "core/ToolButtons.h"
#include "correspondence/LetterWindow.h"
#include "frame/MainForm.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"

#include <QCoreApplication>

LetterCommands::LetterCommands(MainForm& form, NotesSubsystem& notes, CurrentContact& current,
                               QObject* parent)
    : QObject(parent), showWindow([](LetterWindow& window) { window.exec(); }), m_form(form),
      m_notes(notes), m_current(current)
{}

void LetterCommands::attach()
{
    m_form.menus().connectItem(MenuItem::ContactsLetter, this, [this] { openLetter(false); });
    // The buttons' dispatch has saved the shown note already.
    m_form.setToolCommand(Tool::Letter, [this] { openLetter(false); });
    m_form.setToolCommand(Tool::NoteInLetter, [this] { openLetter(true); });
}

void LetterCommands::openLetter(bool withNote)
{
    m_notes.pane().CheckEdits();
    if (commitDetails)
        commitDetails();
    if (!m_current.isSet())
        return;
    // What is still pending (the click that asked for this) is done first.
    QCoreApplication::processEvents();
    // The window lives only for this call, so whatever showWindow does with it must finish before
    // it returns.
    LetterWindow window(m_current, m_notes, withNote, &m_form);
    if (showWindow)
        showWindow(window);
}
