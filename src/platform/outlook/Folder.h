#pragma once

#include "platform/outlook/Item.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace outlook {

class ContactItem;
class PimStore;
struct IndexedFile;
struct IndexedRow;
struct ItemSummary;

// A snapshot of a folder's items in a stable order (by file name); item(i) counts from 1.
class Items
{
public:
    Items() = default;
    explicit Items(std::vector<std::shared_ptr<Item>> items) : m_items(std::move(items)) {}
    int count() const { return int(m_items.size()); }
    // Throws OutlookError outside 1..count().
    std::shared_ptr<Item> item(int index) const;
    // The items that pass filter, in the same order; throws OutlookError for a
    // filter it does not understand (see ItemFilter).
    Items restrict(const QString& filter) const;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::shared_ptr<Item>> m_items;
};

// A folder of a store (or the store itself, at the top). Its files are read on
// first use and read again only where a modification time changed.
class Folder
{
public:
    Folder(PimStore* pim, Folder* parent, const QString& path, const QString& name,
           const QString& storeId, const QString& relativePath, QSet<QString> ancestors);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    QString name() const { return m_name; }
    QString path() const { return m_path; }
    QString storeId() const { return m_storeId; }
    Folder* parent() const { return m_parent; }
    // The 80 hexadecimal characters every EntryID of this folder starts with.
    QString entryIdPrefix() const { return m_prefix; }

    int folderCount();
    Folder* folder(int index);               // from 1; throws OutlookError outside
    Folder* folders(const QString& name);    // throws OutlookError when absent
    Folder* findFolder(const QString& name); // nullptr when absent

    Items items();
    // The calendar items whose start lies in [from, to], and every repeating
    // one: what a listing of those days looks at. Before the folder's items
    // are read, it is answered from the store index, reading only the files
    // that changed since it was last brought up to date.
    Items itemsStartingBetween(const QDateTime& from, const QDateTime& to);
    // What items() gives, for a listing that reads what the index keeps:
    // answered from it the same way before the folder's items are read.
    Items listedItems();
    // A contact as the contacts cache records it. Every item of the folder
    // has a row, in the order of items(); those that are not contacts have
    // isContact false.
    struct ContactRow
    {
        bool isContact = false;
        QString entryId, fileAs, company, fullName;
        QDate birthday, anniversary;
    };
    // The rows of the folder's items, from the store index when the folder's
    // items were not read (only changed files are), else from the items.
    std::vector<ContactRow> contactRows();
    // The rows of items already made.
    static std::vector<ContactRow> contactRowsOf(const Items& items);
    // The calendar items that have an alarm (or may have: the index notes
    // any alarm the item or a moved occurrence of it has), answered as
    // itemsStartingBetween() is; else the folder's items.
    Items itemsWithAlarms();
    // The item whose EntryID ends in itemKey, or nullptr.
    std::shared_ptr<Item> findItem(const QString& itemKey);

    // A new, unsaved item with a fresh UID; it gets its file on save().
    std::shared_ptr<ContactItem> createContact();
    // The same for any kind (task, appointment, journal entry, contact).
    std::shared_ptr<Item> createItem(ItemKind kind);

    // What the last reading of items() could not use: files that could not
    // be read, are not well-formed, or hold items that are not. The person
    // is told about these; nothing in them is changed.
    struct SkippedFile
    {
        QString name; // relative to the folder
        QString reason;
    };
    QList<SkippedFile> skippedFiles() const;
    // False when the last reading could not list the folder at all.
    bool listable() const { return m_listable; }

    // Every folder below this one, depth first (used to find a folder by its prefix).
    void collectFolders(QList<Folder*>& into);

private:
    friend class Item;
    struct Entry
    {
        qint64 stamp = -1; // modification time in nanoseconds, as the file system keeps it
        qint64 size = -1;
        // The file's items in file order; empty for a file that could not be read.
        std::vector<std::shared_ptr<Item>> items;
        QString problem;     // why the file gave fewer items than it holds, if it did
        qint64 changed = -1; // status change time, nanoseconds
        qint64 inode = -1;

        bool matches(qint64 modified, qint64 size_, qint64 changed_, qint64 inode_) const
        {
            return stamp == modified && size == size_ && changed == changed_ && inode == inode_;
        }
    };

    void refresh();
    bool unchangedSinceScan() const;
    void refreshFolders();
    void assignKeys();
    std::vector<std::shared_ptr<Item>> readItems(const QString& name, const QByteArray& data,
                                                 const QString& filePath, QString& problem);
    std::vector<std::shared_ptr<Item>> fromIndex(const QString& name, const IndexedFile& known);
    // The folder's path inside its store, as the store index names it.
    QString indexKey() const;
    // Brings the store index up to date with the folder, reading only the
    // files whose stamps moved, and making no items of the others. False
    // when the folder cannot be answered from the index: there is none, the
    // folder or one of its changed files cannot be read, or the folder holds
    // files the index does not keep.
    bool updateIndex(const QString& folderKey);
    // Items made from rows of the index, with the keys assignKeys() would
    // give them on a first reading. They are not the folder's own (a later
    // items() makes its own), but read, open and save as those do.
    std::vector<std::shared_ptr<Item>> fromRows(const QString& folderKey,
                                                std::vector<IndexedRow> rows);
    // What the store index keeps of an item.
    static ItemSummary summaryOf(const Item& item);
    // Items made from the index (those whose start lies between the two
    // moments, and the repeating ones; else all), or nothing when the folder
    // was read already or cannot be answered from the index.
    std::optional<Items> itemsFromIndex(const std::optional<std::pair<qint64, qint64>>& starts,
                                        bool alarmsOnly = false);
    // The item whose key is itemKey, read from the one file the index says
    // holds it (nullptr when no item has the key); nothing when the index
    // cannot answer.
    std::optional<std::shared_ptr<Item>> itemFromIndex(const QString& itemKey);
    // Keeps what the index says could not be read, for skippedFiles().
    void noteIndexedProblems(const QString& folderKey);
    void store(Item& item, bool overwrite);
    std::shared_ptr<Item> storeCopy(Item& item);
    void remove(Item& item);
    // Reads the item's file as it is now; false when it is gone.
    bool readCurrent(const Item& item, QByteArray& data) const;
    // Writes data over the item's file (or removes it when data is null) and
    // brings the file's entry up to date with what was written.
    void writeFile(const QString& name, const QByteArray& data);
    QString freeFileName(const QString& uid, const QString& extension) const;

    PimStore* m_pim;
    Folder* m_parent;
    QString m_path, m_name, m_storeId, m_prefix;
    QSet<QString> m_ancestors; // canonical paths from the store root down to here
    std::vector<std::unique_ptr<Folder>> m_folders;
    std::vector<std::unique_ptr<Folder>> m_retired;
    QDateTime m_foldersScanned;
    qint64 m_itemsScanned = -1; // the folder's modification time when its files were last listed
    bool m_scannedMaildir = false;
    bool m_listable = true;
    int m_indexGeneration = -1; // of the store index when it was read at the first reading
    // What the index said could not be read, when the last answer came from it.
    QList<SkippedFile> m_indexedSkipped;
    // The file names of m_order as the file system spells them, for the
    // quick check that nothing changed.
    std::vector<QByteArray> m_encodedOrder;
    bool m_foldersKnown = false;
    QHash<QString, Entry> m_entries;
    QList<QString> m_order;
    QHash<QString, std::shared_ptr<Item>> m_byKey;
    // Which item holds the key of a UID that more than one item carries: it
    // keeps it while it lives, so that what hangs on the key stays with it.
    QHash<QString, std::weak_ptr<Item>> m_uidHolders;
};

} // namespace outlook
