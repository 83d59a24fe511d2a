/*
 * Note commands that exchange text with the mail application through `OutlookSession`. They create
 * a note from the open item window, paste that item's body into the shown note, append the shown
 * note's text to the contact's own notes, and send the note as an e-mail made from a template.
 * Each command first calls `CheckEdits` and checks the pane's selection. The open item is reached
 * through `openItem`, which turns an `OutlookError` into `nullptr`. Failures are logged under
 * `lcNoteItems` and shown with `warn`. The contact body changed by an append is restored on every
 * save outcome except a plain save.
 */
#include "notes/NoteItems.h"

#include "contacts/CurrentContact.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/DateForms.h"
#include "core/Dialogs.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "core/ToolButtons.h"
#include "editor/EditorCommands.h"
#include "frame/MainForm.h"
#include "frame/MainFormControls.h"
#include "notes/NoteCommands.h"
#include "notes/NoteRecord.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/Templates.h"
#include "platform/outlook/windows/SaveConflicts.h"
#include "session/OutlookSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextEdit>

// Messages from these commands can be enabled or filtered by this category name.
Q_LOGGING_CATEGORY(lcNoteItems, "kestrova.notes.items")

namespace {

namespace K = SettingKeys;

// The rows of the e-mail drop-down that hold addresses; the last one shows
// the web page.
constexpr int EmailRows = 3;

// `QTextCursor::selectedText` marks paragraph breaks with U+2029. Turning these into line feeds
// makes a selection read like `toPlainText` does.
QString lineFeedsOf(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

NoteItems::NoteItems(MainForm& form, NotesSubsystem& notes, CurrentContact& current,
                     OutlookSession& session, QObject* parent)
    : QObject(parent), m_form(form), m_notes(notes), m_current(current), m_session(session)
{}

void NoteItems::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::NotesFromItem, this, &NoteItems::createFromOpenItem);
    menus.connectItem(MenuItem::NotesPasteBody, this, &NoteItems::pasteOpenItemBody);
    menus.connectItem(MenuItem::NotesAppend, this, &NoteItems::appendToContact);
    menus.connectItem(MenuItem::NotesSend, this, &NoteItems::sendAsEmail);
    m_form.setToolCommand(Tool::NoteFromItem, [this] { createFromOpenItem(); });
    m_form.setToolCommand(Tool::PasteItemBody, [this] { pasteOpenItemBody(); });
    m_form.setToolCommand(Tool::AppendToContactNote, [this] { appendToContact(); });
    m_form.setToolCommand(Tool::SendNote, [this] { sendAsEmail(); });
}

QString NoteItems::itemNoteText(const QString& sender, const QString& received, const QString& body)
{
    // A sender "X", a received text "R" and a body "B" give "From: X\nReceived: R\n\nB".
    return QStringLiteral("From: ") + sender + QLatin1Char('\n') + QStringLiteral("Received: ") +
           received + QStringLiteral("\n\n") + body;
}

QString NoteItems::contactNoteLine(const QString& title, const QString& text)
{
    // A title "Call" and a text "ok" give "\n* Call :\tok\n", so each appended note starts on its
    // own line.
    return QStringLiteral("\n* ") + title + QStringLiteral(" :\t") + text + QLatin1Char('\n');
}

std::shared_ptr<outlook::Item> NoteItems::openItem() const
{
    // With no application the commands get `nullptr` without any call that could throw.
    outlook::Application* application = m_session.application();
    if (!application)
        return nullptr;
    // `activeInspector` throws when no item window is open.
    try {
        return application->activeInspector();
    } catch (const outlook::OutlookError& error) {
        // No item window open: these commands then quietly do nothing.
        qCDebug(lcNoteItems) << "no open item:" << error.message();
        return nullptr;
    }
}

QString NoteItems::selectedOrAllText() const
{
    const QTextEdit* text = m_notes.pane().recordText();
    const QTextCursor cursor = text->textCursor();
    // With no selection, the whole note text is used.
    return cursor.hasSelection() ? lineFeedsOf(cursor.selectedText()) : text->toPlainText();
}

void NoteItems::warn(const QString& message)
{
    Dialogs::instance().notice(&m_form, QMessageBox::Warning, AppInfo::programTitle(), message,
                               QMessageBox::Ok, QMessageBox::Ok);
}

// ------------------------------------------------------------------ new note

void NoteItems::createFromOpenItem()
{
    NotesPane& pane = m_notes.pane();
    pane.CheckEdits();
    if (!pane.contactSelected())
        return;
    const std::shared_ptr<outlook::Item> item = openItem();
    if (!item)
        return;

    // The placeholder stays for any item that is not a mail, and for a mail with no sender name or
    // an invalid received time.
    QString sender = notAvailable();
    QString received = notAvailable();
    if (const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(item)) {
        if (!mail->senderName().isEmpty())
            sender = mail->senderName();
        // The received time is converted to local time before formatting.
        const QDateTime when = mail->receivedTime().toLocalTime();
        if (when.isValid())
            received = DateForms::shortDate(when.date()) + QLatin1Char(' ') +
                       DateForms::longTime(when.time());
    }
    const QString noteText = itemNoteText(sender, received, item->body());
    // The title field keeps linked files after the marker, so a subject
    // holding it would read as a list of files; an item without a subject
    // still needs a title the list can show.
    QString subject = item->subject();
    // Unlike a typed title, an item's subject is not refused: the marker is removed, and an empty
    // or blank result falls back to the placeholder.
    subject.remove(NoteTitle::LinkMarker);
    if (subject.trimmed().isEmpty())
        subject = notAvailable();
    const QString title = m_notes.commands().datePrefixed(subject);

    const QString key = pane.file().newNoteKey();
    const NoteRecord record{m_current.contactKey, m_current.identityCompany, m_current.fileAs,
                            title, QString()};
    const records::Answer answer = pane.file().write(key, record);
    if (answer != records::Ok) {
        warn(QStringLiteral("The note '%1' could not be created in the notes database \"%2\" "
                            "(%3).")
                 .arg(title, pane.file().path(), records::describe(answer)));
        return;
    }
    // The same steps as creating a note from the menu: the entry is listed only after the write
    // answered Ok, then marked fresh, cleared and selected.
    QListWidgetItem* entry = pane.addEntry(title, key);
    pane.setFresh(key);
    pane.ClearRecord();
    QApplication::processEvents();
    pane.selectEntry(entry);

    QTextEdit* text = pane.recordText();
    text->setFocus();
    if (pane.applyDefaultFont)
        pane.applyDefaultFont();
    // Typed in, as it were: in the default font, and written by the next save.
    QTextCursor cursor = text->textCursor();
    // The whole document is replaced with the item's text in the current character format, which
    // the default font has just set.
    cursor.select(QTextCursor::Document);
    cursor.insertText(noteText, text->currentCharFormat());
    text->setTextCursor(cursor);
    pane.setChanged(true);
}

// ------------------------------------------------------------------ paste body

void NoteItems::pasteOpenItemBody()
{
    NotesPane& pane = m_notes.pane();
    pane.CheckEdits();
    if (!pane.noteSelected())
        return;
    const std::shared_ptr<outlook::Item> item = openItem();
    if (!item)
        return;
    const QString body = item->body();
    // An empty body leaves the clipboard and the note untouched.
    if (body.isEmpty())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    // What the clipboard held before is replaced by the body, which is then pasted through the
    // editor's own paste.
    clipboard->clear();
    clipboard->setText(body);
    EditorCommands& editing = m_notes.editing();
    editing.probeProtected();
    editing.paste();
}

// ------------------------------------------------------------------ append

void NoteItems::appendToContact()
{
    NotesPane& pane = m_notes.pane();
    pane.CheckEdits();
    // A contact without an item held in `m_current` cannot take the appended line.
    if (!pane.noteSelected() || !pane.contactSelected() || !m_current.item)
        return;
    const QListWidgetItem* entry = pane.entryList()->currentItem();
    // The listed title is used when an entry is current, otherwise the pane's `currentTitle`.
    const QString title = entry ? entry->text() : pane.currentTitle();
    const std::shared_ptr<outlook::ContactItem> contact = m_current.item;
    // The old body is kept so that every outcome except a plain save can put it back.
    const QString before = contact->body();
    contact->setBody(before + contactNoteLine(title, selectedOrAllText()));
    const QString name = contact->fileAs();
    SaveOutcome outcome;
    try {
        outcome = saveCheckingOthers(&m_form, *contact, name);
    } catch (const outlook::OutlookError& error) {
        qCWarning(lcNoteItems) << "contact not saved:" << error.message();
        // The held contact is set back, so it matches the contact as it stands in its file.
        contact->setBody(before);
        warn(QStringLiteral("The note '%1' could not be added to the notes of \"%2\".\n\n%3\n\n"
                            "The note itself is unchanged.")
                 .arg(title, name, error.message()));
        return;
    }
    // `SavedAsCopy` is the only outcome besides `Saved` that returns without a warning.
    switch (outcome.kind) {
    case SaveOutcome::Saved:
        return;
    case SaveOutcome::SavedAsCopy:
        // The person chose to put it into a copy; the contact in its file
        // stays as it is, and so does the one held here.
        contact->setBody(before);
        return;
    case SaveOutcome::Reloaded:
    case SaveOutcome::Cancelled:
        contact->setBody(before);
        warn(QStringLiteral("The note '%1' was not added to the notes of \"%2\"; nothing was "
                            "saved.  The note itself is unchanged.")
                 .arg(title, name));
        return;
    }
}

// ------------------------------------------------------------------ e-mail

// The template setting, else the shipped message template (named in the
// data folder even when missing, so the message says where it was looked
// for).
QString NoteItems::mailTemplate() const
{
    // An empty setting counts as not set.
    const QString setting =
        ReadSetting(K::App::Main, K::Section::Main, K::InboxTemplateFile, QString());
    if (!setting.isEmpty())
        return setting;
    const QString shipped = AppPaths::dataFile(outlook::Templates::inbox());
    // When the shipped file is not found, the path is still built in the data folder, so a later
    // error can name it.
    return shipped.isEmpty() ? QDir(AppPaths::dataFolder()).filePath(outlook::Templates::inbox())
                             : shipped;
}

void NoteItems::sendAsEmail()
{
    NotesPane& pane = m_notes.pane();
    pane.CheckEdits();
    if (!pane.noteSelected() || !pane.contactSelected())
        return;
    const QListWidgetItem* entry = pane.entryList()->currentItem();
    const QString title = entry ? entry->text() : pane.currentTitle();

    // The address the details pane shows; its last row shows the web page,
    // which is no address to write to.
    const MainFormControls& c = m_form.controls();
    // With `EmailRows` at 3, rows 0 to 2 give the shown address; row 3, the web page, gives an
    // empty address.
    const QString address =
        c.cboEmail->currentIndex() < EmailRows ? c.eMailAddress->text().trimmed() : QString();
    const bool withName = SettingValues::isYes(
        ReadSetting(K::App::Main, K::Section::Main, K::FullNameOnEmail, QStringLiteral("Yes")));
    // The setting defaults to "Yes". The name form is used only with both an address and a full
    // name, giving "Name[smtp:address]".
    const bool named = withName && !address.isEmpty() && !m_current.fullName.isEmpty();
    const QString to =
        named ? m_current.fullName + QStringLiteral("[smtp:") + address + QLatin1Char(']')
              : address;

    const QString file = mailTemplate();
    outlook::Application* application = m_session.application();
    std::shared_ptr<outlook::MailItem> mail;
    try {
        // Throwing here sends a missing application through the same warning as a failed template.
        if (!application)
            throw outlook::OutlookError(QStringLiteral("There is no open store."));
        mail = application->createMailFromTemplate(file, m_session.inboxFolder());
    } catch (const outlook::OutlookError& error) {
        qCWarning(lcNoteItems) << "no mail from" << file << ":" << error.message();
        warn(QStringLiteral("Kestrova cannot make a new e-mail from the template file \"%1\", "
                            "so the note '%2' was not sent.\n\n%3")
                 .arg(file, title, error.message()));
        return;
    }
    // The subject is the listed title, date prefix included, and the body is the note's plain
    // text.
    mail->setSubject(title);
    mail->setBody(pane.recordText()->toPlainText());
    // Emptied first: a recipient text the mail library cannot take would
    // otherwise leave the template's own recipient in place.
    mail->setTo(QString());
    mail->setTo(to);
    // A message file keeps only standard addresses: when the name-and-address
    // form above does not survive, the same name and address go in the
    // standard form rather than leaving the message without a recipient.
    if (named && !mail->to().contains(address))
        mail->setTo(outlook::MailItem::mailbox(m_current.fullName, address));
    try {
        // A failure to show the mail is only warned about; the mail made from the template is not
        // used again.
        application->displayItem(mail);
    } catch (const outlook::OutlookError& error) {
        qCWarning(lcNoteItems) << "mail not shown:" << error.message();
        warn(QStringLiteral("The e-mail for the note '%1' cannot be shown.\n\n%2")
                 .arg(title, error.message()));
    }
}
