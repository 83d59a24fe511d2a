#include "notes/NoteSpelling.h"

#include "core/ToolButtons.h"
#include "editor/SpellCheck.h"
#include "frame/MainForm.h"
#include "notes/NotesPane.h"

#include <QTextEdit>

NoteSpelling::NoteSpelling(MainForm& form, NotesPane& pane, QObject* parent)
    : QObject(parent), m_form(form), m_pane(pane)
{}

void NoteSpelling::attach()
{
    // The menu item checks what is in the box as it stands; the button has
    // already saved pending edits, as every button does.
    m_form.menus().connectItem(MenuItem::EditorSpell, this, &NoteSpelling::checkNote);
    m_form.setToolCommand(Tool::SpellCheck, [this] { checkNote(); });
}

void NoteSpelling::checkNote()
{
    QTextEdit* text = m_pane.recordText();
    if (!m_pane.noteSelected() || text->toPlainText().isEmpty())
        return;
    SpellCheck check(text, &m_form);
    check.run();
}

void NoteSpelling::checkEditorText(QTextEdit* text)
{
    if (!text || text->toPlainText().isEmpty())
        return;
    SpellCheck check(text, text->window());
    check.setWholeTextQuestion(SpellCheck::editorQuestion());
    check.run();
}
