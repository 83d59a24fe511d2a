#include "platform/outlook/Folder.h"

#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ItemFilter.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/OutlookLogging.h"
#include "platform/outlook/PimStore.h"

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
#include <unistd.h>

namespace outlook {

namespace {

QString hexHash(const QString& text, QCryptographicHash::Algorithm algorithm, int length)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), algorithm).toHex().toUpper().left(length));
}

// A file's modification time and size straight from stat(). QFileInfo would
// turn every time into a local QDateTime, which costs more than the stat
// itself, and a folder is checked file by file on every walk.
struct FileStamp
{
    qint64 modified = -1; // nanoseconds
    qint64 size = -1;
    bool regular = false;
};

FileStamp stampAt(int dirFd, const char* name)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, 0) != 0)
        return {};
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size),
            S_ISREG(st.st_mode)};
}

FileStamp stampOf(const QString& path)
{
    return stampAt(AT_FDCWD, QFile::encodeName(path).constData());
}

// The files of a folder (links to files included, hidden ones not) with their stamps.
QList<QPair<QString, FileStamp>> listFiles(const QString& path, bool& readable)
{
    QList<QPair<QString, FileStamp>> files;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    readable = dir != nullptr;
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const FileStamp stamp = stampAt(::dirfd(dir), entry->d_name);
        if (stamp.regular)
            files.append({QFile::decodeName(entry->d_name), stamp});
    }
    ::closedir(dir);
    return files;
}

QString suffixOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isMaildir(const QString& path)
{
    const QDir dir(path);
    return dir.exists(QStringLiteral("cur")) && dir.exists(QStringLiteral("new"));
}

} // namespace

std::shared_ptr<Item> Items::item(int index) const
{
    if (index < 1 || index > count())
        throw OutlookError(QStringLiteral("Array index out of bounds: %1").arg(index));
    return m_items.at(size_t(index - 1));
}

Items Items::restrict(const QString& filter) const
{
    const ItemFilter condition = ItemFilter::parse(filter);
    std::vector<std::shared_ptr<Item>> passed;
    for (const auto& item : m_items)
        if (condition.matches(*item))
            passed.push_back(item);
    return Items(std::move(passed));
}

Folder::Folder(PimStore* pim, Folder* parent, const QString& path, const QString& name,
               const QString& storeId, const QString& relativePath, QSet<QString> ancestors)
    : m_pim(pim), m_parent(parent), m_path(path), m_name(name), m_storeId(storeId),
      m_prefix(hexHash(storeId + QLatin1Char('\n') + relativePath, QCryptographicHash::Sha512, 80)),
      m_ancestors(std::move(ancestors))
{}

Folder::~Folder() = default;

void Folder::refreshFolders()
{
    const QDateTime modified = QFileInfo(m_path).lastModified();
    if (m_foldersKnown && modified == m_foldersScanned)
        return;
    m_foldersKnown = true;
    m_foldersScanned = modified;
    const bool maildir = isMaildir(m_path);
    const QFileInfoList dirs =
        QDir(m_path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<std::unique_ptr<Folder>> kept;
    for (const QFileInfo& fi : dirs) {
        const QString name = fi.fileName();
        if (maildir && (name == QLatin1String("cur") || name == QLatin1String("new") ||
                        name == QLatin1String("tmp")))
            continue;
        const QString canonical = fi.canonicalFilePath();
        if (canonical.isEmpty() || m_ancestors.contains(canonical)) {
            qCWarning(lcOutlook) << "Skipping folder that leads back into itself:" << fi.filePath();
            continue;
        }
        auto same = std::find_if(m_folders.begin(), m_folders.end(),
                                 [&](const auto& f) { return f && f->m_name == name; });
        if (same != m_folders.end()) {
            kept.push_back(std::move(*same));
            continue;
        }
        QSet<QString> ancestors = m_ancestors;
        ancestors.insert(canonical);
        QString relative = name;
        for (Folder* f = this; f->m_parent; f = f->m_parent)
            relative = f->m_name + QLatin1Char('/') + relative;
        kept.push_back(std::make_unique<Folder>(m_pim, this, fi.filePath(), name, m_storeId,
                                                relative, std::move(ancestors)));
    }
    // Folders that went away stay alive (callers may hold them) but leave the list.
    for (auto& gone : m_folders)
        if (gone)
            m_retired.push_back(std::move(gone));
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

void Folder::collectFolders(QList<Folder*>& into)
{
    refreshFolders();
    for (const auto& f : m_folders) {
        into.append(f.get());
        f->collectFolders(into);
    }
}

Items Folder::items()
{
    refresh();
    std::vector<std::shared_ptr<Item>> list;
    list.reserve(size_t(m_order.size()));
    for (const QString& name : std::as_const(m_order))
        if (const auto& item = m_entries.value(name).item)
            list.push_back(item);
    return Items(std::move(list));
}

std::shared_ptr<Item> Folder::findItem(const QString& itemKey)
{
    // Identifiers asked for are those of items read before. While the folder
    // (no file added, removed or renamed) and the item's own file are as they
    // were, the map answers without listing the folder again.
    if (const auto item = m_byKey.value(itemKey);
        item && m_itemsScanned >= 0 && stampOf(m_path).modified == m_itemsScanned) {
        const auto entry = m_entries.constFind(item->m_fileName);
        const FileStamp now = stampOf(m_path + QLatin1Char('/') + item->m_fileName);
        if (entry != m_entries.cend() && entry->stamp == now.modified && entry->size == now.size)
            return item;
    }
    refresh();
    return m_byKey.value(itemKey);
}

// True when no file was added, removed or renamed (the folder's own time is
// as it was at the last listing) and every known file still has the time and
// size it had: the common case of a pane filling again, answered with one
// stat per file instead of a listing, a sort and a comparison of names.
bool Folder::unchangedSinceScan() const
{
    if (m_itemsScanned < 0 || m_scannedMaildir || m_encodedOrder.size() != size_t(m_order.size()))
        return false;
    const int dirFd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0)
        return false;
    struct stat st;
    bool unchanged = ::fstat(dirFd, &st) == 0 &&
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == m_itemsScanned;
    for (qsizetype i = 0; unchanged && i < m_order.size(); ++i) {
        const FileStamp now = stampAt(dirFd, m_encodedOrder[size_t(i)].constData());
        const auto entry = m_entries.constFind(m_order.at(i));
        unchanged =
            entry != m_entries.cend() && entry->stamp == now.modified && entry->size == now.size;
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
    QStringList seen;
    bool changed = false;
    bool readable = true;
    // Items are the known files of the folder, and any file of a Maildir's cur/ and new/.
    QList<QPair<QString, FileStamp>> files;
    for (const auto& [name, stamp] : listFiles(m_path, readable)) {
        const QString suffix = suffixOf(name);
        if (suffix == QLatin1String("vcf") || suffix == QLatin1String("ics") ||
            suffix == QLatin1String("eml"))
            files.append({name, stamp});
    }
    if (!readable)
        qCWarning(lcOutlook) << "Cannot read folder" << m_path;
    m_scannedMaildir = isMaildir(m_path);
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
        auto it = m_entries.find(name);
        if (it != m_entries.end() && it->stamp == stamp.modified && it->size == stamp.size)
            continue;
        const QString filePath = m_path + QLatin1Char('/') + name;
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            if (!file.exists()) {
                seen.removeLast(); // gone between listing and reading
                m_entries.remove(name);
            } else {
                qCWarning(lcOutlook) << "Cannot read" << filePath << file.errorString();
                m_entries.insert(name, {stamp.modified, stamp.size, nullptr});
            }
            changed = true;
            continue;
        }
        const QByteArray data = file.readAll();
        m_pim->countRead();
        const QString suffix = suffixOf(name);
        std::shared_ptr<Item> item;
        if (name.contains(QLatin1Char('/'))) // Maildir names carry no meaningful suffix
            item = MailItem::fromData(this, data, QFileInfo(filePath).lastModified());
        else if (suffix == QLatin1String("vcf"))
            item = ContactItem::fromData(this, data);
        else if (suffix == QLatin1String("ics"))
            item = CalendarItem::fromData(this, data);
        else
            item = MailItem::fromData(this, data, QFileInfo(filePath).lastModified());
        if (!item)
            qCWarning(lcOutlook) << "Skipping malformed file" << filePath;
        else
            item->m_fileName = name;
        // A file changed in place that keeps its UID keeps its key: the new
        // item takes the old one's place without working out every key again.
        const std::shared_ptr<Item> old = it != m_entries.end() ? it->item : nullptr;
        if (item && old && !old->m_itemKey.isEmpty() && old->m_uid == item->m_uid) {
            item->m_itemKey = old->m_itemKey;
            item->m_uidKey = old->m_uidKey;
            m_byKey.insert(item->m_itemKey, item);
        } else {
            changed = true;
        }
        m_entries.insert(name, {stamp.modified, stamp.size, item});
    }
    if (seen.size() != m_entries.size()) {
        const QSet<QString> present(seen.begin(), seen.end());
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = present.contains(it.key()) ? std::next(it) : m_entries.erase(it);
        changed = true;
    }
    std::sort(seen.begin(), seen.end());
    if (changed || m_order != seen) {
        m_order = seen;
        assignKeys();
    }
    m_encodedOrder.clear();
    m_encodedOrder.reserve(size_t(m_order.size()));
    for (const QString& name : std::as_const(m_order))
        m_encodedOrder.push_back(QFile::encodeName(name));
}

void Folder::assignKeys()
{
    QHash<QString, int> uidCount;
    for (const QString& name : std::as_const(m_order))
        if (const auto& item = m_entries.value(name).item)
            ++uidCount[item->m_uid];
    m_byKey.clear();
    for (const QString& name : std::as_const(m_order)) {
        const auto& item = m_entries.value(name).item;
        if (!item)
            continue;
        // A UID names the item wherever its file lives; only where it is missing
        // or shared does the file name have to stand in.
        const bool uidUsable = !item->m_uid.isEmpty() && uidCount.value(item->m_uid) == 1;
        if (uidUsable && item->m_uidKey.isEmpty())
            item->m_uidKey =
                hexHash(QLatin1String("uid\n") + item->m_uid, QCryptographicHash::Sha1, 40);
        item->m_itemKey =
            uidUsable ? item->m_uidKey
                      : hexHash(QLatin1String("file\n") + name, QCryptographicHash::Sha1, 40);
        m_byKey.insert(item->m_itemKey, item);
    }
}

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

void Folder::store(Item& item)
{
    refresh();
    const bool isNew = item.m_fileName.isEmpty();
    const QString name = isNew ? freeFileName(item.m_uid, item.fileExtension()) : item.m_fileName;
    const QString path = QDir(m_path).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(item.serialize()) < 0 || !file.commit())
        throw OutlookError(QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString()));
    item.m_fileName = name;
    const FileStamp stamp = stampOf(path);
    m_entries.insert(name, {stamp.modified, stamp.size, item.shared_from_this()});
    if (!m_order.contains(name)) {
        m_order.append(name);
        std::sort(m_order.begin(), m_order.end());
    }
    assignKeys();
}

void Folder::remove(Item& item)
{
    if (item.m_fileName.isEmpty())
        return;
    const QString path = item.filePath();
    QFile file(path);
    if (file.exists() && !file.remove())
        throw OutlookError(
            QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()));
    m_entries.remove(item.m_fileName);
    m_order.removeOne(item.m_fileName);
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
    throw OutlookError(QStringLiteral("Unknown item type %1.").arg(int(kind)));
}

} // namespace outlook
