/*
 * Caches what was parsed from a store's item files in a SQLite database, one row per file and one
 * per item, so a later walk rereads only files whose size, times or inode changed. open() creates
 * or checks the file, setting aside and rebuilding one that is damaged, foreign or of another
 * make-up, and leaving a newer format of ours alone. changesOf() tells which recorded files
 * changed; once the caller has read them, update() replaces their rows in one transaction and
 * restamps the folder. rows(), visitListed(), rowsWithKey(), carriersOf() and problems() answer
 * from the rows alone. With no open database the readers and update() return empty or false, and a
 * failed read returns nothing rather than part.
 */
#include "platform/outlook/StoreIndex.h"

#include "platform/outlook/FolderFiles.h"
#include "platform/outlook/OutlookLogging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outlook {

namespace {

// "KSIX": tells our index from any other SQLite file found under its name.
constexpr int applicationId = 0x4B534958;

// A file whose status changed this close to the moment it is recorded may
// be written again within the same tick of the file system's clock, which
// its stamp would not show: it is recorded as needing a look next time.
constexpr qint64 racyWindowNs = 100 * 1000 * 1000;

// Bits packed into items.flags by update() and unpacked by summaryAt(); the partial indexes and
// queries test Recurs as flags & 1 and HasAlarm as flags & 32, so these values must change
// together with the schema.
enum Flags
{
    Recurs = 1,
    StartIsDate = 2,
    HasDueLine = 4,
    DueIsDate = 8,
    HasDue = 16,
    HasAlarm = 32
};

// Run in order at every set-up; their text also feeds schemaKey(), so any edit here, even of
// spacing, makes existing index files be set aside and built anew.
const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID",
    // stamp: the folder's modification time when the record of its files
    // was whole; -1 when it is not.
    "CREATE TABLE IF NOT EXISTS folders(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
    "stamp INTEGER NOT NULL DEFAULT -1)",
    "CREATE TABLE IF NOT EXISTS files(id INTEGER PRIMARY KEY, folder INTEGER NOT NULL, "
    "name TEXT NOT NULL, size INTEGER, mtime INTEGER, ctime INTEGER, inode INTEGER, hash BLOB, "
    "problem TEXT, UNIQUE(folder, name))",
    // Keyed by folder first, so that a folder's items are one range to read.
    "CREATE TABLE IF NOT EXISTS items(folder INTEGER NOT NULL, file INTEGER NOT NULL, "
    "position INTEGER NOT NULL, kind INTEGER, uid TEXT, digest BLOB, subject TEXT, "
    "start INTEGER, finish INTEGER, due INTEGER, priority INTEGER, status TEXT, "
    "own_status TEXT, flags INTEGER, rule TEXT, exceptions TEXT, recurrence BLOB, "
    "occurrences BLOB, occurrences_from INTEGER, occurrences_to INTEGER, "
    "file_as TEXT, company TEXT, full_name TEXT, birthday INTEGER, anniversary INTEGER, "
    "uid_key TEXT, place_key TEXT, file_name TEXT, "
    "PRIMARY KEY(folder, file, position)) WITHOUT ROWID",
    // A folder's stamps are read in one sweep of this index, without the rows.
    "CREATE INDEX IF NOT EXISTS files_stamps ON files(folder, name, size, mtime, ctime, inode)",
    // With what a listing of some days shows of a single event, so that the
    // listing reads these entries alone.
    "CREATE INDEX IF NOT EXISTS items_by_start ON items(folder, start, flags, kind, subject, "
    "file_name)",
    "CREATE INDEX IF NOT EXISTS items_by_uid ON items(folder, uid)",
    // With what the listings show of a series, which they read from here alone.
    "CREATE INDEX IF NOT EXISTS items_in_series ON items(folder, kind, subject, start, due, "
    "priority, status, own_status, flags, occurrences, occurrences_from, occurrences_to, "
    "file_name) WHERE flags & 1",
    "CREATE INDEX IF NOT EXISTS items_with_alarms ON items(folder) WHERE flags & 32",
    // The few files that could not be read whole, without a look at the rest.
    "CREATE INDEX IF NOT EXISTS files_with_problems ON files(folder) WHERE problem <> ''",
    "CREATE INDEX IF NOT EXISTS items_by_uid_key ON items(folder, uid_key)",
    "CREATE INDEX IF NOT EXISTS items_by_place_key ON items(folder, place_key)",
    // The UIDs more than one item of a folder carries: a sync tool's copies.
    "CREATE TABLE IF NOT EXISTS shared_uids(folder INTEGER NOT NULL, uid TEXT NOT NULL, "
    "PRIMARY KEY(folder, uid)) WITHOUT ROWID",
};

// The columns of an item, in the order summaryAt() reads them.
// The same places with only what the listings show: no series text, digest,
// rule or card fields. Single events in a range of days are listed from
// items_by_start alone, the rest with what tasks and series show.
#define LISTED_EVENT_COLUMNS                                                                       \
    "i.position, i.kind, NULL, NULL, i.subject, i.start, NULL, NULL, 0, NULL, NULL, i.flags, "     \
    "NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL"
// Each column list fills the same 23 places, so one summaryAt() serves every query; a NULL reads
// as an empty text, an empty blob or an unset optional, and a literal 0 stands where summaryAt
// reads a plain integer.
#define LISTED_COLUMNS                                                                             \
    "i.position, i.kind, NULL, NULL, i.subject, i.start, NULL, i.due, i.priority, i.status, "      \
    "i.own_status, i.flags, NULL, NULL, NULL, i.occurrences, i.occurrences_from, "                 \
    "i.occurrences_to, NULL, NULL, NULL, NULL, NULL"

// rowsWithKey reads one more column after these: the file name at 0 and these 23 put it at index
// 24.
#define ITEM_COLUMNS                                                                               \
    "i.position, i.kind, i.uid, i.digest, i.subject, i.start, i.finish, i.due, i.priority, "       \
    "i.status, i.own_status, i.flags, i.rule, i.exceptions, i.recurrence, i.occurrences, "         \
    "i.occurrences_from, i.occurrences_to, i.file_as, i.company, i.full_name, i.birthday, "        \
    "i.anniversary"

// One prepared statement, finalized however the scope is left.
class Statement
{
public:
    // A statement that fails to prepare is left null; ok() reports it, and sqlite3_finalize of
    // null in the destructor does nothing.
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

    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, needed because the UTF-8 buffer dies
    // when this function returns.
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
    // An unset optional binds SQL NULL, which optional() reads back as unset.
    void bind(int at, const std::optional<qint64>& value)
    {
        if (value)
            sqlite3_bind_int64(m_stmt, at, *value);
        else
            sqlite3_bind_null(m_stmt, at);
    }
    int step() { return sqlite3_step(m_stmt); }
    // Clearing the bindings too means a reused statement never carries a value from its last row
    // into a parameter this round leaves unbound.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    // A NULL column gives a null pointer and zero bytes, so it reads as an empty string.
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
    // A NULL column reads as 0.
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::optional<qint64> optional(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional<qint64>(integer(column));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Reads the 23 places starting at column at; the callers put the file name or file id before them,
// hence at = 1.
ItemSummary summaryAt(const Statement& query, int at)
{
    ItemSummary item;
    item.position = int(query.integer(at));
    item.kind = int(query.integer(at + 1));
    item.uid = query.text(at + 2);
    item.digest = query.blob(at + 3);
    item.subject = query.text(at + 4);
    item.start = query.optional(at + 5);
    item.end = query.optional(at + 6);
    item.due = query.optional(at + 7);
    item.priority = int(query.integer(at + 8));
    item.status = query.text(at + 9);
    item.ownStatus = query.text(at + 10);
    const qint64 flags = query.integer(at + 11);
    item.recurs = flags & Recurs;
    item.startIsDate = flags & StartIsDate;
    item.hasDueLine = flags & HasDueLine;
    item.dueIsDate = flags & DueIsDate;
    item.hasDue = flags & HasDue;
    item.hasAlarm = flags & HasAlarm;
    item.rule = query.text(at + 12);
    item.exceptions = query.text(at + 13);
    item.recurrence = query.blob(at + 14);
    // Occurrence starts are stored as the raw bytes of a qint64 array; a blob whose size is not a
    // multiple of 8 loses its trailing bytes. Example: 24 bytes give three starts.
    const QByteArray starts = query.blob(at + 15);
    item.occurrences.resize(size_t(starts.size()) / sizeof(qint64));
    if (!item.occurrences.empty())
        std::memcpy(item.occurrences.data(), starts.constData(),
                    item.occurrences.size() * sizeof(qint64));
    item.occurrencesFrom = query.integer(at + 16);
    // occurrencesTo becomes -1 when the column is NULL, as the single-event listing gives, while
    // occurrencesFrom reads NULL as 0.
    item.occurrencesTo = query.isNull(at + 17) ? -1 : query.integer(at + 17);
    item.fileAs = query.text(at + 18);
    item.company = query.text(at + 19);
    item.fullName = query.text(at + 20);
    item.birthday = query.optional(at + 21);
    item.anniversary = query.optional(at + 22);
    return item;
}

// Failure shows only in the return value; SQLite's error message is not fetched.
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

// The primary code is the low byte of an extended result code, so the extended variants of corrupt
// or not-a-database count too.
bool damaged(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Floating times and all-day dates were turned into moments in the zone of
// the machine that read them: another zone reads them anew.
QString zoneKey()
{
    // A change of the system zone changes this id, and prepareSchema then clears every file and
    // item row.
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// Tells the make-up of the tables: an index with other tables is rebuilt.
QString schemaKey()
{
    // SHA-1 of every schema statement's text in order, stored in meta under the key 'schema'.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* sql : schema)
        hash.addData(sql, int(qstrlen(sql)));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// One index per root in the user's cache folder, named by the SHA-1 of the root's canonical path,
// or of its absolute path when the root does not exist yet, so two spellings of an existing root
// share one file.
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

// Opens at once; a failed open leaves m_db null and every later call falls back accordingly.
StoreIndex::StoreIndex(const QString& filePath, IndexCheck check) : m_path(filePath), m_check(check)
{
    open();
}

StoreIndex::~StoreIndex()
{
    close();
}

// sqlite3_close_v2 puts the real close off until any statement still open is finalized.
void StoreIndex::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void StoreIndex::open()
{
    // Without its folder the index is bypassed rather than treated as an error: the store reads
    // the files.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        qCWarning(lcOutlook) << "Store index bypassed: cannot make the folder of" << m_path;
        return;
    }
    // Two tries: a first file that is damaged, foreign or cannot be set up is deleted and a fresh
    // one made; a second failure gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            qCWarning(lcOutlook) << "Store index bypassed: cannot open" << m_path
                                 << (m_db ? sqlite3_errmsg(m_db) : "");
            close();
            return;
        }
        // Waits up to a second for another process's lock before a statement reports busy.
        sqlite3_busy_timeout(m_db, 1000);
        const std::optional<qint64> version = pragmaValue(m_db, "PRAGMA user_version");
        const std::optional<qint64> id = pragmaValue(m_db, "PRAGMA application_id");
        // Only a file carrying our application id is left alone; a foreign file with a high
        // user_version is set aside like any other.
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
        // Only the first attempt deletes the file; after a failed second one it stays in place and
        // is closed.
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
    // NORMAL under WAL can lose the last commits on power loss but leaves the file consistent.
    exec(m_db, "PRAGMA synchronous = NORMAL");
    // A large folder's rows are read in one sweep: mapped, not copied page by page.
    exec(m_db, "PRAGMA mmap_size = 268435456");
    // A first building writes every table and index of a large store in one
    // transaction: held in memory until the commit, not spilled and read back.
    exec(m_db, "PRAGMA cache_size = -65536");
    // An index already set up for this zone is only read: a listing that
    // changes nothing writes nothing (and waits for no disk).
    const auto metaValue = [&](const char* key) {
        // nullopt when meta does not exist yet (the statement fails to prepare) or has no such
        // key.
        Statement query(m_db, "SELECT value FROM meta WHERE key = ?1");
        query.bind(1, QString::fromLatin1(key));
        return query.ok() && query.step() == SQLITE_ROW ? std::optional<QString>(query.text(0))
                                                        : std::nullopt;
    };
    // Tables of another make-up under the same version (an index a build of
    // the program in between wrote) are not trusted either.
    const std::optional<qint64> tables = pragmaValue(m_db, "SELECT count(*) FROM sqlite_master");
    // A file with tables but no matching schema key is refused, and open() sets it aside; a file
    // with no tables goes on to be built.
    if (!tables || (*tables > 0 && metaValue("schema") != schemaKey()))
        return false;
    if (pragmaValue(m_db, "PRAGMA user_version") == formatVersion &&
        pragmaValue(m_db, "PRAGMA application_id") == applicationId &&
        metaValue("zone") == zoneKey())
        return true;
    // Takes the write lock at once rather than at the first write, so a second process setting up
    // the same file waits up to the busy timeout instead of failing midway.
    if (!exec(m_db, "BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    // IF NOT EXISTS makes each statement do nothing where the table or index is already there, so
    // rerunning them for a zone change rebuilds nothing.
    for (const char* sql : schema)
        ok = ok && exec(m_db, sql);
    if (ok) {
        Statement set(m_db, "INSERT OR REPLACE INTO meta(key, value) VALUES('schema', ?1)");
        set.bind(1, schemaKey());
        ok = set.ok() && set.step() == SQLITE_DONE;
    }
    ok = ok && exec(m_db, QByteArray("PRAGMA application_id = " + QByteArray::number(applicationId))
                              .constData());
    ok = ok &&
         exec(m_db,
              QByteArray("PRAGMA user_version = " + QByteArray::number(formatVersion)).constData());
    // On a new or changed zone the items and files rows go, folder rows staying, since the stored
    // times were worked out in the old zone.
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
    // Any failure rolls back the whole set-up, so a half-built schema is never committed.
    if (!ok) {
        exec(m_db, "ROLLBACK");
        return false;
    }
    return exec(m_db, "COMMIT");
}

// Removes the file with its WAL, shared-memory and journal companions so the fresh file starts
// with none of them, and counts the rebuild in m_generation.
void StoreIndex::setAside(const char* why)
{
    qCWarning(lcOutlook) << "Store index" << m_path << why << "- building it anew";
    close();
    ++m_generation;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(m_path + QLatin1String(suffix));
}

// Only a corrupt or not-a-database code rebuilds the file; a busy or other error is logged and
// leaves it alone, and the caller returns nothing.
void StoreIndex::readFailed(int rc)
{
    // Half an answer is no answer: the files are read instead.
    qCWarning(lcOutlook) << "Store index: cannot read" << m_path << sqlite3_errmsg(m_db);
    if (damaged(rc)) {
        setAside("is damaged");
        // Reopens at once, so this object goes on serving an empty, rebuilt index.
        open();
    }
}

// The recorded files of one folder keyed by name, each with its items when withItems is set; a
// folder never recorded gives an empty hash, and so does a failed read.
QHash<QString, IndexedFile> StoreIndex::folder(const QString& folderKey, bool withItems)
{
    QHash<QString, IndexedFile> files;
    if (!m_db)
        return files;
    Statement fileQuery(m_db, "SELECT f.id, f.name, f.size, f.mtime, f.ctime, f.inode, f.hash, "
                              "f.problem, d.id FROM folders d JOIN files f ON f.folder = d.id "
                              "WHERE d.path = ?1");
    Statement itemQuery(m_db, "SELECT i.file, " ITEM_COLUMNS " FROM items i WHERE folder = ?1");
    const auto broken = [&](int rc) {
        files.clear();
        readFailed(rc);
        return files;
    };
    if (!fileQuery.ok() || !itemQuery.ok())
        return broken(sqlite3_errcode(m_db));
    fileQuery.bind(1, folderKey);
    // Maps each file's row id to its entry, so items are joined to their file here rather than in
    // SQL.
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
    // folderId stays -1 when the folder has no file rows, and then it has no items either.
    if (folderId < 0 || !withItems)
        return files;
    itemQuery.bind(1, folderId);
    // An item whose file id is not among the rows read is dropped.
    while ((rc = itemQuery.step()) == SQLITE_ROW)
        if (IndexedFile* file = byId.value(itemQuery.integer(0)))
            file->items.push_back(summaryAt(itemQuery, 1));
    if (rc != SQLITE_DONE)
        return broken(rc);
    return files;
}

// Compares each recorded file with a stat of the same name now and returns the names that differ,
// without reading them; names on disk but not in the record are not reported, and listingSame says
// whether the listing can have changed.
FolderChanges StoreIndex::changesOf(const QString& folderKey, const QString& path)
{
    FolderChanges changes;
    if (!m_db)
        return changes;
    Statement folderQuery(m_db, "SELECT id, stamp FROM folders WHERE path = ?1");
    Statement fileQuery(m_db,
                        "SELECT name, size, mtime, ctime, inode FROM files WHERE folder = ?1");
    if (!folderQuery.ok() || !fileQuery.ok()) {
        readFailed(sqlite3_errcode(m_db));
        return changes;
    }
    folderQuery.bind(1, folderKey);
    int rc = folderQuery.step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            readFailed(rc);
        return changes;
    }
    const qint64 stamp = folderQuery.integer(1);
    // The open directory makes every stat below relative to it, with one path lookup for the
    // folder.
    const int dirFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0)
        return changes;
    struct stat st;
    // A stamp of -1 means the record of the folder's files was not whole or too recent to trust,
    // so known stays false.
    changes.known = stamp >= 0;
    // Times are nanoseconds: seconds times 1000000000 plus the nanoseconds, the form update()
    // stores. Example: 12 s and 5 ns give 12000000005.
    changes.listingSame = changes.known && ::fstat(dirFd, &st) == 0 &&
                          qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == stamp;
    // With the FolderTime check an unchanged directory time is taken to mean no file changed, and
    // the per-file stats are skipped.
    if (changes.listingSame && m_check == IndexCheck::FolderTime) {
        ::close(dirFd);
        return changes;
    }
    // One stat a file, by the name as it was recorded: an edit in place moves
    // the status change time even when it puts size and time back.
    struct Recorded
    {
        QByteArray name;
        qint64 size, modified, changed, inode;
        bool same = false;
    };
    std::vector<Recorded> files;
    fileQuery.bind(1, folderQuery.integer(0));
    while ((rc = fileQuery.step()) == SQLITE_ROW) {
        // The name as the file system spells it: the recorded text itself
        // when it is plain ASCII, as nearly every name is.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(fileQuery.get(), 0));
        const int length = sqlite3_column_bytes(fileQuery.get(), 0);
        QByteArray name(text, length);
        if (std::any_of(name.cbegin(), name.cend(), [](char c) { return c & 0x80; }))
            name = QFile::encodeName(QString::fromUtf8(name));
        files.push_back({std::move(name), fileQuery.integer(1), fileQuery.integer(2),
                         fileQuery.integer(3), fileQuery.integer(4)});
    }
    if (rc != SQLITE_DONE) {
        ::close(dirFd);
        readFailed(rc);
        return {};
    }
    // Writes only the entries in [from, to), so calls on separate ranges touch separate elements.
    const auto check = [&](size_t from, size_t to) {
        struct stat now;
        for (size_t i = from; i < to; ++i) {
            Recorded& file = files[i];
            // A file that is gone or cannot be stat'ed counts as changed, as does any difference
            // in size, either time or inode.
            file.same =
                ::fstatat(dirFd, file.name.constData(), &now, 0) == 0 &&
                qint64(now.st_size) == file.size &&
                qint64(now.st_mtim.tv_sec) * 1000000000 + now.st_mtim.tv_nsec == file.modified &&
                qint64(now.st_ctim.tv_sec) * 1000000000 + now.st_ctim.tv_nsec == file.changed &&
                qint64(now.st_ino) == file.inode;
        }
    };
    // A stat is a system call each: a large folder shares them among the cores.
    folderfiles::shareAmongCores(files.size(), 2000, check);
    ::close(dirFd);
    // Names are decoded with the file system's encoding, the reverse of the encodeName above.
    for (const Recorded& file : files)
        if (!file.same)
            changes.changed.append(QFile::decodeName(file.name));
    return changes;
}

// Full item rows with their file names, or nullopt on a failed read; with alarmsOnly the range is
// ignored. A range gives single items starting in it plus every series, since a series may have
// occurrences there whatever its own start.
std::optional<std::vector<IndexedRow>>
StoreIndex::rows(const QString& folderKey, const std::optional<Range>& starts, bool alarmsOnly)
{
    // Single items by their start, through its index; series all, through theirs.
    // The partial indexes are named: without statistics the planner would walk
    // the whole folder instead.
    static const char* const all = "SELECT f.name, " ITEM_COLUMNS " FROM items i JOIN files f "
                                   "ON f.id = i.file WHERE i.folder = ?1";
    static const char* const ranged =
        "SELECT f.name, " ITEM_COLUMNS " FROM items i JOIN files f ON f.id = i.file "
        "WHERE i.folder = ?1 AND i.start BETWEEN ?2 AND ?3 AND NOT (i.flags & 1) "
        "UNION ALL SELECT f.name, " ITEM_COLUMNS " FROM items i INDEXED BY items_in_series "
        "JOIN files f ON f.id = i.file WHERE i.folder = ?1 AND i.flags & 1";
    static const char* const withAlarms =
        "SELECT f.name, " ITEM_COLUMNS " FROM items i INDEXED BY items_with_alarms JOIN files f "
        "ON f.id = i.file WHERE i.folder = ?1 AND i.flags & 32";
    return collect(folderKey,
                   alarmsOnly ? withAlarms
                   : starts   ? ranged
                              : all,
                   alarmsOnly ? std::nullopt : starts, false);
}

namespace {

// The file's name kept with each item: no look-up of the file a row.
const char* listedQuery(bool ranged)
{
    static const char* const all =
        "SELECT i.file_name, " LISTED_COLUMNS " FROM items i WHERE i.folder = ?1";
    static const char* const inRange =
        "SELECT i.file_name, " LISTED_EVENT_COLUMNS " FROM items i INDEXED BY items_by_start "
        "WHERE i.folder = ?1 AND i.start BETWEEN ?2 AND ?3 AND NOT (i.flags & 1) "
        "UNION ALL SELECT i.file_name, " LISTED_COLUMNS " FROM items i INDEXED BY "
        "items_in_series WHERE i.folder = ?1 AND i.flags & 1";
    // Unlike rows(), these take the file name from the item row itself, so no files join is
    // needed.
    return ranged ? inRange : all;
}

} // namespace

// Streams listing rows to visit without holding them all; visit returning false stops the walk and
// yields false, the same as a failure.
bool StoreIndex::visitListed(const QString& folderKey, const std::optional<Range>& starts,
                             const std::function<bool(const IndexedRow&)>& visit)
{
    return walk(folderKey, listedQuery(starts.has_value()), starts, true,
                [&](IndexedRow&& row) { return visit(row); });
}

// nullopt marks a failed or stopped walk, told apart from an empty folder's empty vector.
std::optional<std::vector<IndexedRow>> StoreIndex::collect(const QString& folderKey,
                                                           const char* sql,
                                                           const std::optional<Range>& starts,
                                                           bool listed)
{
    std::vector<IndexedRow> rows;
    const bool whole = walk(folderKey, sql, starts, listed, [&](IndexedRow&& row) {
        rows.push_back(std::move(row));
        return true;
    });
    if (!whole)
        return std::nullopt;
    return rows;
}

// A folder with no row gives false, like a failed read, so the caller reads the files.
bool StoreIndex::walk(const QString& folderKey, const char* sql, const std::optional<Range>& starts,
                      bool listed, const std::function<bool(IndexedRow&&)>& take)
{
    if (!m_db)
        return false;
    Statement folderQuery(m_db, "SELECT id FROM folders WHERE path = ?1");
    folderQuery.bind(1, folderKey);
    if (!folderQuery.ok() || folderQuery.step() != SQLITE_ROW)
        return false;
    const qint64 folder = folderQuery.integer(0);
    QSet<QString> shared;
    // Full rows need the shared UIDs to set uidCarriers; listing queries select no UID, so their
    // rows get 0 and skip this query.
    if (!listed) {
        Statement sharedQuery(m_db, "SELECT uid FROM shared_uids WHERE folder = ?1");
        if (!sharedQuery.ok()) {
            readFailed(sqlite3_errcode(m_db));
            return false;
        }
        sharedQuery.bind(1, folder);
        while (sharedQuery.step() == SQLITE_ROW)
            shared.insert(sharedQuery.text(0));
    }
    Statement query(m_db, sql);
    if (!query.ok()) {
        readFailed(sqlite3_errcode(m_db));
        return false;
    }
    query.bind(1, folder);
    if (starts) {
        query.bind(2, starts->from);
        query.bind(3, starts->to);
    }
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        IndexedRow row{query.text(0), summaryAt(query, 1), 0};
        // 0 when the item has no UID, 2 when the folder's shared_uids lists it (another item
        // carries it too), 1 otherwise.
        row.uidCarriers = row.item.uid.isEmpty() ? 0 : shared.contains(row.item.uid) ? 2 : 1;
        // A listing of some days keeps a series' starts on them alone.
        std::vector<qint64>& known = row.item.occurrences;
        // Relies on the starts being stored in ascending order; both ends are inclusive, as
        // BETWEEN is. Example: starts 10, 20, 30 with a range of 15 to 25 keep only 20.
        if (listed && starts && !known.empty())
            known = std::vector<qint64>(std::lower_bound(known.begin(), known.end(), starts->from),
                                        std::upper_bound(known.begin(), known.end(), starts->to));
        if (!take(std::move(row)))
            return false;
    }
    if (rc != SQLITE_DONE) {
        readFailed(rc);
        return false;
    }
    return true;
}

// Items whose UID key or place key equals itemKey; one parameter serves both, so the same key
// finds an item named either way.
std::optional<std::vector<IndexedRow>> StoreIndex::rowsWithKey(const QString& folderKey,
                                                               const QString& itemKey)
{
    if (!m_db)
        return std::nullopt;
    Statement query(m_db, "SELECT f.name, " ITEM_COLUMNS ", (SELECT count(*) FROM shared_uids s "
                          "WHERE s.folder = i.folder AND s.uid = i.uid) FROM folders d JOIN items "
                          "i ON i.folder = d.id JOIN files f ON f.id = i.file WHERE d.path = ?1 "
                          "AND (i.uid_key = ?2 OR i.place_key = ?2)");
    if (!query.ok()) {
        readFailed(sqlite3_errcode(m_db));
        return std::nullopt;
    }
    query.bind(1, folderKey);
    query.bind(2, itemKey);
    std::vector<IndexedRow> rows;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        IndexedRow row{query.text(0), summaryAt(query, 1), 0};
        // Column 24 is the subquery's count: the file name and the 23 item columns come before it.
        row.uidCarriers = row.item.uid.isEmpty() ? 0 : query.integer(24) > 0 ? 2 : 1;
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        readFailed(rc);
        return std::nullopt;
    }
    return rows;
}

// Every file and position holding an item with exactly this UID; a query that cannot be prepared
// gives an empty list rather than a failure.
std::vector<std::pair<QString, int>> StoreIndex::carriersOf(const QString& folderKey,
                                                            const QString& uid)
{
    std::vector<std::pair<QString, int>> places;
    if (!m_db)
        return places;
    Statement query(m_db, "SELECT f.name, i.position FROM folders d JOIN items i ON "
                          "i.folder = d.id JOIN files f ON f.id = i.file "
                          "WHERE d.path = ?1 AND i.uid = ?2");
    if (!query.ok())
        return places;
    query.bind(1, folderKey);
    query.bind(2, uid);
    while (query.step() == SQLITE_ROW)
        places.emplace_back(query.text(0), int(query.integer(1)));
    return places;
}

// Files recorded with a problem text, through the partial index named so the planner uses it.
std::vector<std::pair<QString, QString>> StoreIndex::problems(const QString& folderKey)
{
    std::vector<std::pair<QString, QString>> found;
    if (!m_db)
        return found;
    Statement query(m_db, "SELECT f.name, f.problem FROM folders d JOIN files f INDEXED BY "
                          "files_with_problems ON f.folder = d.id WHERE d.path = ?1 AND "
                          "f.problem <> ''");
    if (!query.ok())
        return found;
    query.bind(1, folderKey);
    while (query.step() == SQLITE_ROW)
        found.emplace_back(query.text(0), query.text(1));
    return found;
}

// Records the outcome of reading changed files in one transaction: removed names lose their file
// and item rows, a file with sameItems set only gets its new stamp, any other is replaced whole,
// and the folder's shared UIDs are rewritten last.
bool StoreIndex::update(const QString& folderKey, const std::vector<IndexedFile>& changed,
                        const QStringList& removed, qint64 folderStamp)
{
    if (!m_db)
        return false;
    int rc = SQLITE_OK;
    // Rolls back the whole update so the record is never half-written, sets aside and reopens a
    // damaged file, and gives the caller false.
    const auto fail = [&](const char* what) {
        rc = sqlite3_errcode(m_db);
        qCWarning(lcOutlook) << "Store index: cannot" << what << "in" << m_path
                             << sqlite3_errmsg(m_db);
        exec(m_db, "ROLLBACK");
        if (damaged(rc)) {
            setAside("is damaged");
            open();
        }
        return false;
    };
    // A listing that changed nothing writes nothing, and waits for no disk.
    const qint64 racyFrom = QDateTime::currentMSecsSinceEpoch() * 1000000 - racyWindowNs;
    // A folder stamp that recent is stored as -1, so changesOf treats the listing as unknown next
    // time.
    const qint64 stamp = folderStamp >= racyFrom ? -1 : folderStamp;
    if (changed.empty() && removed.isEmpty()) {
        Statement known(m_db, "SELECT stamp FROM folders WHERE path = ?1");
        known.bind(1, folderKey);
        if (known.ok() && known.step() == SQLITE_ROW && known.integer(0) == stamp)
            return true;
    }
    if (!exec(m_db, "BEGIN IMMEDIATE"))
        return fail("begin an update");
    // INSERT OR IGNORE then SELECT gives the folder's id whether it was just made or already
    // there.
    Statement addFolder(m_db, "INSERT OR IGNORE INTO folders(path) VALUES(?1)");
    Statement folderId(m_db, "SELECT id FROM folders WHERE path = ?1");
    Statement setStamp(m_db, "UPDATE folders SET stamp = ?2 WHERE id = ?1");
    Statement dropItems(m_db, "DELETE FROM items WHERE folder = ?1 AND file IN "
                              "(SELECT id FROM files WHERE folder = ?1 AND name = ?2)");
    Statement dropFile(m_db, "DELETE FROM files WHERE folder = ?1 AND name = ?2");
    Statement addFile(m_db, "INSERT INTO files(folder, name, size, mtime, ctime, inode, hash, "
                            "problem) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    Statement restamp(m_db, "UPDATE files SET size = ?3, mtime = ?4, ctime = ?5, inode = ?6 "
                            "WHERE folder = ?1 AND name = ?2");
    Statement addItem(m_db, "INSERT INTO items(file, position, kind, uid, digest, subject, start, "
                            "finish, due, priority, status, own_status, flags, rule, exceptions, "
                            "recurrence, file_as, company, full_name, folder, occurrences, "
                            "occurrences_from, occurrences_to, birthday, anniversary, uid_key, "
                            "place_key, file_name) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                            "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, "
                            "?25, ?26, ?27, ?28)");
    if (!addFolder.ok() || !folderId.ok() || !setStamp.ok() || !dropItems.ok() || !dropFile.ok() ||
        !addFile.ok() || !restamp.ok() || !addItem.ok())
        return fail("prepare an update");
    addFolder.bind(1, folderKey);
    folderId.bind(1, folderKey);
    if (addFolder.step() != SQLITE_DONE || folderId.step() != SQLITE_ROW)
        return fail("record the folder");
    const qint64 folder = folderId.integer(0);
    setStamp.bind(1, folder);
    setStamp.bind(2, stamp);
    if (setStamp.step() != SQLITE_DONE)
        return fail("record the folder");
    // Items go first because their delete finds the file by name through files; removing the file
    // row first would leave its items behind.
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
    // The file's place and stamp, the first six values of both statements.
    const auto bindStamp = [&](Statement& statement, const IndexedFile& file) {
        statement.reset();
        statement.bind(1, folder);
        statement.bind(2, file.name);
        statement.bind(3, file.size);
        // A file whose status changed within the window gets mtime -1, which no stat matches, so
        // changesOf reports it next time even if its stamp then looks the same.
        statement.bind(4, file.changed >= racyFrom ? qint64(-1) : file.modified);
        statement.bind(5, file.changed);
        statement.bind(6, file.inode);
    };
    for (const IndexedFile& file : changed) {
        // With sameItems set the item rows stay and only the stamp columns are rewritten.
        if (file.sameItems) {
            bindStamp(restamp, file);
            if (restamp.step() != SQLITE_DONE)
                return fail("record a file");
            continue;
        }
        // Otherwise the old rows go first: addFile has no OR REPLACE, and UNIQUE(folder, name)
        // would reject a second row.
        if (!forget(file.name))
            return fail("forget a file");
        bindStamp(addFile, file);
        addFile.bind(7, file.hash);
        addFile.bind(8, file.problem);
        if (addFile.step() != SQLITE_DONE)
            return fail("record a file");
        // The new file row's id, which each item stores in its file column.
        const qint64 fileId = sqlite3_last_insert_rowid(m_db);
        for (const ItemSummary& item : file.items) {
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
            // Example: a repeating all-day event with an alarm stores 1 + 2 + 32 = 35.
            addItem.bind(
                13, qint64((item.recurs ? Recurs : 0) | (item.startIsDate ? StartIsDate : 0) |
                           (item.hasDueLine ? HasDueLine : 0) | (item.dueIsDate ? DueIsDate : 0) |
                           (item.hasDue ? HasDue : 0) | (item.hasAlarm ? HasAlarm : 0)));
            addItem.bind(14, item.rule);
            addItem.bind(15, item.exceptions);
            addItem.bind(16, item.recurrence);
            addItem.bind(28, file.name);
            addItem.bind(17, item.fileAs);
            addItem.bind(18, item.company);
            addItem.bind(19, item.fullName);
            addItem.bind(20, folder);
            // Occurrence starts as the raw bytes of the qint64 array, in the machine's byte order,
            // read back by summaryAt's memcpy.
            addItem.bind(21, QByteArray(reinterpret_cast<const char*>(item.occurrences.data()),
                                        qsizetype(item.occurrences.size() * sizeof(qint64))));
            addItem.bind(22, item.occurrencesFrom);
            addItem.bind(23, item.occurrencesTo);
            addItem.bind(24, item.birthday);
            addItem.bind(25, item.anniversary);
            // uid_key and place_key are what rowsWithKey matches; an item without a UID gets an
            // empty uid_key.
            addItem.bind(26, item.uid.isEmpty() ? QString() : folderfiles::uidKeyOf(item.uid));
            addItem.bind(27, folderfiles::fileKey(file.name, item.position));
            if (addItem.step() != SQLITE_DONE)
                return fail("record an item");
        }
    }
    // shared_uids is worked out again from the folder's whole item set after every update, listing
    // each non-empty UID that two or more items carry.
    Statement dropShared(m_db, "DELETE FROM shared_uids WHERE folder = ?1");
    Statement findShared(m_db, "INSERT INTO shared_uids(folder, uid) SELECT ?1, uid FROM items "
                               "WHERE folder = ?1 AND uid <> '' GROUP BY uid HAVING count(*) > 1");
    for (Statement* step : {&dropShared, &findShared}) {
        step->bind(1, folder);
        if (!step->ok() || step->step() != SQLITE_DONE)
            return fail("record the shared UIDs");
    }
    // Only the commit makes the folder stamp, file rows and shared UIDs visible, all together.
    if (!exec(m_db, "COMMIT"))
        return fail("finish an update");
    return true;
}

} // namespace outlook
