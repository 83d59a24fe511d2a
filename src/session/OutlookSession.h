#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Application;
class ContactItem;
class Folder;
class PimStore;

// The connection to the PIM data for the life of the main window: the five
// folders the program works on, resolved from their paths in the settings,
// their store identifiers, and how contact keys are shortened from EntryIDs.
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

    explicit OutlookSession(QObject* parent = nullptr);
    ~OutlookSession() override;

    // Opens the folder location dialog for a kind; the dialog writes the
    // setting. Start-up uses it when a folder setting is empty.
    std::function<void(const QString& kind)> askFolderLocation;
    // Saves the shown note when it has unsaved changes.
    std::function<void()> checkEdits;

    SetUpResult outlookSetUp();
    void release();

    // "Store/Folder/Sub": the first name is a store, each further name a
    // folder of the one before. Throws OutlookError when a name is missing
    // or the path has no "/".
    Folder* resolveFolderPath(const QString& path);

    // Re-resolve one folder from its setting; each throws OutlookError when
    // the path does not resolve. The contacts folder answers false (after
    // telling the user) when its identifiers are too long for the program.
    bool resolveContactsFolder();
    void resolveTasksFolder();
    void resolveCalendarFolder();
    void resolveInboxFolder();
    // False when the journal is "None Specified".
    bool resolveJournalFolder();

    // The contact of a contact key; throws OutlookError when it is gone.
    std::shared_ptr<ContactItem> openContactItem(const QString& contactKey);
    // A contact's key from its EntryID (the EntryID less the prefix).
    static QString contactKeyOf(const QString& entryId);

    // The first 80 characters of an EntryID longer than 100, else empty.
    static QString prefixOf(const QString& entryId);
    // Works out the folder's EntryID prefix, making and removing a
    // temporary contact in an empty folder. False (after the message) when
    // the folder's identifiers are too long for the program.
    bool computeEntryIdPrefix(Folder* folder, QString& prefix);

    // The three folder display commands.
    void displayContacts();
    void displayInbox();
    void displayJournal();

    // Make a folder the program's folder of a kind (the folder dialog's OK).
    void setContactsFolder(Folder* folder, const QString& kind, const QString& path,
                           const QString& prefix);
    void setFolder(const QString& kind, Folder* folder, const QString& path);

    Application* application() const { return m_application.get(); }
    PimStore* nameSpace() const { return m_namespace; }
    Folder* contactsFolder() const { return m_contacts; }
    Folder* tasksFolder() const { return m_tasks; }
    Folder* calendarFolder() const { return m_calendar; }
    Folder* inboxFolder() const { return m_inbox; }
    Folder* journalFolder() const { return m_journal; }
    QString contactsStoreId() const { return m_contactsStoreId; }
    QString tasksStoreId() const { return m_tasksStoreId; }
    QString calendarStoreId() const { return m_calendarStoreId; }
    QString inboxStoreId() const { return m_inboxStoreId; }
    QString journalStoreId() const { return m_journalStoreId; }
    QString activeContactsKey() const { return m_activeContactsKey; }
    QString activeContactsKind() const { return m_activeContactsKind; }
    QString contactsPath() const { return m_contactsPath; }
    QString tasksPath() const { return m_tasksPath; }
    QString calendarPath() const { return m_calendarPath; }
    QString entryIdPrefix() const { return m_prefix; }

    // The kinds and their settings keys.
    static QString pathKeyOf(const QString& kind);
    static QString defaultPathOf(const QString& kind);
    static QString templateFileOf(const QString& kind);

signals:
    // The path of a folder kind changed (for frame tooltips).
    void folderPathChanged(const QString& kind, const QString& path);

private:
    bool openApplication();
    SetUpResult failureStep(const QString& kind, const QString& path);
    QString readPath(const QString& key) const;

    std::unique_ptr<Application> m_application;
    PimStore* m_namespace = nullptr;
    Folder* m_contacts = nullptr;
    Folder* m_tasks = nullptr;
    Folder* m_calendar = nullptr;
    Folder* m_inbox = nullptr;
    Folder* m_journal = nullptr;
    QString m_contactsStoreId;
    QString m_tasksStoreId;
    QString m_calendarStoreId;
    QString m_inboxStoreId;
    QString m_journalStoreId;
    QString m_activeContactsKey = QStringLiteral("ContactFolder");
    QString m_activeContactsKind = QStringLiteral("Contacts");
    QString m_contactsPath;
    QString m_tasksPath;
    QString m_calendarPath;
    QString m_prefix;
};
