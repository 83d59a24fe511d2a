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

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "kestrova.session")

namespace K = SettingKeys;

namespace {

constexpr int PrefixLength = 80;
constexpr int LongEntryId = 100;
constexpr int TooLongEntryId = 180;

const QString Contacts = QStringLiteral("Contacts");
const QString Contacts2 = QStringLiteral("Contacts2");
const QString Tasks = QStringLiteral("Tasks");
const QString Calendar = QStringLiteral("Calendar");
const QString Inbox = QStringLiteral("Inbox");
const QString Journal = QStringLiteral("Journal");
const QString NoneSpecified = QStringLiteral("None Specified");

void writeMain(const QString& key, const QString& value)
{
    WriteSetting(K::App::Main, K::Section::Main, key, value);
}

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

OutlookSession::OutlookSession(QObject* parent) : QObject(parent) {}

OutlookSession::~OutlookSession() = default;

QString OutlookSession::pathKeyOf(const QString& kind)
{
    if (kind == Contacts)
        return QString::fromLatin1(K::ContactFolder);
    if (kind == Contacts2)
        return QString::fromLatin1(K::ContactFolder2);
    if (kind == Tasks)
        return QString::fromLatin1(K::TaskFolder);
    if (kind == Calendar)
        return QString::fromLatin1(K::CalendarFolder);
    if (kind == Inbox)
        return QString::fromLatin1(K::InboxFolder);
    if (kind == Journal)
        return QString::fromLatin1(K::JournalFolder);
    return QString();
}

QString OutlookSession::defaultPathOf(const QString& kind)
{
    const QString folder = kind == Contacts2 ? Contacts : kind;
    return QStringLiteral("Personal Folders/") + folder;
}

QString OutlookSession::templateFileOf(const QString& kind)
{
    return kind + QStringLiteral(" Template File");
}

QString OutlookSession::readPath(const QString& key) const
{
    return ReadSetting(K::App::Main, K::Section::Main, key, QString());
}

QString OutlookSession::prefixOf(const QString& entryId)
{
    return entryId.size() > LongEntryId ? entryId.left(PrefixLength) : QString();
}

QString OutlookSession::contactKeyOf(const QString& entryId)
{
    return entryId.size() > LongEntryId ? entryId.mid(PrefixLength) : entryId;
}

Folder* OutlookSession::resolveFolderPath(const QString& path)
{
    if (!m_namespace)
        throw OutlookError(QStringLiteral("There is no open store."));
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        throw OutlookError(QStringLiteral("The folder path \"%1\" names no folder.").arg(path));
    Folder* current = m_namespace->folders(path.left(slash));
    QString rest = path.mid(slash + 1);
    for (int next = rest.indexOf(QLatin1Char('/')); next >= 0;
         next = rest.indexOf(QLatin1Char('/'))) {
        current = current->folders(rest.left(next));
        rest = rest.mid(next + 1);
    }
    return current->folders(rest);
}

bool OutlookSession::computeEntryIdPrefix(Folder* folder, QString& prefix)
{
    prefix.clear();
    QString entryId;
    const Items items = folder->items();
    if (items.count() == 0) {
        // An empty folder tells nothing about its identifiers: make one
        // contact to look at, and never leave it behind.
        const QString templatePath = AppPaths::dataFile(QStringLiteral("contact.oft"));
        std::shared_ptr<Item> probe = m_application->createItemFromTemplate(templatePath, folder);
        auto contact = std::dynamic_pointer_cast<ContactItem>(probe);
        if (!contact)
            throw OutlookError(
                QStringLiteral("The template \"%1\" is not a contact.").arg(templatePath));
        contact->setFileAs(AppInfo::applicationName());
        contact->save();
        entryId = contact->entryId();
        try {
            contact->Delete();
        } catch (const OutlookError& error) {
            qCWarning(lcSession) << "could not remove the probe contact:" << error.message();
        }
        if (entryId.size() > TooLongEntryId) {
            ShowMessageBox(
                false, false, false, true, QStringLiteral("Properties"),
                QStringLiteral("Outlook Entries Unique ID Values"),
                QStringLiteral("This Outlook Folder produced a Unique ID value in excess of 180 "
                               "characters in length.") +
                    QStringLiteral("  This would cause a failure in Kestrova.  Please send an "
                                   "eMail about this to   ") +
                    AppInfo::supportEmailAddress() + QStringLiteral("    ... Thanks!"));
            return false;
        }
    } else {
        entryId = items.item(1)->entryId();
    }
    prefix = prefixOf(entryId);
    return true;
}

bool OutlookSession::openApplication()
{
    try {
        // An empty setting means the default place, never the current folder.
        QString root = ReadSetting(K::App::Main, K::Section::Main, K::StoreRoot, QString());
        if (root.trimmed().isEmpty())
            root = Application::defaultStoreRoot();
        auto application = std::make_unique<Application>(root);
        PimStore* names = application->getNamespace(QStringLiteral("MAPI"));
        names->ensureDefaultStore();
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
    const auto pathFor = [this](const QString& kind) {
        const QString key = pathKeyOf(kind);
        QString path = readPath(key);
        if (path.isEmpty() && askFolderLocation) {
            askFolderLocation(kind);
            path = readPath(key);
        }
        return path;
    };

    QString kind = Contacts;
    QString path;
    try {
        path = pathFor(Contacts);
        if (path.isEmpty())
            return failureStep(kind, path);
        m_contactsPath = path;
        Folder* contacts = resolveFolderPath(path);
        QString prefix;
        if (!computeEntryIdPrefix(contacts, prefix))
            return SetUpResult::Stopped;
        setContactsFolder(contacts, Contacts, path, prefix);
        writeMain(QString::fromLatin1(K::ContactFolder), path);

        for (const QString& next : {Tasks, Calendar, Inbox}) {
            kind = next;
            path = pathFor(kind);
            if (path.isEmpty())
                return failureStep(kind, path);
            setFolder(kind, resolveFolderPath(path), path);
            writeMain(pathKeyOf(kind), path);
        }

        kind = Journal;
        path = readPath(QString::fromLatin1(K::JournalFolder));
        if (path != NoneSpecified) {
            path = pathFor(Journal);
            if (path.isEmpty() || path == NoneSpecified)
                return SetUpResult::Connected;
            setFolder(Journal, resolveFolderPath(path), path);
            writeMain(QString::fromLatin1(K::JournalFolder), path);
        }
    } catch (const std::exception& error) {
        qCWarning(lcSession) << "folder" << kind << path << "not resolved:" << error.what();
        return failureStep(kind, path);
    }
    return SetUpResult::Connected;
}

OutlookSession::SetUpResult OutlookSession::failureStep(const QString& kind, const QString& path)
{
    if (kind == Journal)
        return SetUpResult::Connected;
    const QString question =
        QStringLiteral("Your Outlook ''%1'' Folder could not be found.  Please check your "
                       "response ... ''%2'' ... to be sure it is valid.  \r\n\r\nWould you "
                       "like to consult the Kestrova Help file?")
            .arg(kind, path);
    const auto answer =
        Dialogs::instance().notice(dialogParent(), QMessageBox::Question, AppInfo::programTitle(),
                                   question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        OpenHelpFile(dialogParent());
    Dialogs::instance().notice(
        dialogParent(), QMessageBox::Information, AppInfo::programTitle(),
        QStringLiteral("We will terminate Kestrova now ... Please start Outlook and verify ") +
            QStringLiteral("the correct location of your ") + kind + QStringLiteral(" folder."),
        QMessageBox::Ok, QMessageBox::Ok);
    return SetUpResult::EndProgram;
}

void OutlookSession::release()
{
    m_contacts = m_tasks = m_calendar = m_inbox = m_journal = nullptr;
    m_namespace = nullptr;
    m_application.reset();
}

void OutlookSession::setContactsFolder(Folder* folder, const QString& kind, const QString& path,
                                       const QString& prefix)
{
    m_contacts = folder;
    m_contactsStoreId = folder->storeId();
    m_contactsPath = path;
    m_prefix = prefix;
    m_activeContactsKind = kind;
    m_activeContactsKey = pathKeyOf(kind);
    emit folderPathChanged(kind, path);
}

void OutlookSession::setFolder(const QString& kind, Folder* folder, const QString& path)
{
    if (kind == Tasks) {
        m_tasks = folder;
        m_tasksStoreId = folder->storeId();
        m_tasksPath = path;
    } else if (kind == Calendar) {
        m_calendar = folder;
        m_calendarStoreId = folder->storeId();
        m_calendarPath = path;
    } else if (kind == Inbox) {
        m_inbox = folder;
        m_inboxStoreId = folder->storeId();
    } else if (kind == Journal) {
        m_journal = folder;
        m_journalStoreId = folder->storeId();
    } else {
        setContactsFolder(folder, kind, path, m_prefix);
        return;
    }
    emit folderPathChanged(kind, path);
}

bool OutlookSession::resolveContactsFolder()
{
    const QString path = readPath(m_activeContactsKey);
    Folder* folder = resolveFolderPath(path);
    QString prefix;
    if (!computeEntryIdPrefix(folder, prefix))
        return false;
    setContactsFolder(folder, m_activeContactsKind, path, prefix);
    return true;
}

void OutlookSession::resolveTasksFolder()
{
    const QString path = readPath(QString::fromLatin1(K::TaskFolder));
    setFolder(Tasks, resolveFolderPath(path), path);
}

void OutlookSession::resolveCalendarFolder()
{
    const QString path = readPath(QString::fromLatin1(K::CalendarFolder));
    setFolder(Calendar, resolveFolderPath(path), path);
}

void OutlookSession::resolveInboxFolder()
{
    const QString path = readPath(QString::fromLatin1(K::InboxFolder));
    setFolder(Inbox, resolveFolderPath(path), path);
}

bool OutlookSession::resolveJournalFolder()
{
    const QString path = readPath(QString::fromLatin1(K::JournalFolder));
    if (path == NoneSpecified)
        return false;
    setFolder(Journal, resolveFolderPath(path), path);
    return true;
}

std::shared_ptr<ContactItem> OutlookSession::openContactItem(const QString& contactKey)
{
    if (!m_namespace)
        throw OutlookError(QStringLiteral("There is no open store."));
    auto contact = std::dynamic_pointer_cast<ContactItem>(
        m_namespace->getItemFromID(m_prefix + contactKey, m_contactsStoreId));
    if (!contact)
        throw OutlookError(QStringLiteral("The item is not a contact."));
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
    if (checkEdits)
        checkEdits();
    try {
        if (resolveContactsFolder())
            m_application->displayFolder(m_contacts);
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
        m_application->displayFolder(m_inbox);
    } catch (const std::exception& error) {
        tellDisplayFailed(error);
    }
}

void OutlookSession::displayJournal()
{
    if (checkEdits)
        checkEdits();
    try {
        if (resolveJournalFolder()) {
            m_application->displayFolder(m_journal);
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
