#pragma once

// Small helpers over the SQLite C interface, private to the record library.

#include "platform/records/RecordTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <sqlite3.h>

namespace records::sqlite {

struct StatementDeleter
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The answer a failed SQLite call turns into.
Answer answerFor(int rc);

int exec(sqlite3* db, const char* sql);
// Runs a statement that yields a row and returns its first column as text;
// SQLITE_ERROR when it yields none.
int queryText(sqlite3* db, const QString& sql, QByteArray& result);

// Binds without copying: the caller keeps `bytes` alive until the statement
// has been stepped.
inline int bindBytes(sqlite3_stmt* statement, int parameter, const QByteArray& bytes)
{
    return sqlite3_bind_text(statement, parameter, bytes.constData(), int(bytes.size()),
                             SQLITE_STATIC);
}

inline QByteArray columnBytes(sqlite3_stmt* statement, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QByteArray(data, sqlite3_column_bytes(statement, column));
}

inline QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement, column));
}

} // namespace records::sqlite
