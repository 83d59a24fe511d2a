/*
 * Opens the store, finds each folder kind's folder from the settings, asking the person when a
 * setting is empty, and keeps the resolved folders with their store ids, paths and the contacts'
 * entry-id prefix. outlookSetUp() runs first: contacts, then tasks, calendar and inbox, then an
 * optional journal, each path written back; a required folder that is missing ends the program
 * through failureStep(). Every resolved folder is handed to FolderWatch, whose changes come back
 * through folderChanged. release() drops folders, watches and store together, and the resolve and
 * display methods read the settings afresh each time.
 */
#include "session/OutlookSession.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/HelpFile.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/FolderWatch.h"
#include "session/StoreRoot.h"

#include <QApplication>
#include <QLoggingCategory>
#include <iterator>

Q_LOGGING_CATEGORY(lcSession, "kestrova.session")

namespace K = SettingKeys;

namespace {

// An entry id longer than LongEntryId splits into an 80-character folder prefix and the item's
// key; one longer than TooLongEntryId stops setup.
constexpr int PrefixLength = 80;
constexpr int LongEntryId = 100;
constexpr int TooLongEntryId = 180;

// The journal's setting holds this when no journal folder is wanted.
const QString NoneSpecified = QStringLiteral("None Specified");

void writeMain(const QString& key, const QString& value)
{
    WriteSetting(K::App::Main, K::Section::Main, key, value);
}

// The active window may be null, and then the dialogs have no parent.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

OutlookSession::OutlookSession(QObject* parent) : QObject(parent), m_watch(new FolderWatch(this))
{
    connect(m_watch, &FolderWatch::changed, this, &OutlookSession::folderChanged);
}

OutlookSession::~OutlookSession() = default;

QString OutlookSession::readPath(FolderKind kind) const
{
    return ReadSetting(K::App::Main, K::Section::Main, pathKeyOf(kind), QString());
}

// For a 150-character id the prefix is its first 80 characters and contactKeyOf() the other 70; an
// id of 100 or fewer has no prefix and is its own key.
QString OutlookSession::prefixOf(const QString& entryId)
{
    return entryId.size() > LongEntryId ? entryId.left(PrefixLength) : QString();
}

QString OutlookSession::contactKeyOf(const QString& entryId)
{
    return entryId.size() > LongEntryId ? entryId.mid(PrefixLength) : entryId;
}

outlook::Folder* OutlookSession::resolveFolderPath(const QString& path)
{
    // Every lookup needs the store that openApplication() opened.
    if (!m_namespace)
        throw outlook::OutlookError(QStringLiteral("There is no open store."));
    return folderFromPath(*m_namespace, path);
}

bool OutlookSession::computeEntryIdPrefix(outlook::Folder* folder, QString& prefix)
{
    // Returns false only after telling the person that the probe's id was too long; errors from
    // the store are thrown to the caller.
    prefix.clear();
    QString entryId;
    // Whether the folder holds anything is answered from the store index,
    // without reading its cards.
    if (folder->contactRows().empty()) {
        // An empty folder tells nothing about its identifiers: make one
        // contact to look at, and never leave it behind.
        const QString templatePath = AppPaths::dataFile(QStringLiteral("contact.oft"));
        std::shared_ptr<outlook::Item> probe =
            m_application->createItemFromTemplate(templatePath, folder);
        auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(probe);
        if (!contact)
            throw outlook::OutlookError(
                QStringLiteral("The template \"%1\" is not a contact.").arg(templatePath));
        contact->setFileAs(AppInfo::applicationName());
        contact->save();
        entryId = contact->entryId();
        // A probe that cannot be deleted is only logged; the prefix still comes from its id.
        try {
            contact->Delete();
        } catch (const outlook::OutlookError& error) {
            qCWarning(lcSession) << "could not remove the probe contact:" << error.message();
        }
        // The length is checked before any prefix is taken, so a 181-character id gives no prefix
        // and stops setup.
        if (entryId.size() > TooLongEntryId) {
            ShowMessageBox(
                false, false, false, true, QStringLiteral("Properties"),
                QStringLiteral("Outlook Entries Unique ID Values"),
                QStringLiteral("This Outlook Folder produced a Unique ID value in excess of 180 "
                               "characters in length.") +
                    QStringLiteral("  This would cause a failure in Kestrova.") +
                    AppInfo::reportRequest());
            return false;
        }
    } else {
        // Every item's identifier is the folder's prefix and the item's key.
        prefix = folder->entryIdPrefix();
        return true;
    }
    // A probe id of 100 characters or fewer leaves the prefix empty.
    prefix = prefixOf(entryId);
    return true;
}

bool OutlookSession::openApplication()
{
    try {
        // The application and namespace are kept only once every step has succeeded, so a failure
        // leaves no half-opened store.
        auto application = std::make_unique<outlook::Application>(configuredStoreRoot());
        outlook::PimStore* names = application->getNamespace(QStringLiteral("MAPI"));
        names->ensureDefaultStore();
        // Calendar and task files unchanged since the last run are listed
        // from the store index instead of being read again.
        names->useIndex();
        m_namespace = names;
        m_application = std::move(application);
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcSession) << "no store:" << error.what();
        m_namespace = nullptr;
        m_application.reset();
        return false;
    }
}

OutlookSession::SetUpResult OutlookSession::outlookSetUp()
{
    if (!openApplication()) {
        Dialogs::instance().notice(dialogParent(), QMessageBox::Information,
                                   AppInfo::programTitle(),
                                   QStringLiteral("Outlook must not be installed on your system."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return SetUpResult::NoStore;
    }

    // Each step asks for the folder when its setting is empty, then resolves
    // it and writes the path back.
    const auto pathFor = [this](FolderKind kind) {
        QString path = readPath(kind);
        if (path.isEmpty() && askFolderLocation) {
            askFolderLocation(kind);
            path = readPath(kind);
        }
        return path;
    };

    // kind and path always name the current step, so the catch below and failureStep() report the
    // folder that failed.
    FolderKind kind = FolderKind::Contacts;
    QString path;
    try {
        path = pathFor(kind);
        if (path.isEmpty())
            return failureStep(kind, path);
        m_folders[std::size_t(kind)].path = path;
        outlook::Folder* contacts = resolveFolderPath(path);
        QString prefix;
        // The person was already told why, so setup stops without the failure dialogs.
        if (!computeEntryIdPrefix(contacts, prefix))
            return SetUpResult::Stopped;
        setContactsFolder(contacts, kind, path, prefix);
        writeMain(pathKeyOf(kind), path);

        // Each of these is required: an empty answer ends the program.
        for (const FolderKind next : {FolderKind::Tasks, FolderKind::Calendar, FolderKind::Inbox}) {
            kind = next;
            path = pathFor(kind);
            if (path.isEmpty())
                return failureStep(kind, path);
            setFolder(kind, resolveFolderPath(path), path);
            writeMain(pathKeyOf(kind), path);
        }

        kind = FolderKind::Journal;
        path = readPath(kind);
        // The journal is optional: an empty answer or "None Specified" connects without one, and
        // failureStep() gives Connected for it too, so the journal never ends the program.
        if (path != NoneSpecified) {
            path = pathFor(kind);
            if (path.isEmpty() || path == NoneSpecified)
                return SetUpResult::Connected;
            setFolder(kind, resolveFolderPath(path), path);
            writeMain(pathKeyOf(kind), path);
        }
    } catch (const std::exception& error) {
        qCWarning(lcSession) << "folder" << nameOf(kind) << path << "not resolved:" << error.what();
        return failureStep(kind, path);
    }
    return SetUpResult::Connected;
}

// For a required folder, offers the help file, then says the program will end and returns
// EndProgram.
OutlookSession::SetUpResult OutlookSession::failureStep(FolderKind kind, const QString& path)
{
    if (kind == FolderKind::Journal)
        return SetUpResult::Connected;
    const QString name = nameOf(kind);
    const QString question =
        QStringLiteral("Your Outlook ''%1'' Folder could not be found.  Please check your "
                       "response ... ''%2'' ... to be sure it is valid.  \r\n\r\nWould you "
                       "like to consult the Kestrova Help file?")
            .arg(name, path);
    const auto answer =
        Dialogs::instance().notice(dialogParent(), QMessageBox::Question, AppInfo::programTitle(),
                                   question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        OpenHelpFile(dialogParent());
    Dialogs::instance().notice(
        dialogParent(), QMessageBox::Information, AppInfo::programTitle(),
        QStringLiteral("We will terminate Kestrova now ... Please start Outlook and verify ") +
            QStringLiteral("the correct location of your ") + name + QStringLiteral(" folder."),
        QMessageBox::Ok, QMessageBox::Ok);
    return SetUpResult::EndProgram;
}

void OutlookSession::release()
{
    // Only the folder pointers go; the store ids and paths in each record stay.
    for (FolderRecord& record : m_folders)
        record.folder = nullptr;
    m_watch->clear();
    m_namespace = nullptr;
    m_application.reset();
}

// Both contacts kinds fill the Contacts slot and are watched as Contacts; m_activeContactsKind
// remembers whose setting it came from, and the signal names the real kind.
void OutlookSession::setContactsFolder(outlook::Folder* folder, FolderKind kind,
                                       const QString& path, const QString& prefix)
{
    m_folders[std::size_t(FolderKind::Contacts)] = {folder, folder->storeId(), path};
    m_prefix = prefix;
    m_activeContactsKind = kind;
    watchFolder(FolderKind::Contacts, folder);
    emit folderPathChanged(kind, path);
}

void OutlookSession::setFolder(FolderKind kind, outlook::Folder* folder, const QString& path)
{
    // Contacts2 keeps the prefix already computed instead of probing again.
    if (kind == FolderKind::Contacts || kind == FolderKind::Contacts2) {
        setContactsFolder(folder, kind, path, m_prefix);
        return;
    }
    m_folders[std::size_t(kind)] = {folder, folder->storeId(), path};
    watchFolder(kind, folder);
    emit folderPathChanged(kind, path);
}

void OutlookSession::watchFolder(FolderKind kind, outlook::Folder* folder)
{
    // A null folder gives an empty path, which stops the watch for the kind.
    m_watch->watch(kind, folder ? folder->path() : QString());
}

// Reads the active contacts kind's setting again and recomputes the prefix, which may make and
// delete a probe contact.
bool OutlookSession::resolveContactsFolder()
{
    const QString path = readPath(m_activeContactsKind);
    outlook::Folder* folder = resolveFolderPath(path);
    QString prefix;
    if (!computeEntryIdPrefix(folder, prefix))
        return false;
    setContactsFolder(folder, m_activeContactsKind, path, prefix);
    return true;
}

void OutlookSession::resolveFolder(FolderKind kind)
{
    const QString path = readPath(kind);
    setFolder(kind, resolveFolderPath(path), path);
}

// False when the journal is "None Specified"; a failure to resolve is thrown.
bool OutlookSession::resolveJournalFolder()
{
    if (readPath(FolderKind::Journal) == NoneSpecified)
        return false;
    resolveFolder(FolderKind::Journal);
    return true;
}

std::shared_ptr<outlook::ContactItem> OutlookSession::openContactItem(const QString& contactKey)
{
    if (!m_namespace)
        throw outlook::OutlookError(QStringLiteral("There is no open store."));
    // The full id is the prefix plus the key, the reverse of contactKeyOf(): an 80-character
    // prefix and a 70-character key make the 150-character id again.
    auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(
        m_namespace->getItemFromID(m_prefix + contactKey, contactsStoreId()));
    if (!contact)
        throw outlook::OutlookError(QStringLiteral("The item is not a contact."));
    return contact;
}

namespace {
void tellDisplayFailed(const std::exception& error)
{
    Dialogs::instance().notice(dialogParent(), QMessageBox::Information, AppInfo::programTitle(),
                               QString::fromStdString(error.what()), QMessageBox::Ok,
                               QMessageBox::Ok);
}
} // namespace

void OutlookSession::displayContacts()
{
    // checkEdits is optional and runs before any folder is shown.
    if (checkEdits)
        checkEdits();
    try {
        if (resolveContactsFolder())
            m_application->displayFolder(contactsFolder());
    } catch (const std::exception& error) {
        tellDisplayFailed(error);
    }
}

void OutlookSession::displayInbox()
{
    if (checkEdits)
        checkEdits();
    try {
        resolveInboxFolder();
        m_application->displayFolder(inboxFolder());
    } catch (const std::exception& error) {
        tellDisplayFailed(error);
    }
}

void OutlookSession::displayJournal()
{
    if (checkEdits)
        checkEdits();
    // Any error is shown and returns; only a journal set to "None Specified" reaches the message
    // below.
    try {
        if (resolveJournalFolder()) {
            m_application->displayFolder(journalFolder());
            return;
        }
    } catch (const std::exception& error) {
        tellDisplayFailed(error);
        return;
    }
    ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"),
                   QStringLiteral("Journal Folder Location"),
                   QStringLiteral("Please use 'Set User Preferences' in the File Menu to specify "
                                  "your Journal Folder Location."));
}
