#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct sqlite3;

namespace outlook {

// What the listings, the filters and the panes read of one calendar item,
// kept so that an unchanged file need not be parsed again. Times are
// milliseconds since the epoch; nothing when the item has none.
struct CalendarSummary
{
    int kind = 0; // ItemKind
    QString uid;
    int position = 0;
    QByteArray digest; // of the item's own bytes, as Item keeps it
    QString subject;
    std::optional<qint64> start, end, due;
    bool hasDue = false;
    int priority = 0;
    QString status, ownStatus;
    bool recurs = false;
    bool startIsDate = false; // DTSTART holds a day
    bool hasDueLine = false;
    bool dueIsDate = false;
    QString rule;       // RRULE as written
    QString exceptions; // EXDATE values, comma-separated
};

// One calendar file as it was when its items were read: its stamp tells
// whether it may have changed since.
struct IndexedFile
{
    QString name; // relative to the folder
    qint64 size = -1;
    qint64 modified = -1; // nanoseconds
    qint64 changed = -1;  // status change time, nanoseconds: moves on every write
    qint64 inode = -1;
    QByteArray hash; // of the whole file
    QString problem;
    std::vector<CalendarSummary> items;
};

// A persistent index of a store root's calendar files, kept in one SQLite
// file in the cache folder. It only saves work: a file it cannot open, that
// is damaged, or that was written by another format version is set aside
// (rebuilt, or left alone and bypassed) with a log line, and the store then
// reads the files as it would without it.
class StoreIndex
{
public:
    static constexpr int formatVersion = 1;

    // The index file of a store root, named after its canonical path, in the
    // user's cache folder.
    static QString defaultPathFor(const QString& rootPath);

    explicit StoreIndex(const QString& filePath);
    ~StoreIndex();
    StoreIndex(const StoreIndex&) = delete;
    StoreIndex& operator=(const StoreIndex&) = delete;

    // False when the index could not be opened or made; it then answers
    // nothing and keeps nothing.
    bool usable() const { return m_db != nullptr; }
    QString filePath() const { return m_path; }

    // The files known for a folder (its path relative to the store root), by name.
    QHash<QString, IndexedFile> folder(const QString& folderKey);
    // Replaces what is known of the changed files and forgets the removed
    // ones, in one transaction: a crash keeps either the old or the new state.
    void update(const QString& folderKey, const std::vector<IndexedFile>& changed,
                const QStringList& removed);

private:
    void open();
    bool prepareSchema();
    void setAside(const char* why);
    void close();

    QString m_path;
    sqlite3* m_db = nullptr;
};

} // namespace outlook
