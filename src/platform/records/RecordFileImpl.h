#pragma once

// The inside of a RecordFile handle, shared by the files that implement it.

#include "platform/records/RecordFile.h"
#include "platform/records/RecordSqlite.h"

#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace records {

// Where a walk through an index stands: on the record with this indexed value
// and record key. Kept as the stored UTF-8 so that the next query can be
// bound without converting.
struct Position
{
    QByteArray text;   // the indexed text (the record key itself for index 0)
    qint64 amount = 0; // the indexed amount of an index over a currency field
    QByteArray key;
};

struct Row
{
    Position position;
    QString key;
    Record record;
};

// The rows that follow the position of one index, read in one query and
// handed out one per GetNext / GetNextEqual. A query per step costs several
// system calls for locking; reading ahead keeps a walk of 100,000 records
// well under a second. The rows are dropped when anything is written through
// any handle of this program, when the position of their index is moved by
// another operation, and once they are older than kMaxAge, so that a walk
// sees another program's writes after that delay at most.
struct ReadAhead
{
    static constexpr std::chrono::milliseconds kMaxAge{50};
    static constexpr int kFirstSize = 16;
    static constexpr int kMaxSize = 256;

    int index = -1;          // -1: holds nothing
    bool restricted = false; // rows of one indexed value only (GetNextEqual)
    Position needle;         // that value
    std::vector<Row> rows;
    std::size_t next = 0;
    bool exhausted = false; // the query ran out: nothing follows the last row
    int size = kFirstSize;  // rows to read next time; grows while the walk goes on
    quint64 writeStamp = 0;
    std::chrono::steady_clock::time_point readAt;

    void drop()
    {
        index = -1;
        rows.clear();
        next = 0;
        size = kFirstSize;
    }
};

// Marks the database header as ours, so a foreign SQLite file is told apart
// before any table is read ("KSRF").
inline constexpr int kApplicationId = 0x4B535246;
inline constexpr const char* kFormatName = "kestrova-records";
inline constexpr int kFormatVersion = 1;

// The queries a read can issue on one index.
enum class Query
{
    First,   // the first records of the index                  (?3 limit)
    Equal,   // the first record whose value equals ?1
    After,   // the records after (?1 value, ?2 key)             (?3 limit)
    Before,  // the record before (?1 value, ?2 key)
    RunAfter // the records with value ?1 after record key ?2   (?3 limit)
};
constexpr int kQueryCount = 5;

struct RecordFile::Impl
{
    QString path;
    Layout layout;
    bool writable = false;
    sqlite3* db = nullptr;
    sqlite::Statement putStatement;
    sqlite::Statement insertStatement;
    sqlite::Statement prefixStatement;
    sqlite::Statement removeStatement;
    std::vector<std::array<sqlite::Statement, kQueryCount>> queries; // by index number
    std::vector<std::optional<Position>> positions;                  // by index number
    ReadAhead readAhead;

    ~Impl();
    void finalizeAll();
    Answer fail(int rc, const char* what) const;
    sqlite3_stmt* prepared(sqlite::Statement& slot, const QString& sql, int& rc);

    Answer readLayout();
    Answer takeWriteAccess();

    // Reading (RecordReading.cpp).
    sqlite3_stmt* query(int index, Query kind, int& rc);
    Answer makeNeedle(int index, const QString& value, Position& needle) const;
    Answer fetch(int index, Query kind, const Position* value, const Position* from, int limit,
                 std::vector<Row>& rows);
    bool sameValue(int index, const Position& a, const Position& b) const;
    Answer step(int index, bool restricted, const Position& needle, QString& key, Record& record);
};

// Bumped by every write through any handle, so that read-ahead rows of every
// handle in this program see that they may be stale.
quint64 writeCount();
void noteWrite();

// Text cut to its first `length` characters (code points, so a character
// outside the Basic Multilingual Plane counts once, as it does in SQLite).
QString cutToLength(const QString& text, int length);

// Column names: field n is "fn"; an indexed text field keeps its cut value in
// "xn"; an index orders by the record key, that cut value, or (currency) the
// amount itself.
QString fieldColumn(int field);
QString valueColumn(const Layout& layout, int index);
bool hasCutColumn(const Layout& layout, int index);
QString selectList(const Layout& layout, int index);

} // namespace records
