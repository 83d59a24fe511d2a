#pragma once

// Small helpers shared by the record-file tests: files made or damaged
// behind the library's back, and a snapshot of a folder to prove that a
// refused call left everything as it was.

#include "platform/records/RecordFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace fixture {

// A record of `layout` from texts; a currency field is written "@amount".
inline records::Record recordFrom(const records::Layout& layout, const QStringList& fields)
{
    records::Record record;
    for (int field = 1; field <= fields.size(); ++field) {
        const QString& text = fields[field - 1];
        if (layout.fieldType(field) == records::FieldType::Currency)
            record.append(records::Currency::fromString(text.mid(1)).value_or(records::Currency{}));
        else
            record.append(text);
    }
    return record;
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline bool overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(bytes) == bytes.size();
}

// Runs SQL on a file with a plain SQLite connection (creating the file when
// missing), as another program would.
inline bool sql(const QString& path, const char* statements)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok;
}

// A notes file ("x100$$$$$") with records "note 0000"... spread over seven
// contacts, closed again.
inline bool fillNotesFile(const QString& path, int count)
{
    using namespace records;
    if (RecordFile::create(path, QStringLiteral("x100$$$$$")) != Ok)
        return false;
    std::unique_ptr<RecordFile> file;
    if (RecordFile::open(path, Access::ReadWrite, file) != Ok)
        return false;
    for (int i = 0; i < count; ++i) {
        const Record record({QStringLiteral("contact %1").arg(i % 7), QStringLiteral("Acme"),
                             QStringLiteral("Doe, Jane"), QStringLiteral("note %1").arg(i),
                             QStringLiteral("{\\rtf1 text of note %1}").arg(i)});
        if (file->put(QStringLiteral("note %1").arg(i, 4, 10, QLatin1Char('0')), record) != Ok)
            return false;
    }
    return file->close() == Ok;
}

// Every file under a folder with its size and a hash of its contents.
class Snapshot
{
public:
    explicit Snapshot(const QString& folder)
    {
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QByteArray state = "folder";
            QFile file(path);
            if (!it.fileInfo().isDir() && file.open(QIODevice::ReadOnly))
                state = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
            m_files.insert(QDir(folder).relativeFilePath(path), state);
        }
    }
    QStringList names() const { return m_files.keys(); }
    friend bool operator==(const Snapshot& a, const Snapshot& b) { return a.m_files == b.m_files; }

private:
    QMap<QString, QByteArray> m_files;
};

// The record the crash writer stores under number n: deterministic, so that
// the checker knows what must come back, and of varying size so that writes
// span pages.
inline QString crashKey(qint64 n)
{
    return QStringLiteral("k%1").arg(n, 10, 10, QLatin1Char('0'));
}

inline records::Record crashRecord(qint64 n)
{
    return records::Record({QStringLiteral("contact %1").arg(n % 13),
                            QString(int(n * 37 % 3000), QChar(u'a' + int(n % 26))),
                            records::Currency{n * 10001}});
}

} // namespace fixture
