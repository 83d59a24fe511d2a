/*
 * Reads one directory of a store into Item objects and keeps them current with the files on disk.
 * refresh() lists the files, keeps each Entry whose stamp still matches, takes unchanged calendar
 * files from the store index, and parses the rest. assignKeys() then rebuilds the key map from
 * m_order and m_entries. The writers store(), storeCopy() and remove() call refresh() first, go
 * through writeFile(), and end with a new key assignment, so lookups by key see what was written.
 * Subfolders are built lazily by refreshFolders(); a subfolder that vanishes from disk is retired
 * but kept alive, so pointers already handed out stay valid.
 */
#include "platform/outlook/Folder.h"

#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/FolderFiles.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/ItemFilter.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/OutlookLogging.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/StoreIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace outlook {

using namespace folderfiles;

namespace {
// gone selects the wording for an item whose part can no longer be found in its file; otherwise
// the wording is for a file whose bytes differ from what was read.
OutlookError changedElsewhere(const QString& path, bool gone)
{
    return OutlookError(
        gone ? QStringLiteral("Another program removed the item from \"%1\" since it was read.")
                   .arg(path)
             : QStringLiteral("Another program changed the item in \"%1\" since it was read.")
                   .arg(path),
        OutlookError::Reason::ChangedElsewhere);
}

} // namespace

// Counting starts at 1: index 1 gives m_items[0], and 0 or count()+1 throws.
std::shared_ptr<Item> Items::item(int index) const
{
    if (index < 1 || index > count())
        throw OutlookError(QStringLiteral("Array index out of bounds: %1").arg(index));
    return m_items.at(size_t(index - 1));
}

// A filter that does not parse throws before any item is tested. The result shares the same item
// pointers and keeps their order.
Items Items::restrict(const QString& filter) const
{
    const ItemFilter condition = ItemFilter::parse(filter);
    std::vector<std::shared_ptr<Item>> passed;
    for (const auto& item : m_items)
        if (condition.matches(*item))
            passed.push_back(item);
    return Items(std::move(passed));
}

// The EntryID prefix depends only on the store id and the relative path, so a folder at the same
// place in the same store gets the same prefix each time it is built. The newline keeps the two
// parts from running together.
Folder::Folder(PimStore* pim, Folder* parent, const QString& path, const QString& name,
               const QString& storeId, const QString& relativePath, QSet<QString> ancestors)
    : m_pim(pim), m_parent(parent), m_path(path), m_name(name), m_storeId(storeId),
      m_prefix(hexHash(storeId + QLatin1Char('\n') + relativePath, QCryptographicHash::Sha512, 80)),
      m_ancestors(std::move(ancestors))
{}

Folder::~Folder() = default;

// The directory's own modification time moves when entries are added, removed or renamed. An
// unchanged time means the subfolder list needs no new listing.
void Folder::refreshFolders()
{
    const QDateTime modified = QFileInfo(m_path).lastModified();
    if (m_foldersKnown && modified == m_foldersScanned)
        return;
    m_foldersKnown = true;
    m_foldersScanned = modified;
    // In a Maildir, cur, new and tmp hold messages, not subfolders.
    const bool maildir = isMaildir(m_path);
    const QFileInfoList dirs =
        QDir(m_path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<std::unique_ptr<Folder>> kept;
    for (const QFileInfo& fi : dirs) {
        const QString name = fi.fileName();
        if (maildir && (name == QLatin1String("cur") || name == QLatin1String("new") ||
                        name == QLatin1String("tmp")))
            continue;
        // The canonical path resolves links. It is empty for a dangling link, and it is found
        // among the ancestors for a link that points back up, which would otherwise make
        // collectFolders() recurse without end.
        const QString canonical = fi.canonicalFilePath();
        if (canonical.isEmpty() || m_ancestors.contains(canonical)) {
            qCWarning(lcOutlook) << "Skipping folder that leads back into itself:" << fi.filePath();
            continue;
        }
        // An existing Folder with the same name (matched with case) is moved into kept. Its
        // pointer and its cached items survive the new listing. The move leaves a null in
        // m_folders, which the loop after this one skips.
        auto same = std::find_if(m_folders.begin(), m_folders.end(),
                                 [&](const auto& f) { return f && f->m_name == name; });
        if (same != m_folders.end()) {
            kept.push_back(std::move(*same));
            continue;
        }
        // The child's set holds its own canonical path, so its own children are checked against it
        // as well.
        QSet<QString> ancestors = m_ancestors;
        ancestors.insert(canonical);
        QString relative = name;
        // Walks up to the top folder, whose name is left out: for a child "2024" of a folder
        // "Work" directly under the top, relative becomes "Work/2024".
        for (Folder* f = this; f->m_parent; f = f->m_parent)
            relative = f->m_name + QLatin1Char('/') + relative;
        kept.push_back(std::make_unique<Folder>(m_pim, this, fi.filePath(), name, m_storeId,
                                                relative, std::move(ancestors)));
    }
    // Folders that went away stay alive (callers may hold them) but leave the list.
    for (auto& gone : m_folders)
        if (gone)
            m_retired.push_back(std::move(gone));
    // Folders not matched by name were moved to m_retired just before this line, so they live as
    // long as this folder does.
    m_folders = std::move(kept);
}

int Folder::folderCount()
{
    refreshFolders();
    return int(m_folders.size());
}

Folder* Folder::folder(int index)
{
    refreshFolders();
    if (index < 1 || index > int(m_folders.size()))
        throw OutlookError(QStringLiteral("Array index out of bounds: %1").arg(index));
    return m_folders.at(size_t(index - 1)).get();
}

// Names are compared without case, and the first match in name order wins, while refreshFolders()
// matches existing folders with case.
Folder* Folder::findFolder(const QString& name)
{
    refreshFolders();
    for (const auto& f : m_folders)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Folder* Folder::folders(const QString& name)
{
    if (Folder* f = findFolder(name))
        return f;
    throw OutlookError(
        QStringLiteral("The folder \"%1\" does not exist in \"%2\".").arg(name, m_name));
}

// Preorder: each folder is appended before its children, and each one is refreshed as it is
// reached.
void Folder::collectFolders(QList<Folder*>& into)
{
    refreshFolders();
    for (const auto& f : m_folders) {
        into.append(f.get());
        f->collectFolders(into);
    }
}

// Items come file by file in sorted file-name order, and within a file in file order. A name in
// m_order without an entry adds nothing.
Items Folder::items()
{
    refresh();
    std::vector<std::shared_ptr<Item>> list;
    list.reserve(size_t(m_order.size()));
    for (const QString& name : std::as_const(m_order)) {
        const auto entry = m_entries.constFind(name);
        if (entry != m_entries.cend())
            list.insert(list.end(), entry->items.begin(), entry->items.end());
    }
    return Items(std::move(list));
}

// The fast path holds only after a listing (m_itemsScanned not -1) and while the directory's time
// is unchanged.
std::shared_ptr<Item> Folder::findItem(const QString& itemKey)
{
    // Identifiers asked for are those of items read before. While the folder
    // (no file added, removed or renamed) and the item's own file are as they
    // were, the map answers without listing the folder again.
    if (const auto item = m_byKey.value(itemKey);
        item && m_itemsScanned >= 0 && stampOf(m_path).modified == m_itemsScanned) {
        // The item's own file is stamped as well, because rewriting a file in place does not move
        // the directory's time.
        const auto entry = m_entries.constFind(item->m_fileName);
        const FileStamp now = stampOf(m_path + QLatin1Char('/') + item->m_fileName);
        if (entry != m_entries.cend() &&
            entry->matches(now.modified, now.size, now.changed, now.inode))
            return item;
    }
    // Before the folder's items are read, the index names the file the item
    // is in, and that file alone is read.
    if (m_entries.isEmpty())
        if (std::optional<std::shared_ptr<Item>> found = itemFromIndex(itemKey))
            return *found;
    // This reading may assign keys again, so the key is looked up only after it.
    refresh();
    return m_byKey.value(itemKey);
}

// True when no file was added, removed or renamed (the folder's own time is
// as it was at the last listing) and every known file still has the time and
// size it had: the common case of a pane filling again, answered with one
// stat per file instead of a listing, a sort and a comparison of names.
bool Folder::unchangedSinceScan() const
{
    // Maildir folders never take this path: their files live in cur/ and new/, whose changes do
    // not move this folder's time. writeFile() changes m_order but not m_encodedOrder, so a count
    // that differs also forces a full reading.
    if (m_itemsScanned < 0 || m_scannedMaildir || m_encodedOrder.size() != size_t(m_order.size()))
        return false;
    // One directory descriptor serves every stampAt() call, which stats names relative to it.
    const int dirFd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0)
        return false;
    struct stat st;
    // The time is compared in nanoseconds, as m_itemsScanned keeps it: 12 s and 345 ns gives
    // 12000000345.
    bool unchanged = ::fstat(dirFd, &st) == 0 &&
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == m_itemsScanned;
    // The loop stops at the first file whose stamp or inode differs from its entry.
    for (qsizetype i = 0; unchanged && i < m_order.size(); ++i) {
        const FileStamp now = stampAt(dirFd, m_encodedOrder[size_t(i)].constData());
        const auto entry = m_entries.constFind(m_order.at(i));
        unchanged = entry != m_entries.cend() &&
                    entry->matches(now.modified, now.size, now.changed, now.inode);
    }
    ::close(dirFd);
    return unchanged;
}

void Folder::refresh()
{
    if (unchangedSinceScan())
        return;
    // Taken before the listing: a change made while listing shows next time.
    m_itemsScanned = stampOf(m_path).modified;
    // On the first reading, unchanged calendar files are answered from the
    // store index; what is read instead goes back into it.
    StoreIndex* index = m_pim->index();
    // The index names a folder by its path relative to the store root.
    const QString folderKey = index ? QDir(m_pim->rootPath()).relativeFilePath(m_path) : QString();
    QHash<QString, IndexedFile> known;
    // The index's record of the folder is whole when it was read whole at the
    // first reading and has not been set aside since.
    const bool firstReading = m_entries.isEmpty();
    // The index record is read only on the first reading. Later readings have known empty, so each
    // changed file is parsed or hashed again.
    if (index && firstReading) {
        known = index->folder(folderKey);
        m_indexGeneration = index->generation();
    }
    // If the index's generation has moved since the first reading, whole is false, and update()
    // below gets -1 instead of a folder stamp.
    bool whole = index && index->generation() == m_indexGeneration;
    std::vector<IndexedFile> toIndex;
    QStringList toForget;
    QStringList seen;
    bool changed = false;
    bool readable = true;
    // Items are the known files of the folder, and any file of a Maildir's cur/ and new/.
    QList<QPair<QString, FileStamp>> files;
    // Only names with a suffix that listedSuffix() accepts become items; other files in the folder
    // are ignored.
    for (const auto& [name, stamp] : listFiles(m_path, readable))
        if (listedSuffix(suffixOf(name)))
            files.append({name, stamp});
    if (!readable)
        qCWarning(lcOutlook) << "Cannot read folder" << m_path;
    m_listable = readable;
    m_scannedMaildir = isMaildir(m_path);
    // Maildir files are named "cur/x" or "new/x", so one entry map covers both subdirectories.
    // Names with a tmp suffix are skipped.
    if (m_scannedMaildir) {
        for (const char* sub : {"cur", "new"}) {
            bool subReadable = true;
            const QString subPath = m_path + QLatin1Char('/') + QLatin1String(sub);
            for (const auto& [name, stamp] : listFiles(subPath, subReadable))
                if (suffixOf(name) != QLatin1String("tmp"))
                    files.append({QLatin1String(sub) + QLatin1Char('/') + name, stamp});
        }
    }
    for (const auto& [name, stamp] : std::as_const(files)) {
        seen.append(name);
        // One file the index does not keep is enough to make the folder's record incomplete.
        whole = whole && indexable(name);
        // An entry whose stamp, size, change time and inode all match keeps its item objects
        // untouched.
        auto it = m_entries.find(name);
        if (it != m_entries.end() &&
            it->matches(stamp.modified, stamp.size, stamp.changed, stamp.inode))
            continue;
        const auto indexed = known.constFind(name);
        const bool recorded = indexed != known.cend() && sameStamp(*indexed, stamp);
        // The row is current and carries summaries, so the items come from it without opening the
        // file. changed is set because the new items need keys.
        if (recorded && summarized(name)) {
            m_entries.insert(name, {stamp.modified, stamp.size, fromIndex(name, *indexed),
                                    indexed->problem, stamp.changed, stamp.inode});
            changed = true;
            continue;
        }
        const QString filePath = m_path + QLatin1Char('/') + name;
        QFile file(filePath);
        // A file that cannot be opened is dropped from the index, so a stale row does not outlive
        // it. Whether it still exists separates a removal in progress from a read error.
        if (!file.open(QIODevice::ReadOnly)) {
            if (index && indexable(name))
                toForget.append(name);
            whole = false;
            if (!file.exists()) {
                seen.removeLast(); // gone between listing and reading
                m_entries.remove(name);
            } else {
                qCWarning(lcOutlook) << "Cannot read" << filePath << file.errorString();
                // The unreadable file keeps an entry with no items and a reason, so skippedFiles()
                // can report it and the next reading retries only if its stamp moves.
                m_entries.insert(name, {stamp.modified,
                                        stamp.size,
                                        {},
                                        QStringLiteral("cannot be read: ") + file.errorString(),
                                        stamp.changed,
                                        stamp.inode});
            }
            changed = true;
            continue;
        }
        const QByteArray data = file.readAll();
        m_pim->countRead();
        QString problem;
        std::vector<std::shared_ptr<Item>> items;
        // The index row is current but has no summaries, so the file is parsed.
        if (recorded) {
            // A card file the index knows as it is: its items are made from
            // the file, and the index has nothing to learn.
            items = readItems(name, data, filePath, problem);
        } else if (index && indexable(name)) {
            IndexedFile now;
            now.name = name;
            now.size = stamp.size;
            now.modified = stamp.modified;
            now.changed = stamp.changed;
            now.inode = stamp.inode;
            // The hash tells a file that was only touched or copied back unchanged from one whose
            // bytes changed.
            now.hash = contentHash(data);
            // Touched or copied back as it was: the bytes tell it needs no parsing.
            now.sameItems = indexed != known.cend() && indexed->hash == now.hash;
            if (now.sameItems && summarized(name)) {
                items = fromIndex(name, *indexed);
                problem = indexed->problem;
            } else {
                items = readItems(name, data, filePath, problem);
                // Summaries are attached only when the bytes differ from the index's row.
                if (!now.sameItems)
                    for (const auto& item : items)
                        now.items.push_back(summaryOf(*item));
            }
            now.problem = problem;
            toIndex.push_back(std::move(now));
        } else {
            items = readItems(name, data, filePath, problem);
        }
        // A file changed in place whose items keep their UIDs and places
        // keeps their keys: the new items take the old ones' places without
        // working out every key again.
        const std::vector<std::shared_ptr<Item>> old =
            it != m_entries.end() ? it->items : std::vector<std::shared_ptr<Item>>();
        // Keys carry over only when counts match and each old item had a key, with the same UID at
        // the same place. Editing one of three events keeps all three keys and leaves changed
        // false; adding a fourth event makes the counts differ and forces assignKeys().
        bool sameItems = old.size() == items.size();
        for (size_t i = 0; sameItems && i < items.size(); ++i)
            sameItems = !old[i]->m_itemKey.isEmpty() && old[i]->m_uid == items[i]->m_uid &&
                        old[i]->m_position == items[i]->m_position;
        if (sameItems) {
            for (size_t i = 0; i < items.size(); ++i) {
                items[i]->m_itemKey = old[i]->m_itemKey;
                items[i]->m_uidKey = old[i]->m_uidKey;
                // m_byKey must point at the new objects, since the old ones leave the entry.
                m_byKey.insert(items[i]->m_itemKey, items[i]);
                // The UID holder moves to the new object only if the old object held that UID.
                if (const auto held = m_uidHolders.constFind(items[i]->m_uid);
                    held != m_uidHolders.cend() && held->lock() == old[i])
                    m_uidHolders.insert(items[i]->m_uid, items[i]);
            }
        } else {
            changed = true;
        }
        m_entries.insert(name, {stamp.modified, stamp.size, std::move(items), problem,
                                stamp.changed, stamp.inode});
    }
    // Every seen name has an entry, so the sizes differ exactly when entries remain for files no
    // longer listed.
    const QSet<QString> present(seen.begin(), seen.end());
    if (seen.size() != m_entries.size()) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (present.contains(it.key())) {
                ++it;
                continue;
            }
            if (index && indexable(it.key()))
                toForget.append(it.key());
            it = m_entries.erase(it);
        }
        changed = true;
    }
    // Rows the index held for files that are gone are dropped. known is filled only on the first
    // reading.
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (!present.contains(it.key()))
            toForget.append(it.key());
    // The folder's stamp is recorded only for a complete, listable, non-Maildir reading; -1 marks
    // the record as not fit to answer for the whole folder.
    if (index)
        index->update(folderKey, toIndex, toForget,
                      whole && readable && !m_scannedMaildir ? m_itemsScanned : -1);
    // m_order is kept in QString order, and keys are assigned again only when items or the file
    // list changed.
    std::sort(seen.begin(), seen.end());
    if (changed || m_order != seen) {
        m_order = seen;
        assignKeys();
    }
    // The encoded names are rebuilt on every full reading for unchangedSinceScan().
    m_encodedOrder.clear();
    m_encodedOrder.reserve(size_t(m_order.size()));
    for (const QString& name : std::as_const(m_order))
        m_encodedOrder.push_back(QFile::encodeName(name));
}

// A file that holds one mail message becomes a single MailItem dated by the file's time. Other
// files are split into parts, one item per usable part.
std::vector<std::shared_ptr<Item>> Folder::readItems(const QString& name, const QByteArray& data,
                                                     const QString& filePath, QString& problem)
{
    std::vector<std::shared_ptr<Item>> items;
    if (holdsOneItem(name)) {
        if (auto item = MailItem::fromData(this, data, QFileInfo(filePath).lastModified())) {
            item->m_fileName = name;
            item->m_digest = partDigest(data);
            items.push_back(std::move(item));
        } else {
            qCWarning(lcOutlook) << "Skipping malformed file" << filePath;
            problem = QStringLiteral("is not a message that can be read");
        }
        return items;
    }
    const FileForm form = fileFormOf(name);
    const QList<FilePart> parts = splitParts(data, form);
    if (parts.isEmpty()) {
        qCWarning(lcOutlook) << "Skipping malformed file" << filePath;
        problem = form == FileForm::VCard
                      ? QStringLiteral("holds no card that can be read")
                      : QStringLiteral("holds no calendar item that can be read");
    }
    // Positions count every part, usable or not: if the second of three parts is malformed, items
    // get positions 0 and 2 and the problem reads "(1 of 3)".
    int unusable = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray own = parts.at(i).bytes(data);
        std::shared_ptr<Item> item;
        if (form == FileForm::VCard)
            item = ContactItem::fromData(this, own);
        else
            item = CalendarItem::fromData(this,
                                          parts.size() == 1 ? data : calendarView(data, parts, i));
        if (!item) {
            qCWarning(lcOutlook) << "Skipping malformed item" << i + 1 << "of" << filePath;
            ++unusable;
            problem = parts.size() == 1
                          ? QStringLiteral("is not well-formed")
                          : QStringLiteral("holds items that are not well-formed (%1 of %2)")
                                .arg(unusable)
                                .arg(parts.size());
            continue;
        }
        item->m_fileName = name;
        item->m_position = i;
        item->m_digest = partDigest(own);
        items.push_back(std::move(item));
    }
    return items;
}

// Summaries that make no item are dropped. Positions and digests come from the summary, so keys
// and later saves line up with the file.
std::vector<std::shared_ptr<Item>> Folder::fromIndex(const QString& name, const IndexedFile& known)
{
    std::vector<std::shared_ptr<Item>> items;
    items.reserve(known.items.size());
    for (const ItemSummary& summary : known.items) {
        std::shared_ptr<Item> item = CalendarItem::fromSummary(this, summary);
        if (!item)
            continue;
        item->m_fileName = name;
        item->m_position = summary.position;
        item->m_digest = summary.digest;
        items.push_back(std::move(item));
    }
    return items;
}

// Before any reading, the reasons come from what the index noted; after one, they come from the
// entries in file-name order.
QList<Folder::SkippedFile> Folder::skippedFiles() const
{
    if (m_entries.isEmpty())
        return m_indexedSkipped;
    QList<SkippedFile> skipped;
    for (const QString& name : m_order)
        if (const auto entry = m_entries.constFind(name);
            entry != m_entries.cend() && !entry->problem.isEmpty())
            skipped.append({name, entry->problem});
    return skipped;
}

// Keys are assigned in two passes: first one holder per UID, then a key for every item, in file
// order.
void Folder::assignKeys()
{
    QHash<QString, QList<Item*>> byUid;
    for (const QString& name : std::as_const(m_order))
        for (const auto& item : m_entries.value(name).items)
            if (!item->m_uid.isEmpty())
                byUid[item->m_uid].append(item.get());
    // A UID names the item wherever its file lives. Where several items carry
    // one (a sync tool's conflict copy beside the original), the item that
    // held its key keeps it and the others are named by file and place; on a
    // first reading the original is taken to be the one in the shortest file
    // name (copies get longer names), then the first.
    QHash<QString, Item*> holders;
    for (auto it = byUid.cbegin(); it != byUid.cend(); ++it) {
        const QList<Item*>& carriers = it.value();
        // A UID carried by one item needs no choice.
        Item* holder = carriers.size() == 1 ? carriers.first() : nullptr;
        if (!holder) {
            // The weak pointer fails to lock once the earlier holder is gone, and then a new
            // holder is chosen.
            const std::shared_ptr<Item> previous = m_uidHolders.value(it.key()).lock();
            if (previous && carriers.contains(previous.get()))
                holder = previous.get();
        }
        if (!holder)
            holder = *std::min_element(carriers.begin(), carriers.end(), [](Item* a, Item* b) {
                return std::make_tuple(a->m_fileName.size(), a->m_fileName, a->m_position) <
                       std::make_tuple(b->m_fileName.size(), b->m_fileName, b->m_position);
            });
        holders.insert(it.key(), holder);
    }
    // Both maps are rebuilt from scratch. Items without a UID, or not holding theirs, get keys
    // built from file name and position.
    m_byKey.clear();
    m_uidHolders.clear();
    for (const QString& name : std::as_const(m_order)) {
        for (const auto& item : m_entries.value(name).items) {
            const bool holds = !item->m_uid.isEmpty() && holders.value(item->m_uid) == item.get();
            // The UID key is worked out once per item object and kept in m_uidKey.
            if (holds && item->m_uidKey.isEmpty())
                item->m_uidKey = uidKeyOf(item->m_uid);
            if (holds)
                m_uidHolders.insert(item->m_uid, item);
            item->m_itemKey = holds ? item->m_uidKey : fileKey(name, item->m_position);
            m_byKey.insert(item->m_itemKey, item);
        }
    }
}

// Unsafe characters become underscores: a UID "a/b:1" with extension "ics" gives "a_b_1.ics", then
// "a_b_1-2.ics" and so on while the name is on disk or in m_entries. An empty or longer-than-80
// result is replaced by 40 hex characters hashed from the UID.
QString Folder::freeFileName(const QString& uid, const QString& extension) const
{
    QString base;
    for (const QChar c : uid) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('@');
        base.append(safe ? c : QChar(QLatin1Char('_')));
    }
    if (base.isEmpty() || base.size() > 80)
        base = hexHash(uid, QCryptographicHash::Sha1, 40);
    const QDir dir(m_path);
    QString name = base + QLatin1Char('.') + extension;
    for (int n = 2; dir.exists(name) || m_entries.contains(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + extension;
    return name;
}

// Only a missing file returns false; any other failure to open throws.
bool Folder::readCurrent(const Item& item, QByteArray& data) const
{
    QFile file(item.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return false;
        throw OutlookError(
            QStringLiteral("Cannot read \"%1\": %2").arg(file.fileName(), file.errorString()));
    }
    data = file.readAll();
    return true;
}

namespace {

// The place of item's own bytes in the parts of data: where they stand
// unchanged (at the item's place first); else, when loose is set, the item
// with its UID or, without one, its place. -1 when there is none.
int locate(const QList<FilePart>& parts, const QByteArray& data, const QByteArray& digest,
           const QString& uid, int position, bool loose)
{
    // The item's own place is tried first, since it is where an unchanged part is expected.
    if (position < parts.size() && partDigest(parts.at(position).bytes(data)) == digest)
        return position;
    for (int i = 0; i < parts.size(); ++i)
        if (i != position && partDigest(parts.at(i).bytes(data)) == digest)
            return i;
    // Without loose, only unchanged bytes count as the item.
    if (!loose)
        return -1;
    // With loose, the first part carrying the same UID is taken, even if its bytes changed.
    for (int i = 0; i < parts.size(); ++i)
        if (!uid.isEmpty() && parts.at(i).uid == uid)
            return i;
    // An item without a UID falls back to its place, but only if the part there has no UID either.
    return uid.isEmpty() && position < parts.size() && parts.at(position).uid.isEmpty() ? position
                                                                                        : -1;
}

} // namespace

void Folder::writeFile(const QString& name, const QByteArray& data)
{
    const QString path = QDir(m_path).filePath(name);
    // A null array removes the file; an empty but non-null array would write an empty file.
    if (data.isNull()) {
        QFile file(path);
        if (file.exists() && !file.remove())
            throw OutlookError(
                QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()));
        m_entries.remove(name);
        m_order.removeOne(name);
        return;
    }
    // The entry's other items describe the file as it was read; when it
    // changed since (another program wrote it just now) they are read again.
    const auto entry = m_entries.find(name);
    // Taken before writing, to tell whether the entry still describes the file as it was read.
    const FileStamp before = stampOf(path);
    const bool entryCurrent =
        entry != m_entries.end() &&
        entry->matches(before.modified, before.size, before.changed, before.inode);
    // QSaveFile writes to a temporary file that commit() puts in place, so a failed write leaves
    // the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) < 0 || !file.commit())
        throw OutlookError(QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString()));
    const FileStamp stamp = stampOf(path);
    if (entry == m_entries.end()) {
        m_entries.insert(name, {stamp.modified, stamp.size, {}, {}, stamp.changed, stamp.inode});
    } else {
        // Items that could not be read stay in the file, and so does the notice.
        entry->stamp = entryCurrent ? stamp.modified : -1;
        entry->size = stamp.size;
        entry->changed = stamp.changed;
        entry->inode = stamp.inode;
    }
    // A new name is appended and the list sorted again, which keeps m_order in the order refresh()
    // gives it.
    if (!m_order.contains(name)) {
        m_order.append(name);
        std::sort(m_order.begin(), m_order.end());
    }
}

// refresh() runs first so entries and keys reflect the disk. Unless overwrite is set, a save onto
// changed or vanished content throws instead of replacing it.
void Folder::store(Item& item, bool overwrite)
{
    refresh();
    const QByteArray own = item.partBytes();
    if (item.m_fileName.isEmpty()) {
        const QString name = freeFileName(item.m_uid, item.fileExtension());
        writeFile(name, item.serialize());
        item.m_fileName = name;
        item.m_position = 0;
    } else {
        const QString name = item.m_fileName;
        QByteArray current;
        const bool exists = readCurrent(item, current);
        // A vanished file is written again if its folder still exists; if the folder is gone, this
        // throws.
        if (!exists && !QFileInfo(m_path).isDir())
            throw OutlookError(
                QStringLiteral("Cannot save \"%1\": its folder is gone.").arg(item.filePath()));
        QByteArray updated;
        int position = 0;
        if (holdsOneItem(name)) {
            // A single-item file is checked by the digest of the whole file.
            if (exists && !overwrite && partDigest(current) != item.m_digest)
                throw changedElsewhere(item.filePath(), false);
            updated = item.serialize();
        } else {
            const FileForm form = fileFormOf(name);
            const QList<FilePart> parts = exists ? splitParts(current, form) : QList<FilePart>();
            position =
                locate(parts, current, item.m_digest, item.m_uid, item.m_position, overwrite);
            if (position < 0 && !overwrite)
                throw changedElsewhere(item.filePath(), true);
            // The part is replaced where it was found; an item not found is added after the last
            // part; with no parts (file gone or empty) the item alone becomes the file.
            if (position >= 0) {
                updated = spliceParts(current, parts.at(position), own);
            } else if (!parts.isEmpty()) {
                position = int(parts.size());
                updated = appendPart(current, form, own);
            } else {
                position = 0;
                updated = item.serialize();
            }
            // A zone the item was just moved into is described in the file.
            if (form == FileForm::Calendar)
                updated = withZonesOf(updated, item.serialize());
        }
        writeFile(name, updated);
        item.m_position = position;
    }
    // The digest is taken from the bytes just written, so the next save compares against them.
    item.m_digest = partDigest(own);
    // Keeps the entry's items in position order: storing at 1 between positions 0 and 2 inserts
    // there, and storing at an existing position replaces that item.
    auto& items = m_entries[item.m_fileName].items;
    const auto same = std::find_if(items.begin(), items.end(), [&](const auto& other) {
        return other->m_position >= item.m_position;
    });
    if (same != items.end() && (*same)->m_position == item.m_position)
        *same = item.shared_from_this();
    else
        items.insert(same, item.shared_from_this());
    assignKeys();
}

// The copy gets a fresh UID in its serialization so it does not share the original's UID key.
// stamp -1 makes the next refresh() parse the new file, and the item returned is the object made
// from that reading.
std::shared_ptr<Item> Folder::storeCopy(Item& item)
{
    refresh();
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = freeFileName(uid, item.fileExtension());
    writeFile(name, replaceUid(item.serialize(), uid));
    m_entries[name].stamp = -1; // read it as any new file
    refresh();
    const auto& items = m_entries.value(name).items;
    if (items.empty())
        throw OutlookError(QStringLiteral("Cannot read the copy back from \"%1\".")
                               .arg(QDir(m_path).filePath(name)));
    return items.front();
}

// An item never saved has no file and nothing to remove.
void Folder::remove(Item& item)
{
    if (item.m_fileName.isEmpty())
        return;
    refresh();
    const QString name = item.m_fileName;
    QByteArray current;
    int removed = -1;
    if (readCurrent(item, current)) {
        if (holdsOneItem(name)) {
            // A null array deletes the file.
            writeFile(name, QByteArray());
        } else {
            // The person asked for this item to go: it goes even when another
            // program changed it meanwhile, found by its UID or place.
            const FileForm form = fileFormOf(name);
            const QList<FilePart> parts = splitParts(current, form);
            removed = locate(parts, current, item.m_digest, item.m_uid, item.m_position, true);
            // Removing the last part deletes the file rather than leaving an empty calendar.
            if (removed >= 0)
                writeFile(name, parts.size() == 1
                                    ? QByteArray()
                                    : spliceParts(current, parts.at(removed), QByteArray()));
        }
    }
    if (const auto entry = m_entries.find(name); entry != m_entries.end()) {
        auto& items = entry->items;
        // Removes the item itself and whatever sits at the removed place, then shifts later places
        // down: removing 1 from 0, 1, 2 leaves 0, 1. With removed at -1, only the item itself
        // goes.
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const auto& other) {
                                       return other.get() == &item || other->m_position == removed;
                                   }),
                    items.end());
        for (const auto& other : items)
            if (removed >= 0 && other->m_position > removed)
                --other->m_position;
    }
    // Cleared fields mark the item as unsaved, so a later store() gives it a new file.
    item.m_fileName.clear();
    item.m_itemKey.clear();
    assignKeys();
}

std::shared_ptr<ContactItem> Folder::createContact()
{
    return ContactItem::create(this, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

std::shared_ptr<Item> Folder::createItem(ItemKind kind)
{
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    switch (kind) {
    case ItemKind::Contact:
        return ContactItem::create(this, uid);
    case ItemKind::Task:
    case ItemKind::Appointment:
    case ItemKind::Journal:
        return CalendarItem::create(this, kind, uid);
    case ItemKind::Mail:
        return MailItem::create(this, uid);
    }
    // Reached only for a value outside the listed kinds.
    throw OutlookError(QStringLiteral("Unknown item type %1.").arg(int(kind)));
}

} // namespace outlook
