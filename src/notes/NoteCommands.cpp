/*
 * Connects the Notes menu, the toolbar and the main window's input panel to note operations on the
 * `NotesPane`. A command that needs a title opens the panel under a command name. `panelAccepted`
 * later routes the typed text by that name to `createNote` or `renameTo`, once `refuseTitle` has
 * passed it. Record writes and removals are checked, and a failure is reported before any list
 * entry changes. Copy and cut fill `m_held`, which `pasteNote` writes as a new record for the
 * current contact. `datePrefixed` depends on `m_dateStamp`, which is false until `readSettings`
 * runs.
 */
#include "notes/NoteCommands.h"

#include "contacts/CurrentContact.h"
#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "frame/IFPanel.h"
#include "frame/MainForm.h"
#include "notes/NotesPane.h"
#include "notes/frmLinkedFiles.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>

namespace {

namespace K = SettingKeys;

// These names tie each panel opening to its handling; both `refuseTitle` and `panelAccepted`
// compare the accepted command against them.
const QString NewNoteCommand = QStringLiteral("NewNote");
const QString RenameCommand = QStringLiteral("RenameNote");

} // namespace

NoteCommands::NoteCommands(MainForm& form, NotesPane& pane, CurrentContact& current)
    : m_form(form), m_pane(pane), m_current(current)
{
    // By default the window runs modally, so `linkedFiles` reads its result only after it has
    // closed.
    showLinkedFiles = [](frmLinkedFiles& window) { window.exec(); };
}

void NoteCommands::readSettings()
{
    // A missing setting reads as "No", so titles get no date prefix unless the setting says
    // otherwise.
    m_dateStamp = SettingValues::isYes(
        ReadSetting(K::App::Main, K::Section::Notes, K::DateStamp, QStringLiteral("No")));
}

void NoteCommands::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::NotesNew, this, &NoteCommands::newNote);
    menus.connectItem(MenuItem::NotesRename, this, &NoteCommands::renameNote);
    menus.connectItem(MenuItem::NotesDelete, this, &NoteCommands::deleteNote);
    menus.connectItem(MenuItem::NotesCopyMove, this, &NoteCommands::copyForMovement);
    menus.connectItem(MenuItem::NotesCutMove, this, &NoteCommands::cutForMovement);
    menus.connectItem(MenuItem::NotesPasteMove, this, &NoteCommands::pasteNote);
    menus.connectItem(MenuItem::NotesLinked, this, &NoteCommands::linkedFiles);
    menus.menu(Menu::NotesMoving)->menuAction()->setEnabled(true);
    // The toolbar checks for a selected contact before calling `newNote`, and `newNote` checks
    // again after `CheckEdits`.
    m_form.setToolCommand(Tool::NewNote, [this] {
        if (m_pane.contactSelected())
            newNote();
    });
    m_form.setToolCommand(Tool::DeleteNote, [this] { deleteNote(); });
    m_form.setToolCommand(Tool::LinkedFiles, [this] { linkedFiles(); });
    connect(m_form.inputPanel(), &IFPanel::accepted, this, &NoteCommands::panelAccepted);
}

void NoteCommands::panelAccepted(const QString& command, const QString& text)
{
    // The refusal comes first, so neither creating nor renaming ever receives a title holding the
    // marker.
    if (refuseTitle(command, text))
        return;
    if (command == NewNoteCommand)
        createNote(text);
    else if (command == RenameCommand)
        renameTo(text);
}

// The title field keeps the linked files after the marker: a title holding
// the marker itself would be cut there and the rest read as a list of files.
// Such a title is refused and the panel opens again with what was typed.
bool NoteCommands::refuseTitle(const QString& command, const QString& text)
{
    // Only text from the new-note and rename commands is checked; text accepted for any other
    // command passes unchanged.
    if ((command != NewNoteCommand && command != RenameCommand) ||
        !text.contains(NoteTitle::LinkMarker))
        return false;
    Dialogs::instance().notice(&m_form, QMessageBox::Information, AppInfo::programTitle(),
                               QStringLiteral("A note title cannot contain \"%1\".  Please type "
                                              "another title, or press [Esc] to cancel.")
                                   .arg(NoteTitle::LinkMarker),
                               QMessageBox::Ok, QMessageBox::Ok);
    // Reopens under the same command with the refused text, so the person edits it rather than
    // retyping it.
    m_form.inputPanel()->open(command, text, m_pane.entryList());
    return true;
}

QString NoteCommands::datePrefixed(const QString& title) const
{
    // The prefix uses the date at the moment of the call, not the date the setting was read.
    return m_dateStamp ? NoteTitle::datePrefix(Clock::today()) + title : title;
}

// ------------------------------------------------------------------ new note

void NoteCommands::newNote()
{
    m_pane.CheckEdits();
    if (!m_pane.contactSelected())
        return;
    m_form.inputPanel()->open(NewNoteCommand, QString(), m_pane.entryList());
}

void NoteCommands::createNote(const QString& typed)
{
    // Checked again because the panel answers after `newNote` has returned, by which time the
    // selection may differ.
    if (!m_pane.contactSelected())
        return;
    const QString title = datePrefixed(typed);
    const QString key = m_pane.file().newNoteKey();
    // The company comes from the contact's `identityCompany`; the contents start empty.
    const NoteRecord record{m_current.contactKey, m_current.identityCompany, m_current.fileAs,
                            title, QString()};
    const records::Answer answer = m_pane.file().write(key, record);
    if (answer != records::Ok) {
        // No entry without a record behind it: the person is told at once.
        Dialogs::instance().notice(
            &m_form, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("The note '%1' could not be created in the notes database \"%2\" "
                           "(%3).")
                .arg(title, m_pane.file().path(), records::describe(answer)),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The entry is listed only after the write answered Ok, and the new key is marked fresh before
    // selecting it.
    QListWidgetItem* entry = m_pane.addEntry(title, key);
    m_pane.setFresh(key);
    m_pane.ClearRecord();
    QApplication::processEvents();
    m_pane.selectEntry(entry);

    QTextEdit* text = m_pane.recordText();
    text->setFocus();
    if (m_pane.applyDefaultFont)
        m_pane.applyDefaultFont();
    // `NoteDateStamp` is separate from `DateStamp`: it stamps the note's text, not its title, and
    // a missing value reads as "No".
    const bool stamp = SettingValues::isYes(
        ReadSetting(K::App::Main, K::Section::Notes, K::NoteDateStamp, QStringLiteral("No")));
    if (stamp && insertTimeStamp)
        insertTimeStamp();
    // With no stamp inserted the document stays empty, so nothing is made bold and the note is not
    // marked changed.
    if (!text->document()->isEmpty()) {
        QTextCursor cursor = text->textCursor();
        cursor.select(QTextCursor::Document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
        cursor.movePosition(QTextCursor::End);
        text->setTextCursor(cursor);
        m_pane.setChanged(true);
    }
    // `applyDefaultFont` is optional: it is called before the stamp and again after the bold
    // merge, and both calls are skipped when it is unset.
    if (m_pane.applyDefaultFont)
        m_pane.applyDefaultFont();
}

// ------------------------------------------------------------------ rename

void NoteCommands::renameNote()
{
    m_pane.CheckEdits();
    if (!m_pane.noteSelected())
        return;
    // The panel opens holding the listed title as it stands, date prefix included.
    m_form.inputPanel()->open(RenameCommand, m_pane.entryList()->currentItem()->text(),
                              m_pane.entryList());
}

void NoteCommands::renameTo(const QString& typed)
{
    QListWidgetItem* entry = m_pane.entryList()->currentItem();
    if (!entry)
        return;
    const QString old = entry->text();
    // No is the default button, so a plain Enter does not rename.
    const auto answer = Dialogs::instance().notice(
        &m_form, QMessageBox::Question, AppInfo::programTitle(),
        QStringLiteral("Rename ... '") + old + QStringLiteral("'  to ... '") + typed +
            QStringLiteral("' ... Are you sure?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The same key behind a new entry in its sorted place.
    const QString key = m_pane.keyOf(entry);
    // The links are read before the entry is removed and set again after the renamed entry is
    // selected. `SaveNote` then writes them with the new title under the same key.
    const QString links = m_pane.linkedFiles();
    m_pane.removeEntry(entry);
    QListWidgetItem* renamed = m_pane.addEntry(typed, key);
    m_pane.selectEntry(renamed);
    m_pane.setLinkedFiles(links);
    m_pane.SaveNote();
}

// ------------------------------------------------------------------ delete

void NoteCommands::deleteNote()
{
    m_pane.CheckEdits();
    // An empty list or no selected note leaves nothing to delete.
    if (m_pane.entryList()->count() == 0 || !m_pane.noteSelected())
        return;
    ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), QStringLiteral("Delete "),
                   QStringLiteral("Delete '") + m_pane.entryList()->currentItem()->text() +
                       QStringLiteral("' ... Are You Sure?"));
    // Any answer other than "Yes" cancels and returns focus to the list.
    if (MessageBoxResult::answer() != QLatin1String("Yes")) {
        m_pane.entryList()->setFocus();
        return;
    }
    if (!removeShownNote())
        return;
    // After a delete, the first remaining entry is selected, if there is one.
    if (m_pane.entryList()->count() > 0)
        m_pane.selectEntry(m_pane.entryList()->item(0));
    QApplication::processEvents();
}

// Removes the selected note's entry and record and empties the text.
bool NoteCommands::removeShownNote()
{
    QListWidgetItem* entry = m_pane.entryList()->currentItem();
    const QString key = m_pane.keyOf(entry);
    // `NotFound` is treated like Ok: a record that is already gone still lets the entry be
    // removed.
    const records::Answer answer = m_pane.file().remove(key);
    if (answer != records::Ok && answer != records::NotFound) {
        Dialogs::instance().notice(
            &m_form, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("The note '%1' could not be removed from the notes database \"%2\" "
                           "(%3).")
                .arg(entry->text(), m_pane.file().path(), records::describe(answer)),
            QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // The entry leaves the list only after its record is gone, so a failed removal keeps both.
    m_pane.removeEntry(entry);
    m_pane.ClearRecord();
    return true;
}

// ------------------------------------------------------------------ moving

void NoteCommands::copyForMovement()
{
    if (!m_pane.noteSelected())
        return;
    const NoteRecord& buffer = m_pane.recordBuffer();
    // The contact key is not held; `pasteNote` uses the current contact's key but keeps the held
    // company and `fileAs`.
    m_held = {buffer.company, buffer.fileAs, buffer.titleField, buffer.contents};
}

void NoteCommands::cutForMovement()
{
    if (!m_pane.noteSelected())
        return;
    // The copy is taken before asking, so declining the cut leaves the note in place and still
    // held, as a copy would.
    copyForMovement();
    ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), QStringLiteral("Delete "),
                   QStringLiteral("Remove '") + m_pane.entryList()->currentItem()->text() +
                       QStringLiteral("' ... Are You Sure?"));
    if (MessageBoxResult::answer() != QLatin1String("Yes"))
        return;
    // The result is not checked: a failed removal has already warned, and the note stays both
    // listed and held.
    removeShownNote();
}

void NoteCommands::pasteNote()
{
    m_pane.CheckEdits();
    // A held note counts as empty when its title field is empty, which is the case before any
    // copy.
    if (m_held.isEmpty() || !m_pane.contactSelected())
        return;
    // The old date prefix is stripped and the current setting applied again, so with `DateStamp`
    // on, a pasted note carries today's date instead of its old one.
    const QString title =
        datePrefixed(NoteTitle::stripDatePrefix(NoteTitle::titleOf(m_held.titleField)));
    // The held links travel with the note, joined back behind the title in the new record's title
    // field.
    const QString links = NoteTitle::linksOf(m_held.titleField);
    const QString key = m_pane.file().newNoteKey();
    const NoteRecord record{m_current.contactKey, m_held.company, m_held.fileAs,
                            NoteTitle::join(title, links), m_held.contents};
    const records::Answer answer = m_pane.file().write(key, record);
    if (answer != records::Ok) {
        Dialogs::instance().notice(
            &m_form, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("The note '%1' could not be pasted into the notes database \"%2\" "
                           "(%3).")
                .arg(title, m_pane.file().path(), records::describe(answer)),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Unlike a new note, a pasted note is not marked fresh and gets no default font or stamp.
    m_pane.selectEntry(m_pane.addEntry(title, key));
}

// ------------------------------------------------------------------ linked files

void NoteCommands::linkedFiles()
{
    m_pane.CheckEdits();
    if (!m_pane.noteSelected())
        return;
    frmLinkedFiles window(m_pane.currentTitle(), m_pane.linkedFiles(), &m_form);
    // The notice does not stop the window from opening on the same note.
    if (!window.listReadable())
        Dialogs::instance().notice(
            &m_form, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("The list of files linked to the note '%1' is damaged and cannot be "
                           "read.  It is kept as it is unless you add a file here, which starts "
                           "a new list in its place.")
                .arg(m_pane.currentTitle()),
            QMessageBox::Ok, QMessageBox::Ok);
    showLinkedFiles(window);
    // A changed list is written with the next save of the note, as typing is.
    if (window.listChanged()) {
        m_pane.setLinkedFiles(window.links());
        m_pane.setChanged(true);
    }
}
