#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

namespace outlook {
class Application;
class ContactItem;
class Folder;
class PimStore;
} // namespace outlook

// The program's folders by what they hold. Contacts2 is the secondary
// contacts folder the contact list can toggle to; it comes last because it
// shares the contacts folder's record (only one contacts folder is worked on
// at a time).
enum class FolderKind
{
    Contacts,
    Tasks,
    Calendar,
    Inbox,
    Journal,
    Contacts2
};
Q_DECLARE_METATYPE(FolderKind)

// The connection to the PIM data for the life of the main window: the five
// folders the program works on, resolved from their paths in the settings,
// their store identifiers, and how contact keys are shortened from EntryIDs.
class FolderWatch;

class OutlookSession : public QObject
{
    Q_OBJECT
public:
    // What start-up should do after the set-up.
    enum class SetUpResult
    {
        Connected,
        NoStore,
        Stopped,
        EndProgram
    };

    // One folder the program works on, as last resolved.
    struct FolderRecord
    {
        outlook::Folder* folder = nullptr;
        QString storeId;
        QString path;
    };

    explicit OutlookSession(QObject* parent = nullptr);
    ~OutlookSession() override;

    // Opens the folder location dialog for a kind; the dialog writes the
    // setting. Start-up uses it when a folder setting is empty.
    std::function<void(FolderKind kind)> askFolderLocation;
    // Saves the shown note when it has unsaved changes.
    std::function<void()> checkEdits;

    SetUpResult outlookSetUp();
    void release();

    // "Store/Folder/Sub": the first name is a store, each further name a
    // folder of the one before. Throws OutlookError when no store is open, a
    // name is missing or the path has no "/".
    outlook::Folder* resolveFolderPath(const QString& path);

    // Re-resolve one folder from its setting; each throws OutlookError when
    // the path does not resolve. The contacts folder answers false (after
    // telling the user) when its identifiers are too long for the program.
    bool resolveContactsFolder();
    void resolveTasksFolder() { resolveFolder(FolderKind::Tasks); }
    void resolveCalendarFolder() { resolveFolder(FolderKind::Calendar); }
    void resolveInboxFolder() { resolveFolder(FolderKind::Inbox); }
    // False when the journal is "None Specified".
    bool resolveJournalFolder();

    // The contact of a contact key; throws OutlookError when it is gone.
    std::shared_ptr<outlook::ContactItem> openContactItem(const QString& contactKey);
    // A contact's key from its EntryID (the EntryID less the prefix).
    static QString contactKeyOf(const QString& entryId);

    // The first 80 characters of an EntryID longer than 100, else empty.
    static QString prefixOf(const QString& entryId);
    // Works out the folder's EntryID prefix, making and removing a
    // temporary contact in an empty folder. False (after the message) when
    // the folder's identifiers are too long for the program.
    bool computeEntryIdPrefix(outlook::Folder* folder, QString& prefix);

    // The three folder display commands.
    void displayContacts();
    void displayInbox();
    void displayJournal();

    // Make a folder the program's folder of a kind (the folder dialog's OK).
    void setContactsFolder(outlook::Folder* folder, FolderKind kind, const QString& path,
                           const QString& prefix);
    void setFolder(FolderKind kind, outlook::Folder* folder, const QString& path);

    // The folder of a kind; both contacts kinds answer the active contacts
    // folder.
    const FolderRecord& folderRecord(FolderKind kind) const
    {
        return m_folders[kind == FolderKind::Contacts2 ? std::size_t(FolderKind::Contacts)
                                                       : std::size_t(kind)];
    }

    outlook::Application* application() const { return m_application.get(); }
    outlook::PimStore* nameSpace() const { return m_namespace; }
    outlook::Folder* contactsFolder() const { return folderRecord(FolderKind::Contacts).folder; }
    outlook::Folder* tasksFolder() const { return folderRecord(FolderKind::Tasks).folder; }
    outlook::Folder* calendarFolder() const { return folderRecord(FolderKind::Calendar).folder; }
    outlook::Folder* inboxFolder() const { return folderRecord(FolderKind::Inbox).folder; }
    outlook::Folder* journalFolder() const { return folderRecord(FolderKind::Journal).folder; }
    QString contactsStoreId() const { return folderRecord(FolderKind::Contacts).storeId; }
    QString tasksStoreId() const { return folderRecord(FolderKind::Tasks).storeId; }
    QString calendarStoreId() const { return folderRecord(FolderKind::Calendar).storeId; }
    QString inboxStoreId() const { return folderRecord(FolderKind::Inbox).storeId; }
    QString journalStoreId() const { return folderRecord(FolderKind::Journal).storeId; }
    QString activeContactsKey() const { return pathKeyOf(m_activeContactsKind); }
    FolderKind activeContactsKind() const { return m_activeContactsKind; }
    QString contactsPath() const { return folderRecord(FolderKind::Contacts).path; }
    QString tasksPath() const { return folderRecord(FolderKind::Tasks).path; }
    QString calendarPath() const { return folderRecord(FolderKind::Calendar).path; }
    QString entryIdPrefix() const { return m_prefix; }

    // What the settings and the texts call a kind: the setting holding its
    // path, the path proposed when there is none, the setting holding its
    // template file, and its name in messages ("Contacts2" for the secondary
    // contacts folder).
    static QString pathKeyOf(FolderKind kind);
    static QString defaultPathOf(FolderKind kind);
    static QString templateFileOf(FolderKind kind);
    static QString nameOf(FolderKind kind);

signals:
    // The path of a folder kind changed (for frame tooltips).
    void folderPathChanged(FolderKind kind, const QString& path);
    // Someone else added, removed or replaced files in the folder of a kind.
    void folderChanged(FolderKind kind);

private:
    void watchFolder(FolderKind kind, outlook::Folder* folder);
    bool openApplication();
    SetUpResult failureStep(FolderKind kind, const QString& path);
    QString readPath(FolderKind kind) const;
    void resolveFolder(FolderKind kind);

    std::unique_ptr<outlook::Application> m_application;
    outlook::PimStore* m_namespace = nullptr;
    // By kind, up to Contacts2, which shares the Contacts record.
    std::array<FolderRecord, std::size_t(FolderKind::Contacts2)> m_folders;
    FolderWatch* m_watch = nullptr;
    FolderKind m_activeContactsKind = FolderKind::Contacts;
    QString m_prefix;
};
