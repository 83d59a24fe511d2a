#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace outlook {

// What the listings, the filters, the panes and the contacts cache read of
// one item, kept so that an unchanged file need not be parsed again. Times
// are milliseconds since the epoch; nothing when the item has none.
struct ItemSummary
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
    // A repeating event's own calendar text (its zones, the series and its
    // moved occurrences), from which its occurrences are worked out without
    // the file; empty for anything else.
    QByteArray recurrence;
    // A series' occurrence starts between two moments, worked out when it was
    // indexed, so that a listing inside them needs no rule at all.
    std::vector<qint64> occurrences;
    qint64 occurrencesFrom = 0, occurrencesTo = -1;
    // The item, or a moved occurrence of it, has an alarm: reminders look
    // at these items alone.
    bool hasAlarm = false;
    QString fileAs, company, fullName;           // a contact's
    std::optional<qint64> birthday, anniversary; // a contact's, as Julian days
};

// An item as a query of the index gives it: its summary, the file it is in,
// and how many items of the folder carry its UID.
struct IndexedRow
{
    QString fileName;
    ItemSummary item;
    int uidCarriers = 0; // 0 without a UID, 1 when only this item has it, 2 when more do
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
    std::vector<ItemSummary> items;
    // Only the stamp moved (touched, or written back as it was): the items
    // recorded for the file stay.
    bool sameItems = false;
};

// What changed in a folder since the index recorded it, as far as its
// stamps tell without reading a file.
struct FolderChanges
{
    bool known = false;       // the index has recorded the folder as a whole
    bool listingSame = false; // no file added, removed or renamed since
    QStringList changed;      // recorded files whose stamp moved, or that are gone
};

// How a use of the index learns what changed in a folder since it was recorded.
enum class IndexCheck
{
    // The folder's time, then one stat of every recorded file: sees an edit
    // in place even when it puts the file's size and time back.
    EachFile,
    // The folder's time alone: a folder whose time did not move (nothing was
    // added, removed or renamed in it) is answered as recorded. Editors and
    // sync tools write a file beside the old one and rename it, which moves
    // the time; a write into an existing file is not seen.
    FolderTime
};

// A persistent index of a store root's calendar files, kept in one SQLite
// file in the cache folder. It only saves work: a file it cannot open, that
// is damaged, or that was written by another format version is set aside
// (rebuilt, or left alone and bypassed) with a log line, and the store then
// reads the files as it would without it.
class StoreIndex
{
public:
    static constexpr int formatVersion = 2;

    // The index file of a store root, named after its canonical path, in the
    // user's cache folder.
    static QString defaultPathFor(const QString& rootPath);

    explicit StoreIndex(const QString& filePath, IndexCheck check = IndexCheck::EachFile);
    ~StoreIndex();
    StoreIndex(const StoreIndex&) = delete;
    StoreIndex& operator=(const StoreIndex&) = delete;

    // False when the index could not be opened or made; it then answers
    // nothing and keeps nothing.
    bool usable() const { return m_db != nullptr; }
    QString filePath() const { return m_path; }
    // Counts the times the index was set aside and begun anew: what was
    // read of it before then may no longer be in it.
    int generation() const { return m_generation; }

    // The files known for a folder (its path relative to the store root), by
    // name; without their items when withItems is false.
    QHash<QString, IndexedFile> folder(const QString& folderKey, bool withItems = true);
    // Replaces what is known of the changed files and forgets the removed
    // ones, in one transaction: a crash keeps either the old or the new state.
    // folderStamp is the folder's modification time when every file in it was
    // recorded, or -1 when the record of the folder is not whole.
    // False when the update could not be written.
    bool update(const QString& folderKey, const std::vector<IndexedFile>& changed,
                const QStringList& removed, qint64 folderStamp = -1);

    // Compares the folder at path with what is recorded of it, stat by stat,
    // or by the folder's time alone as the index's check says.
    FolderChanges changesOf(const QString& folderKey, const QString& path);

    // The items of a folder whose start lies in [from, to] (milliseconds),
    // and every repeating one; or, without a range, every item. Nothing when
    // the index cannot answer. alarmsOnly keeps the items with an alarm.
    struct Range
    {
        qint64 from = 0, to = 0;
    };
    std::optional<std::vector<IndexedRow>>
    rows(const QString& folderKey, const std::optional<Range>& starts, bool alarmsOnly = false);
    // The items rows() gives, one at a time in no set order and kept nowhere,
    // with only what the calendar and task lists show: kind, subject, start,
    // due, priority, status, flags and a series' worked-out starts, in a
    // range those in it alone (of single events in a range, kind, subject,
    // start and flags alone). The rest stays empty, and no UID is counted.
    // False when the index cannot answer or visit answers false.
    bool visitListed(const QString& folderKey, const std::optional<Range>& starts,
                     const std::function<bool(const IndexedRow&)>& visit);
    // The items of a folder that may have itemKey as their key: those whose
    // UID or place gives it. Nothing when the index cannot answer.
    std::optional<std::vector<IndexedRow>> rowsWithKey(const QString& folderKey,
                                                       const QString& itemKey);
    // The places (file name, position) of the items of a folder that carry uid.
    std::vector<std::pair<QString, int>> carriersOf(const QString& folderKey, const QString& uid);
    // The recorded files that could not be read whole, with why.
    std::vector<std::pair<QString, QString>> problems(const QString& folderKey);

private:
    // The rows sql gives for the folder, one at a time to take, until it
    // answers false; listed: as visitListed() gives them. False when the index
    // could not answer, or take stopped.
    bool walk(const QString& folderKey, const char* sql, const std::optional<Range>& starts,
              bool listed, const std::function<bool(IndexedRow&&)>& take);
    std::optional<std::vector<IndexedRow>> collect(const QString& folderKey, const char* sql,
                                                   const std::optional<Range>& starts, bool listed);
    void open();
    bool prepareSchema();
    void setAside(const char* why);
    void close();
    // A failed read: logs it, sets a damaged index aside; answers nothing.
    void readFailed(int rc);

    QString m_path;
    IndexCheck m_check;
    sqlite3* m_db = nullptr;
    int m_generation = 0;
};

} // namespace outlook
