// The folder's answers from the store index: bringing the index up to date
// with the files, and the listings made from its rows without the files.
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/FolderFiles.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/StoreIndex.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <tuple>

namespace outlook {

using namespace folderfiles;

namespace {

// The keys a first reading gives items (see Folder::assignKeys()), worked
// out from rows of the store index: a UID that one item carries names it;
// of several carriers the one in the shortest file name, then the first,
// holds it, and the others are named by file and place.
class RowKeys
{
public:
    // Holds a reference to the index, which must outlive it. m_holders remembers, for each shared
    // UID, the place that holds it, so the index is asked about a UID at most once while this
    // object lives.
    RowKeys(StoreIndex& index, const QString& folderKey) : m_index(index), m_folderKey(folderKey) {}

    // The item's key; holds tells whether it is its UID's.
    QString keyOf(const IndexedRow& row, bool& holds)
    {
        // A UID carried by exactly one item names that item; a count of zero gives false here and
        // is not above one, so such a row falls through to its file key.
        holds = row.uidCarriers == 1;
        if (row.uidCarriers > 1) {
            auto holder = m_holders.find(row.item.uid);
            if (holder == m_holders.end()) {
                const auto places = m_index.carriersOf(m_folderKey, row.item.uid);
                const auto first = std::min_element(
                    places.begin(), places.end(), [](const auto& a, const auto& b) {
                        // The winner is the shortest file name first, then the lower name, then
                        // the lower position. For example, among ("b.ics", 2), ("a.ics", 5) and
                        // ("ab.ics", 0), the two five-character names tie on length, and "a.ics"
                        // sorts first, so ("a.ics", 5) holds the UID.
                        return std::make_tuple(a.first.size(), a.first, a.second) <
                               std::make_tuple(b.first.size(), b.first, b.second);
                    });
                // When the index names no carriers, the place (empty name, -1) is stored. No row
                // matches it, so every carrier of that UID gets its file key.
                holder = m_holders.insert(
                    row.item.uid, first != places.end() ? *first : std::make_pair(QString(), -1));
            }
            // Only the row at exactly the holding file and position takes the UID key; every other
            // carrier is named by file and place.
            holds = holder->first == row.fileName && holder->second == row.item.position;
        }
        return holds ? uidKeyOf(row.item.uid) : fileKey(row.fileName, row.item.position);
    }

private:
    StoreIndex& m_index;
    QString m_folderKey;
    QHash<QString, std::pair<QString, int>> m_holders;
};

} // namespace

// Calendar items give their own summary. Other items get kind, UID, position and digest, and cards
// also get their names and dates as Julian day numbers, left empty when the date is invalid. It
// runs inside updateIndex's reading on several threads at once.
ItemSummary Folder::summaryOf(const Item& item)
{
    if (const auto* event = dynamic_cast<const CalendarItem*>(&item))
        return event->summary();
    ItemSummary known;
    known.kind = int(item.kind());
    known.uid = item.uid();
    known.position = item.m_position;
    known.digest = item.m_digest;
    if (const auto* contact = dynamic_cast<const ContactItem*>(&item)) {
        known.fileAs = contact->fileAs();
        known.company = contact->companyName();
        known.fullName = contact->fullName();
        const auto day = [](const QDate& date) {
            return date.isValid() ? std::optional<qint64>(date.toJulianDay()) : std::nullopt;
        };
        known.birthday = day(contact->birthday());
        known.anniversary = day(contact->anniversary());
    }
    return known;
}

QString Folder::indexKey() const
{
    // The index files a folder under its path relative to the store root. For example, root /x and
    // folder /x/Cal/Work give "Cal/Work".
    return QDir(m_pim->rootPath()).relativeFilePath(m_path);
}

// True when the index agrees with the files afterwards. False when there is no index, the folder
// is a maildir, a listed file holds one item, or a file cannot be read; callers then read the
// folder itself.
bool Folder::updateIndex(const QString& folderKey)
{
    StoreIndex* index = m_pim->index();
    if (!index || isMaildir(m_path))
        return false;
    // Taken before looking: a change made meanwhile shows next time.
    const qint64 folderStamp = stampOf(m_path).modified;
    const FolderChanges changes = index->changesOf(folderKey, m_path);
    // Nothing was added or removed and no stamp moved, so the index is already current.
    if (changes.listingSame && changes.changed.isEmpty())
        return true;
    // The files to look at, with their stamps now: those whose stamps moved
    // when nothing was added or removed, else the whole listing.
    QHash<QString, FileStamp> present;
    // Only the changed names are checked. A name that no longer stats as a regular file stays out
    // of present and is forgotten below.
    if (changes.listingSame) {
        for (const QString& name : changes.changed)
            if (const FileStamp stamp = stampOf(m_path + QLatin1Char('/') + name); stamp.regular)
                present.insert(name, stamp);
    } else {
        bool readable = true;
        for (const auto& [name, stamp] : listFiles(m_path, readable)) {
            if (!listedSuffix(suffixOf(name)))
                continue;
            // One listed file that holds a single item (a message) puts the whole folder outside
            // the index.
            if (!indexable(name))
                return false;
            present.insert(name, stamp);
        }
        // A folder that could not be opened gives false rather than having all its rows forgotten.
        if (!readable)
            return false;
    }
    const QHash<QString, IndexedFile> known = index->folder(folderKey, false);
    std::vector<IndexedFile> toIndex;
    QStringList toForget;
    // When the listing changed, every file present is a candidate. Files that have vanished are
    // added to toForget after reading.
    const QStringList names = changes.listingSame ? changes.changed : QStringList(present.keys());
    for (const QString& name : names) {
        const auto stamp = present.constFind(name);
        if (stamp == present.cend()) {
            toForget.append(name);
            continue;
        }
        const auto indexed = known.constFind(name);
        // An unchanged stamp means the recorded rows stand, and the file is not read.
        if (indexed != known.cend() && sameStamp(*indexed, *stamp))
            continue;
        IndexedFile now;
        now.name = name;
        now.size = stamp->size;
        now.modified = stamp->modified;
        now.changed = stamp->changed;
        now.inode = stamp->inode;
        if (indexed != known.cend())
            now.hash = indexed->hash; // what it held when it was recorded
        toIndex.push_back(std::move(now));
    }
    // Reading and parsing is the work of a first building: shared among the
    // cores. Each file is read by one of them alone.
    std::atomic<bool> unreadable = false;
    // Each index i is touched by one part only, so toIndex is filled without locks. unreadable is
    // atomic so that one failure also stops the other parts at their next file.
    const auto readShare = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && !unreadable; ++i) {
            IndexedFile& now = toIndex[i];
            const QString filePath = m_path + QLatin1Char('/') + now.name;
            QFile file(filePath);
            if (!file.open(QIODevice::ReadOnly)) {
                unreadable = true; // the folder's own reading tells what is wrong
                return;
            }
            const QByteArray data = file.readAll();
            const QByteArray recorded = now.hash;
            now.hash = contentHash(data);
            // A file whose stamp moved but whose bytes hash the same as recorded, such as one only
            // touched, is not parsed again. A file new to the index has no recorded hash and is
            // always parsed.
            now.sameItems = !recorded.isEmpty() && recorded == now.hash;
            if (!now.sameItems)
                for (const auto& item : readItems(now.name, data, filePath, now.problem))
                    now.items.push_back(summaryOf(*item));
        }
    };
    // Fewer than 64 files are read on this thread. More are split into up to four parts; for
    // example, 100 files on four cores give parts of 25.
    shareAmongCores(toIndex.size(), 64, readShare);
    if (unreadable)
        return false;
    // Counted after all parts have joined, once per file read, so countRead is only called from
    // this thread.
    for (size_t i = 0; i < toIndex.size(); ++i)
        m_pim->countRead();
    // A full listing also forgets every recorded file that is no longer present.
    if (!changes.listingSame)
        for (auto it = known.cbegin(); it != known.cend(); ++it)
            if (!present.contains(it.key()))
                toForget.append(it.key());
    // The folder's stamp from before the listing is stored with the changes.
    return index->update(folderKey, toIndex, toForget, folderStamp);
}

// Rows are sorted into the folder's reading order so that keys and list order match a reading of
// the files. Rows for which CalendarItem::fromSummary gives nothing are skipped.
std::vector<std::shared_ptr<Item>> Folder::fromRows(const QString& folderKey,
                                                    std::vector<IndexedRow> rows)
{
    sortRows(rows);
    RowKeys keys(*m_pim->index(), folderKey);
    std::vector<std::shared_ptr<Item>> items;
    items.reserve(rows.size());
    for (const IndexedRow& row : rows) {
        std::shared_ptr<Item> item = CalendarItem::fromSummary(this, row.item);
        if (!item)
            continue;
        item->m_fileName = row.fileName;
        item->m_position = row.item.position;
        item->m_digest = row.item.digest;
        bool holds = false;
        item->m_itemKey = keys.keyOf(row, holds);
        // The UID key is set only when the item holds its UID, as a first reading would set it.
        if (holds)
            item->m_uidKey = item->m_itemKey;
        items.push_back(std::move(item));
    }
    return items;
}

// Nothing means the folder must be read instead: m_entries is not empty, the update failed, the
// index gave no rows, or a row is a card. starts is a range in milliseconds since the epoch.
std::optional<Items> Folder::itemsFromIndex(const std::optional<std::pair<qint64, qint64>>& starts,
                                            bool alarmsOnly)
{
    if (!m_entries.isEmpty())
        return std::nullopt;
    const QString folderKey = indexKey();
    if (!updateIndex(folderKey))
        return std::nullopt;
    noteIndexedProblems(folderKey);
    std::optional<StoreIndex::Range> range;
    if (starts)
        range = StoreIndex::Range{starts->first, starts->second};
    std::optional<std::vector<IndexedRow>> rows =
        m_pim->index()->rows(folderKey, range, alarmsOnly);
    // Cards are made from their files only.
    if (!rows || std::any_of(rows->begin(), rows->end(), [](const IndexedRow& row) {
            return ItemKind(row.item.kind) == ItemKind::Contact;
        }))
        return std::nullopt;
    return Items(fromRows(folderKey, std::move(*rows)));
}

// Nothing means undecided, so the folder is read. An empty pointer means no item has the key.
// Otherwise the item is freshly read from its file.
std::optional<std::shared_ptr<Item>> Folder::itemFromIndex(const QString& itemKey)
{
    const QString folderKey = indexKey();
    if (!updateIndex(folderKey))
        return std::nullopt;
    const std::optional<std::vector<IndexedRow>> candidates =
        m_pim->index()->rowsWithKey(folderKey, itemKey);
    if (!candidates)
        return std::nullopt;
    RowKeys keys(*m_pim->index(), folderKey);
    for (const IndexedRow& row : *candidates) {
        bool holds = false;
        // Candidates are checked by the key they would actually get, so a row whose UID is held
        // elsewhere is passed over.
        if (keys.keyOf(row, holds) != itemKey)
            continue;
        const QString filePath = m_path + QLatin1Char('/') + row.fileName;
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray data = file.readAll();
        m_pim->countRead();
        QString problem;
        for (std::shared_ptr<Item>& item : readItems(row.fileName, data, filePath, problem)) {
            // Position and digest must both match the row, so a file changed since indexing never
            // yields a different item under this key.
            if (item->m_position != row.item.position || item->m_digest != row.item.digest)
                continue;
            item->m_itemKey = itemKey;
            if (holds)
                item->m_uidKey = itemKey;
            return item;
        }
        return std::nullopt; // changed since it was indexed: the folder is read
    }
    // No candidate takes the key, so the folder has no such item.
    return std::shared_ptr<Item>();
}

// Falls back to items() whenever the index cannot answer; listedItems does the same.
Items Folder::itemsWithAlarms()
{
    if (std::optional<Items> indexed = itemsFromIndex(std::nullopt, true))
        return *indexed;
    return items();
}

Items Folder::listedItems()
{
    if (std::optional<Items> indexed = itemsFromIndex(std::nullopt))
        return *indexed;
    return items();
}

// The fallback keeps appointments that start within from and to inclusive, and every recurring one
// whatever its start. Items that are not appointments are dropped.
Items Folder::itemsStartingBetween(const QDateTime& from, const QDateTime& to)
{
    if (std::optional<Items> indexed =
            itemsFromIndex(std::make_pair(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch())))
        return *indexed;
    std::vector<std::shared_ptr<Item>> passed;
    for (const auto& item : items()) {
        const auto* event = dynamic_cast<const AppointmentItem*>(item.get());
        if (!event)
            continue;
        const QDateTime start = event->start();
        if (event->recurs() || (start.isValid() && start >= from && start <= to))
            passed.push_back(item);
    }
    return Items(std::move(passed));
}

// One row per item in reading order. When the index cannot answer, the rows come from items().
std::vector<Folder::ContactRow> Folder::contactRows()
{
    std::vector<ContactRow> rows;
    if (m_entries.isEmpty()) {
        const QString folderKey = indexKey();
        if (updateIndex(folderKey)) {
            noteIndexedProblems(folderKey);
            std::optional<std::vector<IndexedRow>> found =
                m_pim->index()->rows(folderKey, std::nullopt);
            if (!found)
                return contactRowsOf(items());
            std::vector<IndexedRow>& indexed = *found;
            sortRows(indexed);
            RowKeys keys(*m_pim->index(), folderKey);
            for (const IndexedRow& row : indexed) {
                ContactRow contact;
                // Calendar items among the cards keep their places, unnamed.
                contact.isContact = ItemKind(row.item.kind) == ItemKind::Contact;
                if (contact.isContact) {
                    bool holds = false;
                    contact.entryId = m_prefix + keys.keyOf(row, holds);
                    contact.fileAs = row.item.fileAs;
                    contact.company = row.item.company;
                    contact.fullName = row.item.fullName;
                    const auto day = [](const std::optional<qint64>& julian) {
                        return julian ? QDate::fromJulianDay(*julian) : QDate();
                    };
                    contact.birthday = day(row.item.birthday);
                    contact.anniversary = day(row.item.anniversary);
                }
                rows.push_back(std::move(contact));
            }
            return rows;
        }
    }
    return contactRowsOf(items());
}

// Items that are not cards give default rows with isContact false, keeping their places.
std::vector<Folder::ContactRow> Folder::contactRowsOf(const Items& items)
{
    std::vector<ContactRow> rows;
    for (const auto& item : items) {
        ContactRow row;
        if (const auto* contact = dynamic_cast<const ContactItem*>(item.get())) {
            row.isContact = true;
            row.entryId = contact->entryId();
            row.fileAs = contact->fileAs();
            row.company = contact->companyName();
            row.fullName = contact->fullName();
            row.birthday = contact->birthday();
            row.anniversary = contact->anniversary();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Marks the folder listable and replaces its list of skipped files with the problems the index
// recorded.
void Folder::noteIndexedProblems(const QString& folderKey)
{
    m_listable = true;
    m_indexedSkipped.clear();
    for (const auto& [name, problem] : m_pim->index()->problems(folderKey))
        m_indexedSkipped.append({name, problem});
}

} // namespace outlook
