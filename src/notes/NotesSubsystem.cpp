/*
 * Builds the notes side of the main window and wires its parts together. The constructor creates
 * the pane, the note commands, the editing commands on RecordText, the text search and the
 * printing, and all but the editing commands share the pane. attach must run after construction:
 * it attaches each part in turn, then binds the editing commands to the pane's hooks, the tool
 * buttons and the Editor menu. openEditor gives the full-screen editor an EditorHost whose
 * callbacks read and write through the pane, so text edited there comes back into RecordText and
 * is then saved or marked changed.
 */
#include "notes/NotesSubsystem.h"

#include "editor/Editor.h"
#include "editor/EditorCommands.h"
#include "editor/EditorHost.h"
#include "frame/MainForm.h"
#include "notes/NoteCommands.h"
#include "notes/NotePrinting.h"
#include "notes/NoteSpelling.h"
#include "notes/NotesPane.h"
#include "notes/TextSearch.h"
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QListWidget>
#include <QTextEdit>

// Members are built in declaration order, and m_pane is declared before the parts that take
// *m_pane, so it exists when they are made.
NotesSubsystem::NotesSubsystem(MainForm& form, CurrentContact& current)
    : m_form(form), m_pane(std::make_unique<NotesPane>(form, current)),
      m_commands(std::make_unique<NoteCommands>(form, *m_pane, current)),
      m_editing(std::make_unique<EditorCommands>(form.controls().recordText, &form)),
      m_search(std::make_unique<TextSearch>(form, *m_pane, current)),
      m_printing(std::make_unique<NotePrinting>(form, *m_pane, current))
{
    // This is the real editor by default; whatever is put here before openEditor runs is used
    // instead.
    showEditor = &Editor::edit;
}

NotesSubsystem::~NotesSubsystem() = default;

void NotesSubsystem::attach()
{
    m_pane->attach();
    m_commands->attach();
    m_search->attach();
    m_printing->attach();
    attachEditing();
}

void NotesSubsystem::setContactsPane(ContactsPane& contacts)
{
    m_search->setContactsPane(&contacts);
}

void NotesSubsystem::attachEditing()
{
    EditorCommands* editing = m_editing.get();
    QTextEdit* text = m_form.controls().recordText;
    // Protected text refuses edits; a beep says so while typing.
    auto* guard = new richtext::ProtectionGuard(text);
    connect(guard, &richtext::ProtectionGuard::refused, this, [] { QApplication::beep(); });

    m_pane->applyDefaultFont = [editing] { editing->applyDefaultFont(); };
    // The pane's flag is inverted on the way: a caller asking for the message makes probeProtected
    // receive false.
    m_pane->probeProtected = [editing](bool showMessage) { editing->probeProtected(!showMessage); };
    m_pane->openEditor = [this] { openEditor(); };
    m_commands->insertTimeStamp = [editing] { editing->insertTimeStamp(); };

    // The note-text buttons (the dispatch saves first and checks for a note).
    const std::pair<Tool, void (EditorCommands::*)()> buttons[] = {
        {Tool::Cut, &EditorCommands::cut},
        {Tool::Copy, &EditorCommands::copy},
        {Tool::Paste, &EditorCommands::paste},
        {Tool::DeleteText, &EditorCommands::deleteSelection},
        {Tool::Bold, &EditorCommands::toggleBold},
        {Tool::Italic, &EditorCommands::toggleItalic},
        {Tool::Underline, &EditorCommands::toggleUnderline},
        {Tool::DefaultFont, &EditorCommands::applyDefaultFont},
        {Tool::TimeStamp, &EditorCommands::insertTimeStamp},
        {Tool::CopyNote, &EditorCommands::copyEntireNote},
    };
    // The lambda copies the member pointer into its own capture, because a structured binding
    // cannot be captured directly before C++20.
    for (const auto& [tool, command] : buttons)
        m_form.setToolCommand(tool, [editing, command = command] { (editing->*command)(); });
    m_form.setToolCommand(Tool::FontProperties, [editing] { editing->chooseFont(); });
    m_form.setToolCommand(Tool::FontColour, [editing] { editing->chooseColour(); });
    m_form.setToolCommand(Tool::ExpandNote, [this] { openEditor(); });
    (new NoteSpelling(m_form, *m_pane, this))->attach();

    // The Editor menu: some save pending edits first, most need a note.
    NotesPane* pane = m_pane.get();
    // Each item wraps a command. With saveFirst, CheckEdits writes pending edits before the
    // command runs; with needsNote, the command is skipped when no note is selected. For example,
    // EditorColor (false, false) opens the colour chooser even with no note, and
    // EditorSetDefaultFont saves first but then runs without a note.
    const auto item = [this, pane](MenuItem menuItem, bool saveFirst, bool needsNote,
                                   std::function<void()> command) {
        m_form.menus().connectItem(menuItem, this, [=] {
            if (saveFirst)
                pane->CheckEdits();
            if (needsNote && !pane->noteSelected())
                return;
            command();
        });
    };
    item(MenuItem::EditorCut, true, true, [editing] { editing->cut(); });
    item(MenuItem::EditorCopy, true, true, [editing] { editing->copy(); });
    item(MenuItem::EditorPaste, true, true, [editing] { editing->paste(); });
    item(MenuItem::EditorSelectAll, true, true, [editing] { editing->selectAll(); });
    item(MenuItem::EditorColor, false, false, [editing] { editing->chooseColour(); });
    item(MenuItem::EditorFont, true, true, [editing] { editing->chooseFont(); });
    item(MenuItem::EditorDefaultFont, true, true, [editing] { editing->applyDefaultFont(); });
    item(MenuItem::EditorSetDefaultFont, true, false, [editing] { editing->chooseDefaultFont(); });
    item(MenuItem::EditorDelete, false, true, [editing] { editing->deleteSelection(); });
    item(MenuItem::NotesExpand, true, true, [this] { openEditor(); });
}

void NotesSubsystem::openEditor()
{
    if (!m_pane->noteSelected())
        return;
    NotesPane* pane = m_pane.get();
    EditorHost host;
    host.noteTitle = [pane] { return pane->currentTitle(); };
    // This reads the note back from the file under the key of the current list entry, so it
    // answers the stored text and not RecordText's unsaved edits. It answers an empty array when
    // the read gives nothing.
    host.storedRtf = [pane] {
        const auto note = pane->file().read(pane->keyOf(pane->entryList()->currentItem()));
        return note ? note->rtf() : QByteArray();
    };
    // handBack puts the edited text into RecordText and saves it at once. giveBack only marks it
    // changed, which leaves the save to the pane's usual checks.
    host.handBack = [pane](const QByteArray& rtf) {
        pane->takeText(rtf);
        pane->SaveNote();
    };
    host.giveBack = [pane](const QByteArray& rtf) {
        pane->takeText(rtf);
        pane->setChanged(true);
    };
    host.changed = [pane] { return pane->changed(); };
    host.setChanged = [pane](bool changed) { pane->setChanged(changed); };
    host.spellCheck = &NoteSpelling::checkEditorText;
    // The editor prints under the note's title alone.
    host.print = [this, pane](QTextEdit* text) {
        m_printing->printText(text, pane->currentTitle(), pane->currentTitle());
    };
    // The editor starts from RecordText's current contents, unsaved edits included, not from the
    // stored note.
    const QByteArray rtf = pane->textRtf();
    QApplication::processEvents();
    showEditor(host, rtf, &m_form);
}
