#pragma once

#include "platform/outlook/Folder.h"
#include "platform/outlook/StoreIndex.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace outlook {

// The root of the PIM data: every folder directly in it is one store (a
// top-level folder of the namespace); a symbolic link in it mounts another
// folder tree, such as a vdir kept in sync with a server, as one more store.
class PimStore
{
public:
    explicit PimStore(const QString& rootPath);
    ~PimStore();
    PimStore(const PimStore&) = delete;
    PimStore& operator=(const PimStore&) = delete;

    QString rootPath() const { return m_root; }

    // Keeps what is read of the calendar files in a store index (by default
    // the root's in the user's cache folder), so that the next store object
    // over this root, in this process or the next, reads only what changed.
    // An index that cannot be used leaves the store reading every file.
    void useIndex(const QString& indexFile = QString(), IndexCheck check = IndexCheck::EachFile);
    StoreIndex* index() const { return m_index.get(); }

    // Gives an empty root the store "Personal Folders" with the five usual folders.
    void ensureDefaultStore();

    int folderCount();
    Folder* folder(int index);            // from 1; throws OutlookError outside
    Folder* folders(const QString& name); // throws OutlookError when absent

    // Finds any item from its EntryID and its store's StoreID; throws OutlookError.
    std::shared_ptr<Item> getItemFromID(const QString& entryId, const QString& storeId);

    // How many item files have been read so far (to see that re-walks read only changes).
    qint64 filesRead() const { return m_filesRead; }
    void countRead() { ++m_filesRead; }

private:
    void refresh();
    QString storeIdFor(const QString& path, bool mounted) const;

    QString m_root;
    std::vector<std::unique_ptr<Folder>> m_stores;
    std::vector<std::unique_ptr<Folder>> m_retired; // callers may still hold them
    QHash<QString, Folder*> m_byPrefix;
    QDateTime m_scanned;
    bool m_scannedOnce = false;
    qint64 m_filesRead = 0;
    std::unique_ptr<StoreIndex> m_index;
};

} // namespace outlook
