// Reading: BOF and the Get operations, with the read-ahead that makes walks
// cheap.

#include "platform/records/RecordFileImpl.h"

#include <algorithm>
#include <atomic>

namespace records {

using namespace sqlite;

namespace {

// Counts writes for the whole process, across every record file; a read-ahead buffer compares it
// with the stamp it took to tell whether anything may have changed since it was filled.
std::atomic<quint64> g_writes{0};

} // namespace

quint64 writeCount()
{
    return g_writes.load(std::memory_order_relaxed);
}

void noteWrite()
{
    g_writes.fetch_add(1, std::memory_order_relaxed);
}

// Counts a surrogate pair as one character and never splits it: with length 2, "a", a pair and "b"
// keeps "a" and the pair, three UTF-16 units.
QString cutToLength(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    int units = 0;
    for (int characters = 0; units < text.size() && characters < length; ++characters) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

QString fieldColumn(int field)
{
    return QStringLiteral("f%1").arg(field);
}

// Names the column an index compares: the record key for 0, the field itself for a currency index,
// and an x column for a text index.
QString valueColumn(const Layout& layout, int index)
{
    if (index == 0)
        return QStringLiteral("key");
    if (layout.fieldType(index) == FieldType::Currency)
        return fieldColumn(index);
    return QStringLiteral("x%1").arg(index);
}

bool hasCutColumn(const Layout& layout, int index)
{
    return index > 0 && layout.hasIndex(index) && layout.fieldType(index) == FieldType::Text;
}

// The record key, every field, and for an index other than 0 its value last.
QString selectList(const Layout& layout, int index)
{
    QString columns = QStringLiteral("key");
    // Column 0 is the key and column n is field n, so fetch reads fields by their own numbers and
    // the index value at fieldCount() + 1.
    for (int field = 1; field <= layout.fieldCount(); ++field)
        columns += QStringLiteral(", ") + fieldColumn(field);
    if (index > 0)
        columns += QStringLiteral(", ") + valueColumn(layout, index);
    return columns;
}

sqlite3_stmt* RecordFile::Impl::query(int index, Query kind, int& rc)
{
    // Statements are prepared once per index and query kind and kept in queries; later calls reuse
    // the cached one, which fetch resets after each run.
    sqlite::Statement& slot = queries[index][static_cast<int>(kind)];
    if (slot) {
        rc = SQLITE_OK;
        return slot.get();
    }
    // Index 0 orders by the record key alone; the others by their value, then
    // the record key, which the SQL index of each covers in that order.
    const QString v = valueColumn(layout, index);
    const QString order = index == 0 ? QStringLiteral("key") : v + QStringLiteral(", key");
    const QString orderDown =
        index == 0 ? QStringLiteral("key DESC") : v + QStringLiteral(" DESC, key DESC");
    // For indexes other than 0, After and Before compare the pair (value, key) as a row value, so
    // records with equal values stay ordered by key and a walk can resume between them.
    const QString from = index == 0 ? QStringLiteral("key") : QStringLiteral("(%1, key)").arg(v);
    const QString to = index == 0 ? QStringLiteral("?2") : QStringLiteral("(?1, ?2)");
    QString where;
    QString limit = QStringLiteral("?3");
    bool down = false;
    switch (kind) {
    case Query::First:
        break;
    case Query::Equal:
        where = v + QStringLiteral(" = ?1");
        // Equal wants only the first record of the value in index order.
        limit = QStringLiteral("1");
        break;
    case Query::After:
        where = from + QStringLiteral(" > ") + to;
        break;
    case Query::Before:
        where = from + QStringLiteral(" < ") + to;
        limit = QStringLiteral("1");
        down = true;
        break;
    // RunAfter continues within one value: standing on ("Bob", "k7") in an index over names, it
    // yields the Bob records whose keys come after "k7".
    case Query::RunAfter:
        where = v + QStringLiteral(" = ?1 AND key > ?2");
        break;
    }
    const QString sql = QStringLiteral("SELECT ") + selectList(layout, index) +
                        QStringLiteral(" FROM records") +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                        QStringLiteral(" ORDER BY ") + (down ? orderDown : order) +
                        QStringLiteral(" LIMIT ") + limit;
    return prepared(slot, sql, rc);
}

// The value a caller searches for, as the index compares it.
Answer RecordFile::Impl::makeNeedle(int index, const QString& value, Position& needle) const
{
    // A currency index compares amounts, so "12.5" becomes 125000 ten-thousandths, and text that
    // does not parse gives BadArgument.
    if (index > 0 && layout.fieldType(index) == FieldType::Currency) {
        const std::optional<Currency> amount = Currency::fromString(value);
        if (!amount)
            return BadArgument;
        needle.amount = amount->tenThousandths;
        return Ok;
    }
    // A text index compares only its first keyLength characters: with key length 3, "Robertson"
    // searches as "Rob"; the record key compares whole.
    needle.text = (index == 0 ? value : cutToLength(value, layout.keyLength(index))).toUtf8();
    return Ok;
}

bool RecordFile::Impl::sameValue(int index, const Position& a, const Position& b) const
{
    if (index > 0 && layout.fieldType(index) == FieldType::Currency)
        return a.amount == b.amount;
    return a.text == b.text;
}

// Runs one query: `value` binds ?1 (Equal, RunAfter), `from` binds the
// position to start from (?1 and ?2 for After and Before, ?2 for RunAfter).
Answer RecordFile::Impl::fetch(int index, Query kind, const Position* value, const Position* from,
                               int limit, std::vector<Row>& rows)
{
    rows.clear();
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = query(index, kind, rc);
    if (!statement)
        return fail(rc, "preparing a read of");
    // ?1 takes an amount for a currency index and UTF-8 bytes otherwise; bindBytes does not copy,
    // which holds because value and from outlive every step below.
    const bool amounts = index > 0 && layout.fieldType(index) == FieldType::Currency;
    auto bindValue = [&](const Position& p) {
        if (amounts)
            sqlite3_bind_int64(statement, 1, p.amount);
        else
            bindBytes(statement, 1, p.text);
    };
    if (from) {
        // RunAfter takes its value from `value`, so `from` supplies only the key at ?2.
        if (kind != Query::RunAfter)
            bindValue(*from);
        bindBytes(statement, 2, from->key);
    }
    if (value)
        bindValue(*value);
    // Equal and Before have a fixed LIMIT 1 and no ?3.
    if (kind != Query::Equal && kind != Query::Before)
        sqlite3_bind_int(statement, 3, limit);

    const int fields = layout.fieldCount();
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        row.position.key = columnBytes(statement, 0);
        row.key = QString::fromUtf8(row.position.key);
        // Fills the Position the walk will stand on: for index 0 the key doubles as the value,
        // otherwise it is the column after the last field.
        if (index == 0)
            row.position.text = row.position.key;
        else if (amounts)
            row.position.amount = sqlite3_column_int64(statement, fields + 1);
        else
            row.position.text = columnBytes(statement, fields + 1);
        std::vector<Field> values;
        values.reserve(fields);
        for (int field = 1; field <= fields; ++field) {
            if (layout.fieldType(field) == FieldType::Text)
                values.emplace_back(columnText(statement, field));
            else
                values.emplace_back(Currency{sqlite3_column_int64(statement, field)});
        }
        row.record = Record(std::move(values));
    }
    // Reset after the last step so the cached statement can run again with new bindings, on
    // success and on failure alike.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        rows.clear();
        return fail(rc, "reading");
    }
    return Ok;
}

// GetNext (restricted = false) and GetNextEqual.
Answer RecordFile::Impl::step(int index, bool restricted, const Position& needle, QString& key,
                              Record& record)
{
    std::optional<Position>& position = positions[index];
    ReadAhead& ahead = readAhead;
    const auto now = std::chrono::steady_clock::now();
    // GetNext and GetNextEqual serve from a single read-ahead buffer shared by all indexes of this
    // file object; another index, mode or needle, a write anywhere in the process, or an age
    // beyond kMaxAge makes it unusable.
    const bool usable = ahead.index == index && ahead.restricted == restricted &&
                        (!restricted || sameValue(index, ahead.needle, needle)) &&
                        ahead.writeStamp == writeCount() &&
                        now - ahead.readAt <= ReadAhead::kMaxAge;

    if (!usable) {
        ahead.drop();
        // Reading ahead for GetNextEqual needs the walk to stand on the value
        // already, so that the records of that value are exactly those that
        // follow. Otherwise (the step that enters the run) take one record as
        // it comes and compare.
        if (restricted && !(position && sameValue(index, *position, needle))) {
            std::vector<Row> rows;
            const Answer answer = fetch(index, position ? Query::After : Query::First, nullptr,
                                        position ? &*position : nullptr, 1, rows);
            if (answer != Ok)
                return answer;
            // A different value means the run is empty; on NotFound the position does not move.
            if (rows.empty() || !sameValue(index, rows.front().position, needle))
                return NotFound;
            position = std::move(rows.front().position);
            key = std::move(rows.front().key);
            record = std::move(rows.front().record);
            return Ok;
        }
        // The buffer is now claimed for this index, mode and needle.
        ahead.index = index;
        ahead.restricted = restricted;
        ahead.needle = needle;
        ahead.exhausted = false;
    }

    if (ahead.next == ahead.rows.size()) {
        // A short batch last time means the database had nothing more, so a consumed buffer ends
        // the walk without a query; the usable test keeps a stale flag from ending a freshly
        // claimed walk.
        if (ahead.exhausted && usable)
            return NotFound;
        const Query kind = restricted ? Query::RunAfter : position ? Query::After : Query::First;
        const Answer answer = fetch(index, kind, restricted ? &needle : nullptr,
                                    position ? &*position : nullptr, ahead.size, ahead.rows);
        if (answer != Ok) {
            ahead.drop();
            return answer;
        }
        ahead.next = 0;
        // A batch shorter than asked marks the end; the size then doubles up to kMaxSize, so a
        // size of 8 asks 16, then 32, and long walks take ever fewer queries.
        ahead.exhausted = int(ahead.rows.size()) < ahead.size;
        ahead.size = std::min(ahead.size * 2, ReadAhead::kMaxSize);
        ahead.writeStamp = writeCount();
        ahead.readAt = now;
        if (ahead.rows.empty())
            return NotFound;
    }
    // Each step moves the stored position to the row it returns, so GetPrevious and later fills
    // start from where the walk stands.
    Row& row = ahead.rows[ahead.next++];
    position = std::move(row.position);
    key = std::move(row.key);
    record = std::move(row.record);
    return Ok;
}

Answer RecordFile::bof(int index)
{
    if (!d->db)
        return NotOpen;
    if (!d->layout.hasIndex(index))
        return BadArgument;
    // An empty position means before the first record: the next GetNext starts with Query::First.
    d->positions[index].reset();
    // Dropped only when it serves this index, so a walk on another index keeps its buffer.
    if (d->readAhead.index == index)
        d->readAhead.drop();
    return Ok;
}

Answer RecordFile::get(int index, GetOp operation, const QString& value, QString& key,
                       Record& record)
{
    if (!d->db)
        return NotOpen;
    if (!d->layout.hasIndex(index))
        return BadArgument;
    std::optional<Position>& position = d->positions[index];

    switch (operation) {
    case GetNext:
    case GetNextEqual: {
        // The empty value restricts nothing, just as GetEqual with the empty
        // value finds the first record of the index: "1, 4, then 34" with
        // the empty value walks the whole index.
        const bool restricted = operation == GetNextEqual && !value.isEmpty();
        Position needle;
        if (restricted) {
            if (const Answer answer = d->makeNeedle(index, value, needle); answer != Ok)
                return answer;
        }
        return d->step(index, restricted, needle, key, record);
    }
    case GetEqual:
    case GetPrevious:
        break;
    default:
        return BadArgument;
    }

    // Both move the position by other means than the read-ahead.
    if (d->readAhead.index == index)
        d->readAhead.drop();
    std::vector<Row> rows;
    Answer answer = Ok;
    if (operation == GetEqual) {
        if (value.isEmpty()) {
            answer = d->fetch(index, Query::First, nullptr, nullptr, 1, rows);
        } else {
            Position needle;
            answer = d->makeNeedle(index, value, needle);
            if (answer == Ok)
                answer = d->fetch(index, Query::Equal, &needle, nullptr, 1, rows);
        }
    } else {
        // GetPrevious needs a position: at the start of the index there is nothing before.
        if (!position)
            return NotFound;
        answer = d->fetch(index, Query::Before, nullptr, &*position, 1, rows);
        // Stepping back from the first record still leaves the walk before
        // it, so that the next step returns it again.
        if (answer == Ok && rows.empty())
            position.reset();
    }
    if (answer != Ok)
        return answer;
    if (rows.empty())
        return NotFound;
    position = std::move(rows.front().position);
    key = std::move(rows.front().key);
    record = std::move(rows.front().record);
    return Ok;
}

} // namespace records
