/*
 * Fills the company drop-down and the contact list from the cache file of the active contacts
 * folder, and turns a chosen row into the current contact. loadContactLists clears everything,
 * builds the cache only when a folder is open and the file is missing or unusable, then loads the
 * records into m_all, orders them by File As into m_sorted and fills the companies. showRows
 * filters by company: m_entryIdList gets the identities of the kept records, and each row stores
 * its index there. contactSelected parses that identity, opens the item through the session and
 * hands it to the current contact and the details. Most commands first run checkEdits and
 * commitPendingEdit, so typed text is saved while the contact it belongs to is still current.
 */
#include "contacts/ContactsPane.h"

#include "contacts/ContactOrder.h"
#include "contacts/CurrentContact.h"
#include "contacts/DetailsPane.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "session/OutlookSession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <utility>

Q_LOGGING_CATEGORY(lcContacts, "kestrova.contacts.lists")

namespace K = SettingKeys;

namespace {

// The two fixed filter entries, always the first two items of the company box; showRows compares
// the chosen text against them before treating it as a company name.
const QString AnyCompany = QStringLiteral("~Any");
const QString NoCompany = QStringLiteral("~None");
// Cyan marks the list as possibly out of date and also colours the "working" texts; yellow is used
// only for the build progress.
const QColor Cyan(0, 255, 255);
const QColor Yellow(255, 255, 0);

void setBase(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

void letEventsRun()
{
    // Paint and timers, but no clicks or keys: a command must not start
    // inside another one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The hourglass for the length of a scope.
class BusyCursor
{
public:
    // Override cursors stack, so each instance pops exactly the cursor it pushed; copying is
    // deleted so a scope cannot restore twice.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

ContactsPane::ContactsPane(MainForm& form, OutlookSession& session, CurrentContact& current,
                           DetailsPane& details, QObject* parent)
    : QObject(parent), m_form(form), m_c(form.controls()), m_session(session), m_current(current),
      m_details(details)
{
    QListWidget* list = m_c.contList;
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The guard skips row -1, the value reported when the list loses its current row.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            contactSelected();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
        // Set before the popup so that the next contactSelected leaves the cyan mark in place
        // once, then clears the mark.
        m_doubleClickMark = true;
        popupPropertiesForm();
    });
    connect(list, &QWidget::customContextMenuRequested, this, &ContactsPane::showContactsMenu);
    // The closed box also activates on a typed letter (keyboard search), an
    // arrow key or the wheel; only a row chosen from the opened list filters.
    connect(m_c.companyList, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        // std::exchange reads and resets the flag in one step, so each opening of the popup lets
        // through at most one filtering activation.
        if (std::exchange(m_companyPopupUsed, false))
            chooseCompany(m_c.companyList->itemText(row));
    });
    // The view's window is the popup container; its Show event is what sets m_companyPopupUsed in
    // eventFilter.
    m_companyPopup = m_c.companyList->view()->window();
    m_companyPopup->installEventFilter(this);

    list->installEventFilter(this);
    // Item views deliver mouse events to their viewport, so presses and moves for dragging are
    // watched there, while keys are watched on the list itself.
    list->viewport()->installEventFilter(this);
    m_c.companyList->installEventFilter(this);
    m_c.contactsFrame->installEventFilter(this);

    // DetailsPane calls back through these to mark the list stale or open the contact's form.
    m_details.markListStale = [this] { setListCyan(true); };
    m_details.openContactForm = [this] { popupPropertiesForm(); };
    setListCyan(false);
}

ContactsPane::~ContactsPane() = default;

void ContactsPane::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::ContactsPop, this, &ContactsPane::popupPropertiesForm);
    menus.connectItem(MenuItem::ContactsReload, this, &ContactsPane::reloadFromCache);
    menus.connectItem(MenuItem::ContactsRescan, this, &ContactsPane::reloadFromStore);
    menus.connectItem(MenuItem::ContactsToggle, this, &ContactsPane::toggleContactsFolder);
    m_form.setToolCommand(Tool::ReloadContacts, [this] { reloadFromCache(); });
    m_form.setToolCommand(Tool::ContactProperties, [this] { popupPropertiesForm(); });

    MainFormHooks& hooks = m_form.hooks();
    hooks.reloadContactLists = [this] { reloadFromCache(); };
    hooks.showContactDetails = [this] { m_details.ShowContactInfoNow(); };
}

void ContactsPane::readSettings()
{
    // With the default "No", dragging contacts out of the list stays off unless the setting says
    // yes.
    m_dragDropContacts = SettingValues::isYes(
        ReadSetting(K::App::Main, K::Section::Main, K::DragDropContacts, QStringLiteral("No")));
}

void ContactsPane::checkEdits()
{
    callHook(m_form.hooks().checkEdits);
}

QString ContactsPane::cacheFile() const
{
    // Recomputed on each call from the active contacts path, so after a folder toggle it names the
    // other folder's cache.
    return ContactsCache::fileFor(AppPaths::notesFolder(), m_session.contactsPath());
}

void ContactsPane::setListCyan(bool cyan)
{
    m_cyan = cyan;
    setBase(m_c.contList, cyan ? Cyan : QColor(Qt::white));
}

void ContactsPane::clearNotePane()
{
    emit m_current.cleared();
}

void ContactsPane::setCaption(const QString& caption)
{
    m_c.contactsFrame->setTitle(caption);
    m_c.contactsFrame->setToolTip(QStringLiteral("Contacts Folder Location: ") +
                                  m_session.contactsPath());
}

// ------------------------------------------------------------------ loading

void ContactsPane::showWorking(const QString& addressText)
{
    // Only a null string leaves the address box alone; reload passes QString() for a rescan so the
    // box stays free for build progress.
    if (!addressText.isNull())
        m_details.showWorkingText(m_c.businessAddress, addressText, Cyan);
    setListCyan(true);
    m_details.showWorkingText(
        m_c.txtCompany, QStringLiteral("        Please excuse\n            the delay..."), Cyan);
    m_form.repaint();
    letEventsRun();
}

void ContactsPane::reloadFromCache()
{
    reload(false);
}

void ContactsPane::reloadFromStore()
{
    reload(true);
}

void ContactsPane::reload(bool fromStore)
{
    // Pending edits are checked before anything is cleared or rebuilt.
    checkEdits();
    {
        BusyCursor busy;
        // The rescan shows the build's progress instead of the loading text.
        showWorking(fromStore ? QString()
                              : QStringLiteral("        we are loading\n  your Outlook contacts,"
                                               "\n\n             thanks !"));
        if (fromStore)
            ContactsCache(cacheFile()).kill();
        loadContactLists();
    }
    // The busy cursor is already gone here; an empty result shows "No Contacts Found!" instead of
    // selecting a row.
    if (m_c.contList->count() == 0) {
        m_details.showWorkingText(m_c.txtCompany, QString());
        m_details.showWorkingText(m_c.businessAddress, QStringLiteral("No Contacts Found!"));
    } else {
        selectFirstContact();
    }
    setListCyan(false);
    setBase(m_c.txtCompany, Qt::white);
    m_c.contList->setFocus(Qt::OtherFocusReason);
    letEventsRun();
}

void ContactsPane::showProgress(const QString& text)
{
    QString shown = text;
    // The cache's progress texts use CR LF line breaks; the text box gets plain "\n".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_details.showWorkingText(m_c.businessAddress, shown, Yellow);
    m_c.businessAddress->repaint();
    letEventsRun();
}

void ContactsPane::buildContactsCache()
{
    outlook::Folder* folder = m_session.contactsFolder();
    if (!folder)
        return;
    try {
        // A failed build is only logged; loadContactLists still loads whatever the file then
        // holds.
        ContactsCache(cacheFile())
            .build(
                folder, [this](const QString& entryId) { return m_session.contactKeyOf(entryId); },
                [this](const QString& text) { showProgress(text); });
    } catch (const std::exception& error) {
        qCWarning(lcContacts) << "contacts cache not built:" << error.what();
    }
}

void ContactsPane::loadContactLists()
{
    // What is typed into a box belongs to the contact that is about to go.
    m_details.commitPendingEdit();
    clearNotePane();
    m_c.companyList->clear();
    // "~Any" and "~None" go in first, so the sorted companies added later always follow them.
    m_c.companyList->addItems({AnyCompany, NoCompany});
    {
        // Blocked so clearing cannot fire currentRowChanged and select a contact from half-cleared
        // lists.
        const QSignalBlocker quiet(m_c.contList);
        m_c.contList->clear();
    }
    m_entryIdList.clear();
    m_all.clear();
    m_sorted.clear();
    m_details.clearForReload();
    m_current.clear();
    m_form.repaint();
    letEventsRun();

    // Without a store there is no folder to build from; an existing cache
    // still lists what it knows.
    const ContactsCache cache(cacheFile());
    // Without a folder nothing is built, but an existing cache file is still loaded as it is.
    if (m_session.contactsFolder() && (!cache.exists() || !cache.isUsable()))
        buildContactsCache();
    m_all = cache.load();

    QStringList names;
    names.reserve(qsizetype(m_all.size()));
    for (const CachedContact& contact : m_all)
        names.append(contact.fileAs);
    // ContactOrder::sorted gives positions into the list it was given, so m_sorted holds indices
    // into m_all in File As order.
    m_sorted = ContactOrder::sorted(names);

    // companiesOf has already dropped empty companies and case-insensitive repeats; only their
    // order is changed here.
    const QStringList companies = ContactsCache::companiesOf(m_all);
    QStringList sortedCompanies;
    sortedCompanies.reserve(companies.size());
    for (int i : ContactOrder::sorted(companies))
        sortedCompanies.append(companies.at(i));
    m_c.companyList->addItems(sortedCompanies);

    showRows(AnyCompany);
    // Index 0 is "~Any", matching the showRows call just above.
    m_c.companyList->setCurrentIndex(0);

    // The caption and the toggle item's text both follow the kind of the folder now active.
    const bool secondary = m_session.activeContactsKind() == FolderKind::Contacts2;
    setCaption(secondary ? QStringLiteral("Contacts - Secondary")
                         : QStringLiteral("Contacts - Primary"));
    if (QAction* toggle = m_form.menus().action(MenuItem::ContactsToggle))
        toggle->setText(secondary ? QStringLiteral("&Toggle to 'Primary' Contacts Folder")
                                  : QStringLiteral("&Toggle to 'Secondary' Contacts Folder"));
    m_c.contactsFrame->repaint();
}

// Fills the visible list with the contacts of a company, sorted, and the
// identity list behind it in cache order.
void ContactsPane::showRows(const QString& company)
{
    // Maps each m_all index to its position in m_entryIdList, or -1 when filtered out. Example:
    // records A (Acme), B (no company), C (Acme) with "Acme" chosen give [0, -1, 1] and
    // m_entryIdList [A, C]. A record whose identity does not parse is kept only under "~Any".
    std::vector<int> entryIndex(m_all.size(), -1);
    m_entryIdList.clear();
    for (size_t i = 0; i < m_all.size(); ++i) {
        const QString& identity = m_all[i].identity;
        bool keep = company == AnyCompany;
        if (!keep) {
            ContactIdentity parsed;
            if (ContactIdentity::parse(identity, parsed))
                keep = company == NoCompany ? parsed.company.isEmpty() : parsed.company == company;
        }
        if (keep) {
            entryIndex[i] = int(m_entryIdList.size());
            m_entryIdList.append(identity);
        }
    }

    QListWidget* list = m_c.contList;
    const QSignalBlocker quiet(list);
    // Updates are off during the batch of inserts, and signals stay blocked so clearing selects
    // nothing.
    list->setUpdatesEnabled(false);
    list->clear();
    for (int i : m_sorted) {
        if (entryIndex[size_t(i)] < 0)
            continue;
        auto* row = new QListWidgetItem(m_all[size_t(i)].fileAs);
        row->setData(Qt::UserRole, entryIndex[size_t(i)]);
        list->addItem(row);
    }
    list->setUpdatesEnabled(true);
}

// ------------------------------------------------------------------ company

void ContactsPane::chooseCompany(const QString& company)
{
    // checkEdits runs only while m_c.entryList has rows.
    if (m_c.entryList->count() > 0)
        checkEdits();
    m_details.commitPendingEdit();
    clearNotePane();
    {
        BusyCursor busy;
        showRows(company);
    }
    // An empty result leaves no row selected; the caption drops the Primary/Secondary wording.
    if (m_c.contList->count() > 0)
        selectFirstContact();
    setCaption(QStringLiteral("Contacts"));
}

// ------------------------------------------------------------------ selection

void ContactsPane::selectFirstContact()
{
    // setCurrentRow(0) on a list already at row 0 emits no currentRowChanged, so the selection is
    // handled directly.
    if (m_c.contList->currentRow() == 0)
        contactSelected();
    else
        m_c.contList->setCurrentRow(0);
}

void ContactsPane::reselectContact()
{
    if (m_c.contList->currentRow() >= 0)
        contactSelected();
}

void ContactsPane::tellContactNotFound()
{
    ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"),
                   QStringLiteral("Outlook Contact"),
                   QStringLiteral("This contact could not be found in the current Outlook Contact "
                                  "Folder."));
}

void ContactsPane::contactSelected()
{
    checkEdits();
    m_details.commitPendingEdit();
    const QListWidgetItem* row = m_c.contList->currentItem();
    if (!row)
        return;
    // QStringList::value gives an empty string for an index out of range; parse rejects it, which
    // ends in the "not found" message.
    const QString identity = m_entryIdList.value(row->data(Qt::UserRole).toInt());

    try {
        ContactIdentity parsed;
        if (!ContactIdentity::parse(identity, parsed))
            throw outlook::OutlookError(
                QStringLiteral("\"%1\" is no contact identity.").arg(identity));
        std::shared_ptr<outlook::ContactItem> item = m_session.openContactItem(parsed.contactKey);
        // Everything is read before anything changes: a contact that fails
        // half-way leaves the current contact as it was.
        m_current.set(CurrentContact::read(
            parsed.contactKey, parsed.company, std::move(item),
            ReadSetting(K::App::Main, K::Section::Main, K::SearchFileAs, QStringLiteral("Yes")),
            ReadSetting(K::App::Main, K::Section::Main, K::LinkCompany, QStringLiteral("No"))));

        // A selection after a double-click keeps the cyan that the opened form set.
        if (!m_doubleClickMark)
            setListCyan(false);
        m_doubleClickMark = false;
        m_details.ShowContactInfoNow(m_current.item);
        emit m_current.selected();
    } catch (const std::exception& error) {
        qCDebug(lcContacts) << "contact not opened:" << error.what();
        tellContactNotFound();
    }
}

void ContactsPane::popupPropertiesForm()
{
    checkEdits();
    m_details.commitPendingEdit();
    if (!m_current.isSet())
        return;
    try {
        // The item is opened afresh from the stored contact key rather than reusing
        // m_current.item.
        std::shared_ptr<outlook::ContactItem> item =
            m_session.openContactItem(m_current.contactKey);
        m_session.application()->displayItem(item);
    } catch (const std::exception& error) {
        qCDebug(lcContacts) << "contact not shown:" << error.what();
        tellContactNotFound();
        return;
    }
    // Reached only when the item was shown; a failure leaves the list colour unchanged.
    setListCyan(true);
}

// ------------------------------------------------------------------ toggle

void ContactsPane::toggleContactsFolder()
{
    // Only Contacts switches to Contacts2; any other active kind switches to Contacts.
    const bool toSecondary = m_session.activeContactsKind() == FolderKind::Contacts;
    const FolderKind kind = toSecondary ? FolderKind::Contacts2 : FolderKind::Contacts;
    const QString path =
        ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(kind), QString());
    // No secondary folder was ever chosen: stay where we are.
    if (path.isEmpty())
        return;

    m_details.commitPendingEdit();
    try {
        outlook::Folder* folder = m_session.resolveFolderPath(path);
        QString prefix;
        // A false result returns quietly, with the active folder and lists untouched.
        if (!m_session.computeEntryIdPrefix(folder, prefix))
            return;
        m_session.setContactsFolder(folder, kind, path, prefix);
    } catch (const std::exception& error) {
        // The active folder stays as it was, lists and all.
        qCWarning(lcContacts) << "contacts folder" << path << "not resolved:" << error.what();
        Dialogs::instance().notice(
            &m_form, QMessageBox::Information, AppInfo::programTitle(),
            QStringLiteral("The contacts folder \"%1\" could not be found.  Please check its "
                           "location with 'Set User Preferences' in the File Menu.")
                .arg(path),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    m_c.contactsFrame->setToolTip(QStringLiteral("Contacts Folder Location: ") + path);
    // Reloading recomputes cacheFile from the new folder path, so the other folder's cache is
    // loaded or built.
    reloadFromCache();
}

// ------------------------------------------------------------------ mouse, keys, drag

void ContactsPane::showContactsMenu(const QPoint& pos)
{
    if (QMenu* menu = m_form.menus().menu(Menu::Contacts))
        menu->popup(m_c.contList->viewport()->mapToGlobal(pos));
}

void ContactsPane::startDrag()
{
    const QListWidgetItem* row = m_c.contList->currentItem();
    if (!row)
        return;
    const QString identity = m_entryIdList.value(row->data(Qt::UserRole).toInt());
    // QDrag takes ownership of the mime data; exec blocks until the drop ends and offers only a
    // copy. The identity travels as UTF-8 under DragMimeType, with the File As as plain text.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DragMimeType), identity.toUtf8());
    data->setText(row->text());
    auto* drag = new QDrag(m_c.contList);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

bool ContactsPane::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* list = m_c.contList;
    if (watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed so the list does not act on them too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            popupPropertiesForm();
            return true;
        }
        if (key == Qt::Key_Delete) {
            // Delete is consumed even when no deleteContact handler is set.
            if (deleteContact)
                deleteContact();
            return true;
        }
        return false;
    }
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Records where a left press landed on a row; only such a press can start a drag.
            m_pressPos = mouse->pos();
            m_pressOnContact = mouse->button() == Qt::LeftButton && list->itemAt(mouse->pos());
        } else if (event->type() == QEvent::MouseMove && m_pressOnContact) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Moving without the left button held ends the press, so a later move cannot start a
            // drag.
            if (!(mouse->buttons() & Qt::LeftButton)) {
                m_pressOnContact = false;
            } else if (m_dragDropContacts && (mouse->pos() - m_pressPos).manhattanLength() >=
                                                 QApplication::startDragDistance()) {
                // The flag is cleared first so one press starts at most one drag; returning true
                // keeps the list from treating the move as a drag-selection.
                m_pressOnContact = false;
                startDrag();
                return true;
            }
        }
        return false;
    }
    if (watched == m_companyPopup) {
        // Showing the popup arms the next activation as a row picked from the open list.
        if (event->type() == QEvent::Show)
            m_companyPopupUsed = true;
        return false;
    }
    if (watched == m_c.companyList) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel)
            m_companyPopupUsed = false;
        // Opening the drop-down keeps a note being typed.
        if (event->type() == QEvent::MouseButtonPress)
            checkEdits();
        else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // F4 and Alt+Down open the drop-down, like a mouse press, so pending edits are checked
            // first.
            if (key->key() == Qt::Key_F4 ||
                ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down))
                checkEdits();
        }
        return false;
    }
    if (watched == m_c.contactsFrame && event->type() == QEvent::MouseButtonDblClick) {
        // On the frame itself, not on a control inside it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // childAt gives null only where no child control lies, so a double-click on the list or
        // the box inside does not toggle.
        if (!m_c.contactsFrame->childAt(mouse->pos())) {
            toggleContactsFolder();
            return true;
        }
    }
    return false;
}
