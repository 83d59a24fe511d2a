/*
 * Maps a root folder onto stores: each subfolder of the root, or symbolic link in it, becomes one
 * top-level Folder, found again by position, by name or through an item's entry identifier.
 * refresh() rescans the root only when its modification time moves, keeps the Folder objects of
 * names still present and moves the rest to m_retired, so pointers already handed out are not
 * destroyed. An unmounted store's identifier is kept in a hidden file inside it; a mounted tree's
 * is derived from where it lives. getItemFromID splits an entry identifier into a folder prefix
 * and an item part, filling a prefix cache from the named store on a miss.
 */
#include "platform/outlook/PimStore.h"

#include "platform/outlook/OutlookError.h"
#include "platform/outlook/OutlookLogging.h"
#include "platform/outlook/StoreIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

namespace outlook {

namespace {

const QString storeIdFile = QStringLiteral(".kestrova-store-id");

// True when every character is a hexadecimal digit of either case; an empty string passes, so both
// callers check the length first.
bool isHex(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

} // namespace

PimStore::PimStore(const QString& rootPath) : m_root(rootPath) {}

PimStore::~PimStore() = default;

// An empty indexFile means the root's default path; an index that is not usable() leaves m_index
// null, dropping any index set before, and the store then reads the files themselves.
void PimStore::useIndex(const QString& indexFile, IndexCheck check)
{
    auto index = std::make_unique<StoreIndex>(
        indexFile.isEmpty() ? StoreIndex::defaultPathFor(m_root) : indexFile, check);
    m_index = index->usable() ? std::move(index) : nullptr;
}

void PimStore::ensureDefaultStore()
{
    QDir root(m_root);
    // mkpath(".") creates the root itself together with any missing parents.
    if (!root.mkpath(QStringLiteral(".")))
        throw OutlookError(QStringLiteral("Cannot create the store folder \"%1\".").arg(m_root));
    // Any existing subfolder, store or not, means the root is not empty, and nothing is added.
    if (!root.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        return;
    for (const char* name : {"Contacts", "Tasks", "Calendar", "Inbox", "Journal"})
        root.mkpath(QStringLiteral("Personal Folders/") + QLatin1String(name));
    // Forces the next refresh() to rescan even if the root's modification time reads the same as
    // at the last scan.
    m_scannedOnce = false;
}

QString PimStore::storeIdFor(const QString& path, bool mounted) const
{
    // A mounted tree belongs to someone else (often a sync tool): it is named
    // by where it lives rather than by a file of ours written into it.
    if (mounted)
        return QString::fromLatin1(
            QCryptographicHash::hash(
                (QLatin1String("mount\n") + QFileInfo(path).canonicalFilePath()).toUtf8(),
                QCryptographicHash::Sha1)
                .toHex()
                .toUpper());
    // An unmounted store keeps its identifier in a hidden file at its top; a content of exactly 32
    // hex digits after trimming is reused, upper-cased.
    QFile existing(QDir(path).filePath(storeIdFile));
    if (existing.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(existing.readAll()).trimmed();
        if (id.size() == 32 && isHex(id))
            return id.toUpper();
    }
    // Otherwise a new UUID's 32 hex digits are written there through QSaveFile, so no reader sees
    // half a file; the trailing newline is trimmed away on the next read.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    QSaveFile file(existing.fileName());
    if (file.open(QIODevice::WriteOnly) && file.write(id.toLatin1() + '\n') > 0 && file.commit())
        return id;
    // When no identifier file can be written, the identifier is an MD5 of the folder's own name,
    // so it stays the same across runs as long as the name does.
    qCWarning(lcOutlook) << "Cannot keep a store identifier in" << path;
    return QString::fromLatin1(
        QCryptographicHash::hash((QLatin1String("store\n") + QFileInfo(path).fileName()).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex()
            .toUpper());
}

// Rescans only when the root's modification time differs from the last scan, since adding,
// removing or renaming an entry of the root changes that time.
void PimStore::refresh()
{
    const QFileInfo rootInfo(m_root);
    const QDateTime modified = rootInfo.lastModified();
    if (m_scannedOnce && modified == m_scanned)
        return;
    m_scannedOnce = true;
    m_scanned = modified;
    const QString rootCanonical = rootInfo.canonicalFilePath();
    std::vector<std::unique_ptr<Folder>> kept;
    const QFileInfoList dirs =
        QDir(m_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : dirs) {
        // canonicalFilePath is empty for a link whose target is gone; such an entry is skipped
        // too. Example: with root /data/pim, a link resolving to /data makes rootCanonical start
        // with "/data/", so it is skipped.
        const QString canonical = fi.canonicalFilePath();
        // A link to the root or to a folder holding it would nest the root in itself.
        if (canonical.isEmpty() || canonical == rootCanonical ||
            rootCanonical.startsWith(canonical + QLatin1Char('/'))) {
            qCWarning(lcOutlook) << "Skipping store that leads back into the root:"
                                 << fi.filePath();
            continue;
        }
        // A store already known by the same name keeps its Folder object and whatever it has
        // loaded, so a rescan does not build it again.
        auto same = std::find_if(m_stores.begin(), m_stores.end(),
                                 [&](const auto& f) { return f && f->name() == fi.fileName(); });
        if (same != m_stores.end()) {
            kept.push_back(std::move(*same));
            continue;
        }
        // fi.isSymLink() marks a mounted tree, whose identifier then comes from its canonical path
        // rather than a file written into it.
        const QString id = storeIdFor(fi.filePath(), fi.isSymLink());
        kept.push_back(std::make_unique<Folder>(this, nullptr, fi.filePath(), fi.fileName(), id,
                                                QString(),
                                                QSet<QString>{rootCanonical, canonical}));
    }
    // What is left in m_stores (names no longer present; moved-from slots are null) is retired,
    // not destroyed.
    for (auto& gone : m_stores)
        if (gone)
            m_retired.push_back(std::move(gone));
    m_stores = std::move(kept);
}

// Each call rescans if the root changed, so the count and the positions folder() uses may shift
// between calls.
int PimStore::folderCount()
{
    refresh();
    return int(m_stores.size());
}

// Positions count from 1 and follow the name order of the scan; 0 or anything past the count
// throws.
Folder* PimStore::folder(int index)
{
    refresh();
    if (index < 1 || index > int(m_stores.size()))
        throw OutlookError(QStringLiteral("Array index out of bounds: %1").arg(index));
    return m_stores.at(size_t(index - 1)).get();
}

// Names match case-insensitively; of two stores differing only in case, the first in name order
// wins.
Folder* PimStore::folders(const QString& name)
{
    refresh();
    for (const auto& f : m_stores)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    throw OutlookError(QStringLiteral("The folder \"%1\" does not exist.").arg(name));
}

// An entry identifier must be exactly 120 hex digits: the first 80 name the folder (its
// entryIdPrefix), the last 40 the item within it.
std::shared_ptr<Item> PimStore::getItemFromID(const QString& entryId, const QString& storeId)
{
    if (entryId.size() != 120 || !isHex(entryId))
        throw OutlookError(
            QStringLiteral("Could not open the item: \"%1\" is not an entry identifier.")
                .arg(entryId));
    refresh();
    // Prefixes are compared upper-cased, so identifiers in either case find the same folder.
    const QString prefix = entryId.left(80).toUpper();
    Folder* folder = m_byPrefix.value(prefix);
    // On a miss the cache is filled with every folder of each store whose StoreID matches, nested
    // ones through collectFolders; a prefix still absent afterwards means no such folder.
    if (!folder) {
        for (const auto& store : m_stores) {
            if (store->storeId().compare(storeId, Qt::CaseInsensitive) != 0)
                continue;
            QList<Folder*> all{store.get()};
            store->collectFolders(all);
            for (Folder* f : std::as_const(all))
                m_byPrefix.insert(f->entryIdPrefix(), f);
        }
        folder = m_byPrefix.value(prefix);
    }
    // A cached folder is used only if it belongs to the named store, so a right EntryID with
    // another StoreID fails.
    if (folder && folder->storeId().compare(storeId, Qt::CaseInsensitive) == 0)
        if (auto item = folder->findItem(entryId.mid(80).toUpper()))
            return item;
    throw OutlookError(QStringLiteral("Could not open the item."));
}

} // namespace outlook
