#pragma once

#include "platform/outlook/Item.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace outlook {
class Folder;
}

namespace transfer {

// Where imported items go, by kind; a kind without a folder is skipped with
// a reason rather than put somewhere the person did not choose.
struct ImportTargets
{
    outlook::Folder* contacts = nullptr;
    outlook::Folder* tasks = nullptr;
    outlook::Folder* calendar = nullptr;
};

// What an import did, for the person and for the tool's output.
struct ImportSummary
{
    struct Skipped
    {
        QString file;
        QString item; // the item's name as the file gives it, or its place
        QString reason;
    };
    int contacts = 0;
    int tasks = 0;
    int events = 0;
    int alreadyPresent = 0;
    QList<Skipped> skipped;

    int added() const { return contacts + tasks + events; }
    // One line per count, then one per skipped item.
    QString text() const;
};

// Reads address books (.vcf) and calendars (.ics) written by other programs
// and adds their items to the store, one file per item, as the store itself
// writes them. Each item is read with the store's own readers, so an item
// that imports is one the program shows the same way afterwards.
//
// Two steps: read() takes every file apart and refuses the whole lot when
// any of them is not sound (nothing is written then); write() adds the
// items and, when one cannot be written or the person stops, takes back the
// ones already added, so an import lands whole or not at all.
class ItemImport
{
public:
    explicit ItemImport(const ImportTargets& targets);
    ~ItemImport();
    ItemImport(const ItemImport&) = delete;
    ItemImport& operator=(const ItemImport&) = delete;

    // False, with the reason in error(), when a file cannot be read or holds
    // something that is no well-formed card or calendar item.
    bool read(const QStringList& files);
    // How many items write() will add.
    int pending() const { return int(m_pending.size()); }

    // Called after each item written; answering false stops the import and
    // takes back what it added.
    using Progress = std::function<bool(int done, int total)>;
    // False, with the reason in error(), when the import was taken back.
    bool write(const Progress& progress = {});

    const ImportSummary& summary() const { return m_summary; }
    QString error() const { return m_error; }

private:
    struct Pending
    {
        std::shared_ptr<outlook::Item> item;
        QString file;
    };
    bool readFile(const QString& path);
    outlook::Folder* folderFor(outlook::ItemKind kind) const;
    bool alreadyPresent(outlook::Folder* folder, const QString& uid);
    void rollBack(const std::vector<std::shared_ptr<outlook::Item>>& added);

    ImportTargets m_targets;
    std::vector<Pending> m_pending;
    // UIDs per folder: those already there, and those this import brings.
    QHash<outlook::Folder*, QSet<QString>> m_uids;
    ImportSummary m_summary;
    QString m_error;
};

} // namespace transfer
