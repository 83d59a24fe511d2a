/*
 * Turns SQLite result codes into the library's answers and runs one-off statements without keeping
 * them.
 */
#include "platform/records/RecordSqlite.h"

namespace records::sqlite {

Answer answerFor(int rc)
{
    // Extended result codes keep their primary code in the low byte, so masking sorts them with
    // their primary one.
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
        return CannotWrite;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR: // a missing table or column: the file is not laid out as ours
        return NotRecordFile;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        return BadArgument;
    default:
        return IoError;
    }
}

int exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int queryText(sqlite3* db, const QString& sql, QByteArray& result)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr);
    // Wrapped at once so the statement is finalized on every return, even when preparing failed.
    const Statement statement(raw);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        result = columnBytes(raw, 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

} // namespace records::sqlite
