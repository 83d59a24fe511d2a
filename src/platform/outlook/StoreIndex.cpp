#include "platform/outlook/StoreIndex.h"

#include "platform/outlook/OutlookLogging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <sqlite3.h>

namespace outlook {

namespace {

// "KSIX": tells our index from any other SQLite file found under its name.
constexpr int applicationId = 0x4B534958;

// A file whose status changed this close to the moment it is recorded may
// be written again within the same tick of the file system's clock, which
// its stamp would not show: it is recorded as needing a look next time.
constexpr qint64 racyWindowNs = 100 * 1000 * 1000;

enum Flags
{
    Recurs = 1,
    StartIsDate = 2,
    HasDueLine = 4,
    DueIsDate = 8,
    HasDue = 16
};

const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS folders(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS files(id INTEGER PRIMARY KEY, folder INTEGER NOT NULL, "
    "name TEXT NOT NULL, size INTEGER, mtime INTEGER, ctime INTEGER, inode INTEGER, hash BLOB, "
    "problem TEXT, UNIQUE(folder, name))",
    // Keyed by folder first, so that a folder's items are one range to read.
    "CREATE TABLE IF NOT EXISTS items(folder INTEGER NOT NULL, file INTEGER NOT NULL, "
    "position INTEGER NOT NULL, kind INTEGER, uid TEXT, digest BLOB, subject TEXT, "
    "start INTEGER, finish INTEGER, due INTEGER, priority INTEGER, status TEXT, "
    "own_status TEXT, flags INTEGER, rule TEXT, exceptions TEXT, "
    "PRIMARY KEY(folder, file, position)) WITHOUT ROWID",
};

// One prepared statement, finalized however the scope is left.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    void bind(int at, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int at, const QByteArray& blob)
    {
        sqlite3_bind_blob(m_stmt, at, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    }
    void bind(int at, qint64 value) { sqlite3_bind_int64(m_stmt, at, value); }
    void bind(int at, const std::optional<qint64>& value)
    {
        if (value)
            sqlite3_bind_int64(m_stmt, at, *value);
        else
            sqlite3_bind_null(m_stmt, at);
    }
    int step() { return sqlite3_step(m_stmt); }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }
    QByteArray blob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::optional<qint64> optional(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional<qint64>(integer(column));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<qint64> pragmaValue(sqlite3* db, const char* sql)
{
    Statement query(db, sql);
    if (!query.ok() || query.step() != SQLITE_ROW)
        return std::nullopt;
    return query.integer(0);
}

bool damaged(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Floating times and all-day dates were turned into moments in the zone of
// the machine that read them: another zone reads them anew.
QString zoneKey()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

} // namespace

QString StoreIndex::defaultPathFor(const QString& rootPath)
{
    const QFileInfo root(rootPath);
    const QString canonical =
        root.canonicalFilePath().isEmpty() ? root.absoluteFilePath() : root.canonicalFilePath();
    const QByteArray name =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kestrova/index-") + QString::fromLatin1(name) +
           QStringLiteral(".sqlite");
}

StoreIndex::StoreIndex(const QString& filePath) : m_path(filePath)
{
    open();
}

StoreIndex::~StoreIndex()
{
    close();
}

void StoreIndex::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void StoreIndex::open()
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        qCWarning(lcOutlook) << "Store index bypassed: cannot make the folder of" << m_path;
        return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            qCWarning(lcOutlook) << "Store index bypassed: cannot open" << m_path
                                 << (m_db ? sqlite3_errmsg(m_db) : "");
            close();
            return;
        }
        sqlite3_busy_timeout(m_db, 1000);
        const std::optional<qint64> version = pragmaValue(m_db, "PRAGMA user_version");
        const std::optional<qint64> id = pragmaValue(m_db, "PRAGMA application_id");
        if (version && *version > formatVersion && id == applicationId) {
            // A newer program's index is left to it.
            qCWarning(lcOutlook) << "Store index bypassed:" << m_path << "has the newer format"
                                 << *version;
            close();
            return;
        }
        const bool fresh = version == 0 && id == 0;
        if (version && (fresh || (*version == formatVersion && id == applicationId)) &&
            prepareSchema())
            return;
        if (attempt == 0)
            setAside(fresh ? "cannot be set up" : "is damaged or of another format");
    }
    qCWarning(lcOutlook) << "Store index bypassed: cannot set up" << m_path;
    close();
}

bool StoreIndex::prepareSchema()
{
    // WAL keeps readers (the program and the command-line tool at once)
    // apart from a writer, and a crash mid-update rolls back to the last
    // whole refresh.
    exec(m_db, "PRAGMA journal_mode = WAL");
    exec(m_db, "PRAGMA synchronous = NORMAL");
    // A large folder's rows are read in one sweep: mapped, not copied page by page.
    exec(m_db, "PRAGMA mmap_size = 268435456");
    // An index already set up for this zone is only read: a listing that
    // changes nothing writes nothing (and waits for no disk).
    if (pragmaValue(m_db, "PRAGMA user_version") == formatVersion &&
        pragmaValue(m_db, "PRAGMA application_id") == applicationId) {
        Statement zone(m_db, "SELECT value FROM meta WHERE key = 'zone'");
        if (zone.ok() && zone.step() == SQLITE_ROW && zone.text(0) == zoneKey())
            return true;
    }
    if (!exec(m_db, "BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    for (const char* sql : schema)
        ok = ok && exec(m_db, sql);
    ok = ok && exec(m_db, QByteArray("PRAGMA application_id = " + QByteArray::number(applicationId))
                              .constData());
    ok = ok &&
         exec(m_db,
              QByteArray("PRAGMA user_version = " + QByteArray::number(formatVersion)).constData());
    if (ok) {
        Statement zone(m_db, "SELECT value FROM meta WHERE key = 'zone'");
        const bool known = zone.ok() && zone.step() == SQLITE_ROW;
        if (!known || zone.text(0) != zoneKey()) {
            if (known)
                qCInfo(lcOutlook) << "Store index: the time zone changed; reading every file";
            ok = exec(m_db, "DELETE FROM items") && exec(m_db, "DELETE FROM files");
            Statement set(m_db, "INSERT OR REPLACE INTO meta(key, value) VALUES('zone', ?1)");
            set.bind(1, zoneKey());
            ok = ok && set.ok() && set.step() == SQLITE_DONE;
        }
    }
    if (!ok) {
        exec(m_db, "ROLLBACK");
        return false;
    }
    return exec(m_db, "COMMIT");
}

void StoreIndex::setAside(const char* why)
{
    qCWarning(lcOutlook) << "Store index" << m_path << why << "- building it anew";
    close();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(m_path + QLatin1String(suffix));
}

QHash<QString, IndexedFile> StoreIndex::folder(const QString& folderKey)
{
    QHash<QString, IndexedFile> files;
    if (!m_db)
        return files;
    Statement fileQuery(m_db, "SELECT f.id, f.name, f.size, f.mtime, f.ctime, f.inode, f.hash, "
                              "f.problem, d.id FROM folders d JOIN files f ON f.folder = d.id "
                              "WHERE d.path = ?1");
    Statement itemQuery(m_db, "SELECT file, position, kind, uid, digest, subject, start, finish, "
                              "due, priority, status, own_status, flags, rule, exceptions "
                              "FROM items WHERE folder = ?1");
    const auto broken = [&](int rc) {
        // Half an answer is no answer: the files are read instead.
        qCWarning(lcOutlook) << "Store index: cannot read" << m_path << sqlite3_errmsg(m_db);
        files.clear();
        if (damaged(rc)) {
            setAside("is damaged");
            open();
        }
        return files;
    };
    if (!fileQuery.ok() || !itemQuery.ok())
        return broken(sqlite3_errcode(m_db));
    fileQuery.bind(1, folderKey);
    QHash<qint64, IndexedFile*> byId;
    qint64 folderId = -1;
    int rc;
    while ((rc = fileQuery.step()) == SQLITE_ROW) {
        IndexedFile read;
        read.name = fileQuery.text(1);
        read.size = fileQuery.integer(2);
        read.modified = fileQuery.integer(3);
        read.changed = fileQuery.integer(4);
        read.inode = fileQuery.integer(5);
        read.hash = fileQuery.blob(6);
        read.problem = fileQuery.text(7);
        folderId = fileQuery.integer(8);
        byId.insert(fileQuery.integer(0), &files.insert(read.name, std::move(read)).value());
    }
    if (rc != SQLITE_DONE)
        return broken(rc);
    if (folderId < 0)
        return files;
    itemQuery.bind(1, folderId);
    while ((rc = itemQuery.step()) == SQLITE_ROW) {
        IndexedFile* file = byId.value(itemQuery.integer(0));
        if (!file)
            continue;
        CalendarSummary item;
        item.position = int(itemQuery.integer(1));
        item.kind = int(itemQuery.integer(2));
        item.uid = itemQuery.text(3);
        item.digest = itemQuery.blob(4);
        item.subject = itemQuery.text(5);
        item.start = itemQuery.optional(6);
        item.end = itemQuery.optional(7);
        item.due = itemQuery.optional(8);
        item.priority = int(itemQuery.integer(9));
        item.status = itemQuery.text(10);
        item.ownStatus = itemQuery.text(11);
        const qint64 flags = itemQuery.integer(12);
        item.recurs = flags & Recurs;
        item.startIsDate = flags & StartIsDate;
        item.hasDueLine = flags & HasDueLine;
        item.dueIsDate = flags & DueIsDate;
        item.hasDue = flags & HasDue;
        item.rule = itemQuery.text(13);
        item.exceptions = itemQuery.text(14);
        file->items.push_back(std::move(item));
    }
    if (rc != SQLITE_DONE)
        return broken(rc);
    return files;
}

void StoreIndex::update(const QString& folderKey, const std::vector<IndexedFile>& changed,
                        const QStringList& removed)
{
    if (!m_db || (changed.empty() && removed.isEmpty()))
        return;
    int rc = SQLITE_OK;
    const auto fail = [&](const char* what) {
        rc = sqlite3_errcode(m_db);
        qCWarning(lcOutlook) << "Store index: cannot" << what << "in" << m_path
                             << sqlite3_errmsg(m_db);
        exec(m_db, "ROLLBACK");
        if (damaged(rc)) {
            setAside("is damaged");
            open();
        }
    };
    if (!exec(m_db, "BEGIN IMMEDIATE"))
        return fail("begin an update");
    Statement addFolder(m_db, "INSERT OR IGNORE INTO folders(path) VALUES(?1)");
    Statement folderId(m_db, "SELECT id FROM folders WHERE path = ?1");
    Statement dropItems(m_db, "DELETE FROM items WHERE folder = ?1 AND file IN "
                              "(SELECT id FROM files WHERE folder = ?1 AND name = ?2)");
    Statement dropFile(m_db, "DELETE FROM files WHERE folder = ?1 AND name = ?2");
    Statement addFile(m_db, "INSERT INTO files(folder, name, size, mtime, ctime, inode, hash, "
                            "problem) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    Statement addItem(m_db, "INSERT INTO items(file, position, kind, uid, digest, subject, start, "
                            "finish, due, priority, status, own_status, flags, rule, exceptions, "
                            "folder) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                            "?13, ?14, ?15, ?16)");
    if (!addFolder.ok() || !folderId.ok() || !dropItems.ok() || !dropFile.ok() || !addFile.ok() ||
        !addItem.ok())
        return fail("prepare an update");
    addFolder.bind(1, folderKey);
    folderId.bind(1, folderKey);
    if (addFolder.step() != SQLITE_DONE || folderId.step() != SQLITE_ROW)
        return fail("record the folder");
    const qint64 folder = folderId.integer(0);
    const auto forget = [&](const QString& name) {
        for (Statement* drop : {&dropItems, &dropFile}) {
            drop->reset();
            drop->bind(1, folder);
            drop->bind(2, name);
            if (drop->step() != SQLITE_DONE)
                return false;
        }
        return true;
    };
    for (const QString& name : removed)
        if (!forget(name))
            return fail("forget a file");
    const qint64 racyFrom = QDateTime::currentMSecsSinceEpoch() * 1000000 - racyWindowNs;
    for (const IndexedFile& file : changed) {
        if (!forget(file.name))
            return fail("forget a file");
        addFile.reset();
        addFile.bind(1, folder);
        addFile.bind(2, file.name);
        addFile.bind(3, file.size);
        addFile.bind(4, file.changed >= racyFrom ? qint64(-1) : file.modified);
        addFile.bind(5, file.changed);
        addFile.bind(6, file.inode);
        addFile.bind(7, file.hash);
        addFile.bind(8, file.problem);
        if (addFile.step() != SQLITE_DONE)
            return fail("record a file");
        const qint64 fileId = sqlite3_last_insert_rowid(m_db);
        for (const CalendarSummary& item : file.items) {
            addItem.reset();
            addItem.bind(1, fileId);
            addItem.bind(2, qint64(item.position));
            addItem.bind(3, qint64(item.kind));
            addItem.bind(4, item.uid);
            addItem.bind(5, item.digest);
            addItem.bind(6, item.subject);
            addItem.bind(7, item.start);
            addItem.bind(8, item.end);
            addItem.bind(9, item.due);
            addItem.bind(10, qint64(item.priority));
            addItem.bind(11, item.status);
            addItem.bind(12, item.ownStatus);
            addItem.bind(13,
                         qint64((item.recurs ? Recurs : 0) | (item.startIsDate ? StartIsDate : 0) |
                                (item.hasDueLine ? HasDueLine : 0) |
                                (item.dueIsDate ? DueIsDate : 0) | (item.hasDue ? HasDue : 0)));
            addItem.bind(14, item.rule);
            addItem.bind(15, item.exceptions);
            addItem.bind(16, folder);
            if (addItem.step() != SQLITE_DONE)
                return fail("record an item");
        }
    }
    if (!exec(m_db, "COMMIT"))
        return fail("finish an update");
}

} // namespace outlook
