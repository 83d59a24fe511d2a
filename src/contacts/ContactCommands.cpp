/*
 * Carries out the Contacts menu's commands that make, print and delete contacts in the session's
 * contacts folder, and keeps that folder's contacts cache in step with them. attach wires the menu
 * items, tool buttons and the pane's delete callback to these methods, and each of those commands
 * first commits pending edits through checkEdits. A new contact is made from the template, filled
 * from the new-contact window, saved, recorded in the cache and selected. A deletion needs a plain
 * Yes, removes the contact and only then its cache record. Failures are caught and shown through
 * tell rather than passed on, and a successful make or delete ends by reloading the pane from the
 * cache.
 */
#include "contacts/ContactCommands.h"

#include "contacts/ContactsCache.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "contacts/DetailsPane.h"
#include "contacts/frmNewContact.h"
#include "core/AppPaths.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookError.h"
#include "session/OutlookSession.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>

// Its lines fall under kestrova.*, which the command-line tool silences unless --verbose is given.
Q_LOGGING_CATEGORY(lcContactCommands, "kestrova.contacts.commands")

namespace K = SettingKeys;

namespace {

// MessageBoxResult::answer() is compared with this exact text; any other answer, an empty one
// included, counts as no.
const QString Yes = QStringLiteral("Yes");
const QString ReloadHint =
    QStringLiteral("'Reload Contact List from Outlook Folder' in the Contacts menu brings the "
                   "list up to date.");

QString reasonOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

// Only references are kept: the form, its controls, the session, the current contact and both
// panes must outlive this object.
ContactCommands::ContactCommands(MainForm& form, OutlookSession& session, CurrentContact& current,
                                 ContactsPane& pane, DetailsPane& details, QObject* parent)
    : QObject(parent), m_form(form), m_c(form.controls()), m_session(session), m_current(current),
      m_pane(pane), m_details(details)
{}

ContactCommands::~ContactCommands() = default;

// No command runs until this is called. The lambdas capture this, so the object must outlive the
// form's tool buttons and the pane's deleteContact callback.
void ContactCommands::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::ContactsNew, this, &ContactCommands::newContact);
    menus.connectItem(MenuItem::ContactsNewSame, this, &ContactCommands::newContactFromSameCompany);
    menus.connectItem(MenuItem::ContactsPrint, this, &ContactCommands::printContact);
    menus.connectItem(MenuItem::ContactsDelete, this, &ContactCommands::deleteSelectedContact);
    m_form.setToolCommand(Tool::NewContact, [this] { newContact(); });
    m_form.setToolCommand(Tool::NewContactSameCompany, [this] { newContactFromSameCompany(); });
    m_form.setToolCommand(Tool::PrintContact, [this] { printContact(); });
    m_form.setToolCommand(Tool::DeleteContact, [this] { deleteSelectedContact(); });
    m_pane.deleteContact = [this] { deleteSelectedContact(); };
}

void ContactCommands::checkEdits()
{
    // The form's own hook runs before the details pane commits its edit.
    callHook(m_form.hooks().checkEdits);
    // A detail typed into a box belongs to the contact shown, whatever the
    // command does next.
    m_details.commitPendingEdit();
}

void ContactCommands::tell(const QString& heading, const QString& message)
{
    // Used only to inform: no caller reads an answer after it.
    ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"), heading, message);
}

QString ContactCommands::contactTemplate()
{
    const QString setting =
        ReadSetting(K::App::Main, K::Section::Main, K::ContactsTemplateFile, QString());
    return setting.isEmpty() ? AppPaths::dataFile(QStringLiteral("contact.oft")) : setting;
}

// ------------------------------------------------------------------ new contact

void ContactCommands::newContact()
{
    runNewContact(false);
}

void ContactCommands::newContactFromSameCompany()
{
    runNewContact(true);
}

void ContactCommands::runNewContact(bool fromSameCompany)
{
    checkEdits();
    // The window is modal and lives on the stack; its result is read after exec returns.
    frmNewContact window(&m_form);
    // Only a selected contact fills the window: with none, the boxes hold
    // texts such as "No Contacts Found!", which are nobody's details.
    if (fromSameCompany && m_current.isSet()) {
        QString webPage;
        // The current contact can be set with no item behind it; the web page is then left empty.
        if (m_current.item)
            webPage = m_current.item->webPage();
        // The window is filled from what the main window's boxes show, not from the stored item,
        // so an edit just committed by checkEdits is included.
        window.prefill(m_c.txtCompany->toPlainText(), m_c.businessAddress->toPlainText(),
                       {m_c.homePhone->text(), m_c.businessPhone->text(), m_c.cellPhone->text(),
                        m_c.businessTwo->text()},
                       webPage);
    }
    window.exec();
    const std::optional<NewContactValues>& values = window.result();
    // Cancelling, or leaving File As empty, makes nothing; createContact relies on File As being
    // filled.
    if (!values || values->fileAs.isEmpty())
        return;
    createContact(*values);
}

void ContactCommands::fill(outlook::ContactItem& item, const NewContactValues& v) const
{
    item.setFullName(v.fullName);
    item.setCompanyName(v.companyName);
    item.setFileAs(v.fileAs);
    // Every address is an Internet address: writing one makes it of type SMTP.
    for (int n = 1; n <= 3; ++n)
        item.setEmailAddress(n, v.emails.value(n - 1));
    item.setWebPage(v.webPage);

    // Empty addresses are not written, so whatever the template holds for them stays.
    if (!v.businessAddress.isEmpty())
        item.setBusinessAddress(v.businessAddress);
    if (!v.homeAddress.isEmpty())
        item.setHomeAddress(v.homeAddress);
    if (!v.otherAddress.isEmpty())
        item.setOtherAddress(v.otherAddress);
    if (!v.mailingAddress.isEmpty())
        item.setMailingAddress(v.mailingAddress);
    // The four phones go where the main window's four phone boxes point.
    const QLineEdit* const boxes[] = {m_c.homePhone, m_c.businessPhone, m_c.cellPhone,
                                      m_c.businessTwo};
    for (int i = 0; i < 4; ++i) {
        // Phone i goes to the field chosen for box i: the third phone is saved wherever the cell
        // box points, and a box with no choice drops its phone.
        const QString choice = m_details.phoneChoiceOf(boxes[i]);
        if (!choice.isEmpty())
            item.setTelephone(choice, v.phones.value(i));
    }
    item.setJobTitle(v.jobTitle);
}

bool ContactCommands::createContact(const NewContactValues& values)
{
    std::shared_ptr<outlook::ContactItem> contact;
    try {
        outlook::Folder* folder = m_session.contactsFolder();
        outlook::Application* application = m_session.application();
        // A missing folder or application is turned into an OutlookError so that the one catch
        // below reports it like any other failure.
        if (!folder || !application)
            throw outlook::OutlookError(
                QStringLiteral("There is no contacts folder to put it in."));
        const QString templatePath = contactTemplate();
        // The cast yields null when the template makes some other kind of item, which is then
        // reported with the template's path.
        contact = std::dynamic_pointer_cast<outlook::ContactItem>(
            application->createItemFromTemplate(templatePath, folder));
        if (!contact)
            throw outlook::OutlookError(
                QStringLiteral("The template \"%1\" is not a contact.").arg(templatePath));
        fill(*contact, values);
        contact->save();
    } catch (const std::exception& error) {
        qCWarning(lcContactCommands) << "new contact not made:" << error.what();
        tell(QStringLiteral("Creating a new Contact"),
             QStringLiteral("The new contact could not be created.\n\n") + reasonOf(error));
        return false;
    }

    // A missing or unusable cache is built whole by the reload, new contact
    // and all; only a cache that is there and refuses the record needs a word.
    ContactsCache cache(m_pane.cacheFile());
    const QString fileAs = contact->fileAs();
    if (cache.exists() && cache.isUsable() &&
        !cache.add(fileAs, contact->companyName(), m_session.contactKeyOf(contact->entryId()))) {
        tell(QStringLiteral("Creating a new Contact"),
             QStringLiteral("The contact \"%1\" was created, but the contact list could not be "
                            "updated.  ")
                     .arg(fileAs) +
                 ReloadHint);
    }
    // The pane is reloaded even after a failed add, and the new File As is then looked for.
    m_pane.reloadFromCache();
    selectByFileAs(fileAs);
    return true;
}

void ContactCommands::selectByFileAs(const QString& fileAs)
{
    QListWidget* list = m_c.contList;
    // The first row whose text equals File As wins: with two contacts filed alike the upper one is
    // selected, and with none nothing changes.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == fileAs) {
            if (list->currentRow() != row)
                list->setCurrentRow(row);
            return;
        }
    }
}

// ------------------------------------------------------------------ printing

void ContactCommands::printContact()
{
    checkEdits();
    if (!m_current.isSet())
        return;
    ShowMessageBox(true, true, false, false, QStringLiteral("Printer"),
                   QStringLiteral("Printing Outlook Contact Profile "),
                   QStringLiteral("Print Profile for '") + m_current.fullName +
                       QStringLiteral("' ... Are You Sure?"));
    // Only a plain Yes prints: Esc or the close box is no request to print.
    if (MessageBoxResult::answer() != Yes) {
        m_c.contList->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // The item is opened afresh by its contact key, so the printout shows what the store
        // holds.
        const std::shared_ptr<outlook::ContactItem> contact =
            m_session.openContactItem(m_current.contactKey);
        m_session.application()->printOut(contact);
    } catch (const std::exception& error) {
        qCWarning(lcContactCommands) << "contact not printed:" << error.what();
        tell(QStringLiteral("Printing Outlook Contact Profile "),
             QStringLiteral("The contact could not be printed.\n\n") + reasonOf(error));
    }
}

// ------------------------------------------------------------------ deleting

void ContactCommands::deleteSelectedContact()
{
    checkEdits();
    const QListWidgetItem* row = m_c.contList->currentItem();
    if (!row)
        return;
    // UserRole holds the row's index into entryIdList; an index past its end gives an empty
    // identity, which parse rejects, so the command ends silently.
    const QString identity = m_pane.entryIdList().value(row->data(Qt::UserRole).toInt());
    ContactIdentity parsed;
    if (!ContactIdentity::parse(identity, parsed))
        return;

    ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), QStringLiteral("Delete "),
                   QStringLiteral("Delete Selected Contact ... Are You Sure?"));
    // Only a plain Yes deletes: a question closed without an answer is no
    // consent to lose a contact.
    if (MessageBoxResult::answer() != Yes) {
        m_c.contList->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The contact goes first and its cache record only after it: a contact
    // that cannot be deleted must stay in the list it is in.
    std::shared_ptr<outlook::ContactItem> contact;
    try {
        // A contact that cannot be opened is taken to be gone: the cache is not touched, and the
        // hint offers a reload.
        contact = m_session.openContactItem(parsed.contactKey);
    } catch (const std::exception& error) {
        qCDebug(lcContactCommands) << "contact to delete not found:" << error.what();
        tell(QStringLiteral("Delete "),
             QStringLiteral("This contact could not be found in the current Outlook Contact "
                            "Folder.  It may have been deleted or moved outside Kestrova.\n\n") +
                 ReloadHint);
        m_c.contList->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        contact->Delete();
    } catch (const std::exception& error) {
        qCWarning(lcContactCommands) << "contact not deleted:" << error.what();
        tell(QStringLiteral("Delete "),
             QStringLiteral("The contact could not be deleted.\n\n") + reasonOf(error));
        m_c.contList->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Both references to the deleted item are dropped, so neither this command nor the current
    // contact keeps using it.
    contact.reset();
    m_current.item.reset();

    // A missing cache is rebuilt by the reload, without the contact.
    ContactsCache cache(m_pane.cacheFile());
    // Removes each cache record whose identity equals this text exactly, the same text the
    // selected row pointed to.
    if (cache.exists() && !cache.remove(identity))
        tell(QStringLiteral("Delete "),
             QStringLiteral("The contact was deleted, but the contact list could not be "
                            "updated.  ") +
                 ReloadHint);
    // Reached after any successful delete; if the record could not be removed, the row still shows
    // until a reload.
    m_pane.reloadFromCache();
}
