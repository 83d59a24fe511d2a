// Making, deleting and checking whole record files.

#include "platform/records/RecordFileImpl.h"
#include "platform/records/RecordsLogging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace records {

using namespace sqlite;

namespace {

// The schema of a fresh file: a meta table naming the format and the layout,
// and the records table with one column per field plus the cut text of every
// indexed text field. The table is stored in the order of the first declared
// index (the one the program walks: a contact's notes or opportunities), so
// that a walk through it reads neighbouring rows instead of seeking each one;
// the record key and any further index get SQL indexes of their own.
QStringList schemaStatements(const Layout& layout)
{
    QStringList sql;
    sql << QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId);
    sql << QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion);
    sql << QStringLiteral("CREATE TABLE kestrova_meta(name TEXT PRIMARY KEY NOT NULL, "
                          "value TEXT NOT NULL)");
    sql << QStringLiteral("INSERT INTO kestrova_meta(name, value) VALUES ('format', '%1'), "
                          "('version', '%2')")
               .arg(QLatin1String(kFormatName))
               .arg(kFormatVersion);
    const std::vector<int> indexes = layout.indexes();
    QStringList columns(QStringLiteral("key TEXT NOT NULL"));
    for (int field = 1; field <= layout.fieldCount(); ++field) {
        columns << fieldColumn(field) + (layout.fieldType(field) == FieldType::Text
                                             ? QStringLiteral(" TEXT NOT NULL")
                                             : QStringLiteral(" INTEGER NOT NULL"));
    }
    for (int index : indexes) {
        if (hasCutColumn(layout, index))
            columns << valueColumn(layout, index) + QStringLiteral(" TEXT NOT NULL");
    }
    QString order = QStringLiteral("key");
    if (!indexes.empty()) {
        // The ordering columns come first in the table too: SQLite 3.40's
        // integrity check misreads NOT NULL columns of a table stored by a
        // key whose columns are declared in another order.
        const QString first = valueColumn(layout, indexes.front());
        const auto declaration =
            std::find_if(columns.begin(), columns.end(),
                         [&](const QString& c) { return c.startsWith(first + QLatin1Char(' ')); });
        columns.move(int(declaration - columns.begin()), 0);
        order = first + QStringLiteral(", key");
    }
    sql << QStringLiteral("CREATE TABLE records(%1, PRIMARY KEY (%2)) WITHOUT ROWID")
               .arg(columns.join(QStringLiteral(", ")), order);
    if (!indexes.empty())
        sql << QStringLiteral("CREATE UNIQUE INDEX records_key ON records(key)");
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        sql << QStringLiteral("CREATE INDEX records_index%1 ON records(%2, key)")
                   .arg(indexes[i])
                   .arg(valueColumn(layout, indexes[i]));
    }
    return sql;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

Answer RecordFile::create(const QString& path, const QString& layoutDescriptor)
{
    const std::optional<Layout> layout = Layout::parse(layoutDescriptor);
    if (!layout)
        return BadLayout;
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir())
        return BadPath;
    if (info.exists() || info.isSymLink())
        return AlreadyExists;
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return BadPath;
    if (!folder.isWritable())
        return CannotWrite;

    // Build the file under a temporary name and link it into place at the
    // end, so that a crash never leaves a half-made file at the path (which
    // would then answer NotRecordFile instead of NoSuchFile forever), and so
    // that a file that appeared meanwhile is never overwritten.
    const QString target = info.absoluteFilePath();
    const QString temporary =
        QStringLiteral("%1.creating-%2-%3")
            .arg(target)
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const QByteArray targetName = QFile::encodeName(target);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(temporaryName.constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto discard = [&](int code, const char* what) {
        const Answer answer = code == SQLITE_OK ? IoError : answerFor(code);
        qCWarning(lcRecords).nospace() << "creating " << path << ": " << what << ": "
                                       << (db ? sqlite3_errmsg(db) : sqlite3_errstr(code))
                                       << " (answer " << int(answer) << ")";
        sqlite3_close_v2(db);
        ::unlink(temporaryName.constData());
        return answer == NotRecordFile ? IoError : answer;
    };
    if (rc != SQLITE_OK)
        return discard(rc, "opening a new file");
    // One transaction, synced when it commits: the file is complete before it
    // is linked into place.
    rc = exec(db, "PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK)
        rc = exec(db, "BEGIN");
    if (rc != SQLITE_OK)
        return discard(rc, "starting");
    QStringList statements = schemaStatements(*layout);
    for (const QString& sql : statements) {
        rc = exec(db, sql.toUtf8().constData());
        if (rc != SQLITE_OK)
            return discard(rc, "laying out");
    }
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db, "INSERT INTO kestrova_meta(name, value) VALUES ('layout', ?1)",
                                -1, &raw, nullptr);
        Statement statement(raw);
        const QByteArray descriptor = layoutDescriptor.toUtf8();
        if (rc == SQLITE_OK) {
            bindBytes(raw, 1, descriptor);
            rc = sqlite3_step(raw);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc != SQLITE_OK)
            return discard(rc, "storing the layout");
    }
    rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK)
        return discard(rc, "committing");
    rc = sqlite3_close(db);
    db = nullptr;
    if (rc != SQLITE_OK)
        return discard(rc, "closing");

    Answer answer = Ok;
    if (::link(temporaryName.constData(), targetName.constData()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            answer = AlreadyExists;
        } else if (error == EPERM || error == ENOTSUP || error == EXDEV || error == EMLINK) {
            // A file system without hard links: rename, accepting a small
            // window in which a file made meanwhile could be replaced.
            if (QFileInfo::exists(target))
                answer = AlreadyExists;
            else if (::rename(temporaryName.constData(), targetName.constData()) != 0)
                answer = IoError;
        } else {
            answer = IoError;
        }
    }
    ::unlink(temporaryName.constData());
    if (answer == Ok) {
        syncFolder(folder.absoluteFilePath());
        qCDebug(lcRecords) << "created" << path << "with layout" << layoutDescriptor;
    } else {
        qCWarning(lcRecords) << "creating" << path << "failed with answer" << int(answer);
    }
    return answer;
}

Answer RecordFile::kill(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir())
        return BadPath;
    if (!info.exists() && !info.isSymLink())
        return QFileInfo(info.absolutePath()).isDir() ? NoSuchFile : BadPath;
    if (!QFile::remove(path)) {
        qCWarning(lcRecords) << "cannot delete" << path;
        return QFileInfo(info.absolutePath()).isWritable() ? IoError : CannotWrite;
    }
    // Left-over log files of a crashed writer would otherwise be taken for
    // the log of a new file made under the same name.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    qCDebug(lcRecords) << "deleted" << path;
    return Ok;
}

namespace {

constexpr int kExamplesPerKind = 5;

// Adds problem, filled with the first column, for every row sql answers;
// a failing statement is a problem too.
void collectRows(sqlite3* db, const QString& sql, const QString& problem, QStringList& problems)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr);
    Statement statement(raw);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            problems << problem.arg(columnText(raw, 0));
    }
    if (rc != SQLITE_DONE)
        problems << QStringLiteral("%1: %2").arg(problem.arg(QStringLiteral("?")),
                                                 QString::fromUtf8(sqlite3_errmsg(db)));
}

// Runs one of SQLite's storage checks; true when it found nothing wrong.
bool storageSound(sqlite3* db, const char* pragma, QStringList& problems)
{
    collectRows(db,
                QStringLiteral("PRAGMA %1(%2)").arg(QLatin1String(pragma)).arg(kExamplesPerKind),
                QStringLiteral("storage: %1"), problems);
    if (problems.size() == 1 && problems.first() == QLatin1String("storage: ok"))
        problems.clear();
    return problems.isEmpty();
}

} // namespace

Answer RecordFile::quickCheck(QStringList& problems)
{
    problems.clear();
    if (!d->db)
        return NotOpen;
    return storageSound(d->db, "quick_check", problems) ? Ok : NotRecordFile;
}

Answer RecordFile::verify(QStringList& problems)
{
    problems.clear();
    if (!d->db)
        return NotOpen;
    auto collect = [&](const QString& sql, const QString& problem) {
        collectRows(d->db, sql, problem, problems);
    };
    if (!storageSound(d->db, "integrity_check", problems))
        return NotRecordFile; // the table cannot be trusted enough to look further

    const Layout& layout = d->layout;
    collect(QStringLiteral("SELECT quote(key) FROM records WHERE typeof(key) <> 'text' LIMIT %1")
                .arg(kExamplesPerKind),
            QStringLiteral("record %1: the record key is not a text"));
    for (int field = 1; field <= layout.fieldCount(); ++field) {
        const bool text = layout.fieldType(field) == FieldType::Text;
        collect(
            QStringLiteral("SELECT key FROM records WHERE typeof(%1) <> '%2' LIMIT %3")
                .arg(fieldColumn(field), text ? QStringLiteral("text") : QStringLiteral("integer"))
                .arg(kExamplesPerKind),
            QStringLiteral("record %1: field %2 is not %3")
                .arg(QStringLiteral("%1"), QString::number(field),
                     text ? QStringLiteral("a text") : QStringLiteral("an amount")));
    }
    for (int index : layout.indexes()) {
        if (!hasCutColumn(layout, index))
            continue;
        collect(QStringLiteral("SELECT key FROM records WHERE %1 IS NOT substr(%2, 1, %3) LIMIT %4")
                    .arg(valueColumn(layout, index), fieldColumn(index))
                    .arg(layout.keyLength(index))
                    .arg(kExamplesPerKind),
                QStringLiteral("record %1: the value of index %2 does not match its field")
                    .arg(QStringLiteral("%1"), QString::number(index)));
    }
    return problems.isEmpty() ? Ok : NotRecordFile;
}

} // namespace records
