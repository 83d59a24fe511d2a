#include "platform/records/RecordFile.h"

#include "platform/records/RecordFileImpl.h"
#include "platform/records/RecordsLogging.h"

#include <QFile>
#include <QFileInfo>

namespace records {

using namespace sqlite;

namespace {

// How long a call waits for another writer's transaction before answering
// CannotWrite. Transactions here are single statements, so a wait this long
// means the other side is stuck or doing a large bulk write.
constexpr int kBusyTimeoutMs = 1000;

// Answers for a path that should name an existing record file.
Answer checkExistingFile(const QString& path, const QFileInfo& info)
{
    if (path.isEmpty() || info.isDir())
        return BadPath;
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? NoSuchFile : BadPath;
    if (!info.isFile()) // a device or a pipe: opening it could block or harm
        return BadPath;
    return Ok;
}

} // namespace

RecordFile::Impl::~Impl()
{
    finalizeAll();
    if (db)
        sqlite3_close_v2(db);
}

void RecordFile::Impl::finalizeAll()
{
    putStatement.reset();
    insertStatement.reset();
    prefixStatement.reset();
    removeStatement.reset();
    queries.clear();
    readAhead.drop();
}

Answer RecordFile::Impl::fail(int rc, const char* what) const
{
    const Answer answer = answerFor(rc);
    qCWarning(lcRecords).nospace()
        << what << " " << path << ": " << (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))
        << " (SQLite " << (db ? sqlite3_extended_errcode(db) : rc) << ", answer " << int(answer)
        << ")";
    return answer;
}

sqlite3_stmt* RecordFile::Impl::prepared(Statement& slot, const QString& sql, int& rc)
{
    rc = SQLITE_OK;
    if (!slot) {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                &raw, nullptr);
        if (rc != SQLITE_OK)
            return nullptr;
        slot.reset(raw);
    }
    return slot.get();
}

Answer RecordFile::Impl::readLayout()
{
    QByteArray value;
    int rc = queryText(db, QStringLiteral("PRAGMA application_id"), value);
    if (rc != SQLITE_OK)
        return fail(rc, "reading the header of");
    if (value.toInt() != kApplicationId) {
        qCInfo(lcRecords) << path << "is not a record file";
        return NotRecordFile;
    }
    // Nothing but the two tables and their indexes: a file that brings
    // anything else (a trigger, a view, a virtual table) is not one we made.
    QByteArray strangers;
    rc = queryText(db,
                   QStringLiteral("SELECT count(*) FROM sqlite_master WHERE NOT ("
                                  "(type = 'table' AND name IN ('kestrova_meta', 'records') "
                                  "AND sql LIKE 'CREATE TABLE %') OR "
                                  "(type = 'index' AND tbl_name IN ('kestrova_meta', 'records')))"),
                   strangers);
    if (rc != SQLITE_OK)
        return fail(rc, "reading the schema of");
    if (strangers.toInt() != 0) {
        qCWarning(lcRecords) << path << "holds schema objects a record file does not have";
        return NotRecordFile;
    }
    QByteArray format, version, descriptor;
    rc = queryText(db, QStringLiteral("SELECT value FROM kestrova_meta WHERE name = 'format'"),
                   format);
    if (rc == SQLITE_OK)
        rc = queryText(db, QStringLiteral("SELECT value FROM kestrova_meta WHERE name = 'version'"),
                       version);
    if (rc == SQLITE_OK)
        rc = queryText(db, QStringLiteral("SELECT value FROM kestrova_meta WHERE name = 'layout'"),
                       descriptor);
    if (rc != SQLITE_OK)
        return fail(rc, "reading the layout of");
    std::optional<Layout> parsed = Layout::parse(QString::fromUtf8(descriptor));
    if (format != kFormatName || version.toInt() != kFormatVersion || !parsed) {
        qCWarning(lcRecords) << path << "has an unknown format or layout:" << format << version
                             << descriptor;
        return NotRecordFile;
    }
    layout = *parsed;

    QString columns = selectList(layout, 0);
    // Compiling a query over every column proves the table has the layout's
    // columns; counting them proves it has no others, which a write would
    // leave empty.
    int expectedColumns = 1 + layout.fieldCount();
    for (int index : layout.indexes()) {
        if (hasCutColumn(layout, index)) {
            columns += QStringLiteral(", ") + valueColumn(layout, index);
            ++expectedColumns;
        }
    }
    Statement probe;
    prepared(probe, QStringLiteral("SELECT %1 FROM records LIMIT 0").arg(columns), rc);
    if (rc != SQLITE_OK)
        return fail(rc, "checking the records table of");
    QByteArray columnCount;
    rc = queryText(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('records')"),
                   columnCount);
    if (rc != SQLITE_OK)
        return fail(rc, "checking the records table of");
    if (columnCount.toInt() != expectedColumns) {
        qCWarning(lcRecords) << path << "has a records table of" << columnCount
                             << "columns; its layout needs" << expectedColumns;
        return NotRecordFile;
    }
    queries.resize(layout.fieldCount() + 1);
    positions.resize(layout.fieldCount() + 1);
    return Ok;
}

Answer RecordFile::Impl::takeWriteAccess()
{
    // NORMAL with WAL: every commit is written to the log before the call
    // returns, so it survives a crash of the program; only a crash of the
    // system can lose commits after the last fsync, which flush() and close()
    // provide.
    int rc = exec(db, "PRAGMA synchronous = NORMAL");
    // Fold the log back into the file every 16 MB instead of every 4 MB:
    // each fold costs two fsyncs, which is what a bulk write mostly waits
    // for. close() folds whatever is left.
    if (rc == SQLITE_OK)
        rc = exec(db, "PRAGMA wal_autocheckpoint = 4096");
    if (rc != SQLITE_OK)
        return fail(rc, "setting up");
    QByteArray mode;
    rc = queryText(db, QStringLiteral("PRAGMA journal_mode = WAL"), mode);
    if (rc != SQLITE_OK)
        return fail(rc, "switching to write-ahead logging in");
    if (mode != "wal") {
        qCInfo(lcRecords) << path << "cannot use write-ahead logging; journal mode" << mode;
        return CannotWrite;
    }
    // Probe the write lock now, so that a file another writer is holding
    // answers CannotWrite here (and the caller can read it instead) rather
    // than failing at the first Put.
    rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return fail(rc, "locking");
    rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK)
        return fail(rc, "locking");
    return Ok;
}

RecordFile::RecordFile(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

RecordFile::~RecordFile()
{
    if (d->db)
        close();
}

Answer RecordFile::open(const QString& path, Access mode, std::unique_ptr<RecordFile>& out)
{
    out.reset();
    if (mode != Access::ReadOnly && mode != Access::ReadWrite)
        return BadArgument;
    const QFileInfo info(path);
    if (const Answer answer = checkExistingFile(path, info); answer != Ok)
        return answer;
    if (!info.isReadable())
        return IoError;
    const bool write = mode == Access::ReadWrite;
    // The log and lock files are made beside the file, so writing needs the
    // folder as well as the file.
    if (write && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
        return CannotWrite;

    auto d = std::make_unique<Impl>();
    d->path = path;
    d->writable = write;
    // A reader still opens a writable file for writing, with queries kept
    // from writing: after a writer's crash the first reader has to roll back
    // its journal or rebuild the log index, which a read-only connection
    // cannot do (and would then refuse the file).
    const bool connectWritable =
        write || (info.isWritable() && QFileInfo(info.absolutePath()).isWritable());
    const int flags =
        (connectWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    // An absolute path, so that a file named like one of SQLite's special
    // names (":memory:") is still taken as a file.
    int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &d->db, flags,
                             nullptr);
    if (rc != SQLITE_OK)
        return d->fail(rc, "opening");
    // Someone else's file may carry triggers or views; never run them.
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_busy_timeout(d->db, kBusyTimeoutMs);
    // Up to 16 MB of pages kept in memory (the default is 2 MB), grown only
    // as pages are read: a walk through a large file then reads it once.
    exec(d->db, "PRAGMA cache_size = -16384");
    if (!write)
        exec(d->db, "PRAGMA query_only = ON");

    // Only reads until the file is known to be ours: a foreign or damaged
    // file is left exactly as it was.
    if (const Answer answer = d->readLayout(); answer != Ok)
        return answer;
    if (write && sqlite3_db_readonly(d->db, "main") == 1)
        return CannotWrite;
    if (write) {
        if (const Answer answer = d->takeWriteAccess(); answer != Ok)
            return answer;
    }
    qCDebug(lcRecords) << "opened" << path << (write ? "for writing" : "for reading");
    out.reset(new RecordFile(std::move(d)));
    return Ok;
}

Answer RecordFile::close()
{
    if (!d->db)
        return NotOpen;
    d->finalizeAll();
    Answer answer = commitBatch();
    if (d->writable) {
        if (const Answer flushed = flush(); answer == Ok)
            answer = flushed;
        // Fold the log back into the file and leave it in rollback-journal
        // mode, so that a closed file is one self-contained file that can be
        // copied, and read even from a read-only folder. Both steps need the
        // file to ourselves; while another handle has it open they are
        // skipped without waiting (SQLite still folds the log in when the
        // last handle closes, and the next writer's close finishes the job).
        sqlite3_busy_timeout(d->db, 0);
        exec(d->db, "PRAGMA wal_checkpoint(TRUNCATE)");
        exec(d->db, "PRAGMA journal_mode = DELETE");
    }
    const int rc = sqlite3_close(d->db);
    if (rc != SQLITE_OK) {
        d->fail(rc, "closing");
        sqlite3_close_v2(d->db);
        answer = IoError;
    }
    d->db = nullptr;
    qCDebug(lcRecords) << "closed" << d->path;
    return answer;
}

Answer RecordFile::put(const QString& key, const Record& record)
{
    return store(key, record, true);
}

Answer RecordFile::insert(const QString& key, const Record& record)
{
    return store(key, record, false);
}

Answer RecordFile::store(const QString& key, const Record& record, bool replace)
{
    if (!d->db)
        return NotOpen;
    if (!d->writable)
        return CannotWrite;
    const Layout& layout = d->layout;
    if (record.size() != layout.fieldCount())
        return BadArgument;
    for (int field = 1; field <= layout.fieldCount(); ++field) {
        if (record.isText(field) != (layout.fieldType(field) == FieldType::Text))
            return BadArgument;
    }

    int rc = SQLITE_OK;
    Statement& slot = replace ? d->putStatement : d->insertStatement;
    if (!slot) {
        QString columns = QStringLiteral("key");
        QString values = QStringLiteral("?1");
        int parameter = 1;
        auto addColumn = [&](const QString& column) {
            columns += QStringLiteral(", ") + column;
            values += QStringLiteral(", ?%1").arg(++parameter);
        };
        for (int field = 1; field <= layout.fieldCount(); ++field)
            addColumn(fieldColumn(field));
        for (int index : layout.indexes()) {
            if (hasCutColumn(layout, index))
                addColumn(valueColumn(layout, index));
        }
        // A key written again replaces its row (which may move, as the
        // table is ordered by an indexed field).
        d->prepared(slot,
                    QStringLiteral("INSERT %1INTO records(%2) VALUES (%3)")
                        .arg(replace ? QStringLiteral("OR REPLACE ") : QString(), columns, values),
                    rc);
        if (rc != SQLITE_OK)
            return d->fail(rc, "preparing a write to");
    }
    sqlite3_stmt* statement = slot.get();

    // UTF-8 copies that must outlive the step; sized up front so that they
    // never move while bound.
    std::vector<QByteArray> texts;
    texts.reserve(1 + 2 * layout.fieldCount());
    texts.push_back(key.toUtf8());
    bindBytes(statement, 1, texts.back());
    int parameter = 1;
    for (int field = 1; field <= layout.fieldCount(); ++field) {
        ++parameter;
        if (layout.fieldType(field) == FieldType::Text) {
            texts.push_back(record.text(field).toUtf8());
            bindBytes(statement, parameter, texts.back());
        } else {
            sqlite3_bind_int64(statement, parameter, record.currency(field).tenThousandths);
        }
    }
    for (int index : layout.indexes()) {
        if (hasCutColumn(layout, index)) {
            texts.push_back(cutToLength(record.text(index), layout.keyLength(index)).toUtf8());
            bindBytes(statement, ++parameter, texts.back());
        }
    }
    noteWrite();
    rc = sqlite3_step(statement);
    const int extended = sqlite3_extended_errcode(d->db);
    sqlite3_reset(statement);
    if (!replace && rc != SQLITE_DONE &&
        (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE))
        return AlreadyExists; // an answer the caller expects, not a fault to log
    if (rc != SQLITE_DONE)
        return d->fail(rc, "writing to");
    return Ok;
}

Answer RecordFile::keysStartingWith(const QString& prefix, QStringList& keys)
{
    keys.clear();
    if (!d->db)
        return NotOpen;
    // Keys compare as UTF-8 bytes, and no UTF-8 text has the byte F5: every
    // key that starts with the prefix lies between it and prefix + F5, so
    // the query walks the key index over exactly those keys.
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = d->prepared(
        d->prefixStatement,
        QStringLiteral("SELECT key FROM records WHERE key >= ?1 AND key < ?2 ORDER BY key"), rc);
    if (!statement)
        return d->fail(rc, "preparing a key query on");
    const QByteArray low = prefix.toUtf8();
    const QByteArray high = low + char(0xF5);
    bindBytes(statement, 1, low);
    bindBytes(statement, 2, high);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        keys << QString::fromUtf8(columnBytes(statement, 0));
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        keys.clear();
        return d->fail(rc, "reading the keys of");
    }
    return Ok;
}

Answer RecordFile::remove(const QString& key)
{
    if (!d->db)
        return NotOpen;
    if (!d->writable)
        return CannotWrite;
    int rc = SQLITE_OK;
    sqlite3_stmt* statement =
        d->prepared(d->removeStatement, QStringLiteral("DELETE FROM records WHERE key = ?1"), rc);
    if (!statement)
        return d->fail(rc, "preparing a delete in");
    const QByteArray utf8 = key.toUtf8();
    bindBytes(statement, 1, utf8);
    noteWrite();
    rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        return d->fail(rc, "deleting from");
    return sqlite3_changes(d->db) > 0 ? Ok : NotFound;
}

Answer RecordFile::beginBatch()
{
    if (!d->db)
        return NotOpen;
    if (!d->writable)
        return CannotWrite;
    if (!sqlite3_get_autocommit(d->db))
        return BadArgument; // one batch at a time
    if (const int rc = exec(d->db, "BEGIN IMMEDIATE"); rc != SQLITE_OK)
        return d->fail(rc, "beginning a batch in");
    return Ok;
}

Answer RecordFile::commitBatch()
{
    if (!d->db)
        return NotOpen;
    if (sqlite3_get_autocommit(d->db))
        return Ok; // no batch open
    if (const int rc = exec(d->db, "COMMIT"); rc != SQLITE_OK)
        return d->fail(rc, "committing a batch to");
    return Ok;
}

Answer RecordFile::flush()
{
    if (!d->db)
        return NotOpen;
    if (!d->writable)
        return Ok;
    // Every returned write is already in the log; syncing the log makes it
    // durable. (The log's folder entry is synced by SQLite with the first
    // sync of a new log.)
    sqlite3_file* log = nullptr;
    const int rc = sqlite3_file_control(d->db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc != SQLITE_OK || !log || !log->pMethods)
        return Ok; // no log open: nothing written since the last checkpoint
    const int syncRc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (syncRc != SQLITE_OK)
        return d->fail(syncRc, "syncing");
    return Ok;
}

const Layout& RecordFile::layout() const
{
    return d->layout;
}

const QString& RecordFile::path() const
{
    return d->path;
}

bool RecordFile::isWritable() const
{
    return d->db && d->writable;
}

Record RecordFile::blankRecord() const
{
    Record record;
    for (int field = 1; field <= d->layout.fieldCount(); ++field) {
        if (d->layout.fieldType(field) == FieldType::Text)
            record.append(QString());
        else
            record.append(Currency{});
    }
    return record;
}

} // namespace records
