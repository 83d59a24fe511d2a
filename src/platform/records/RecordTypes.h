#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <optional>
#include <variant>
#include <vector>

namespace records {

// Every operation answers one of these. Callers rely on 0, on 3 from an open
// for writing and on 13 from any open; the others exist so that a log line or
// the command-line tool can say what went wrong.
enum Answer : int
{
    Ok = 0,
    NotFound = 1,      // no record qualifies (Get), nothing to delete (Remove)
    BadArgument = 2,   // wrong field count or type, unknown index, operation or mode
    CannotWrite = 3,   // read-only file, folder or handle, or another writer holds the lock
    NotRecordFile = 4, // not one of our record files, or damaged (truncated, corrupt)
    BadLayout = 5,     // malformed layout descriptor (Create)
    IoError = 6,       // the system refused to read or write (permissions, disk full...)
    NotOpen = 7,       // the handle has been closed
    BadPath = 8,       // empty path, a folder, or a file in a folder that does not exist
    AlreadyExists = 9, // Create on a path that is already taken
    NoSuchFile = 13,   // the file does not exist (Open never creates it)
};

// A short English description for logs and the command-line tool.
QString describe(Answer answer);

// The numeric access modes of Open: callers ask for 3, then 1 on answer 3.
enum class Access : int
{
    ReadOnly = 1,
    ReadWrite = 3
};

// The Get operations, with the numbers callers pass.
enum GetOp : int
{
    GetEqual = 1,     // first record whose indexed value equals the value ("": first record)
    GetNext = 2,      // next record in index order
    GetPrevious = 4,  // one record back
    GetNextEqual = 34 // next record while its indexed value still equals the value
};

// Money as a signed count of ten-thousandths (four decimal places).
struct Currency
{
    qint64 tenThousandths = 0;

    // "-12.3400": always a point and four decimals, no grouping. Locale-aware
    // forms are the caller's business.
    QString toString() const;
    // Reads the form toString() writes, with an optional sign and up to four
    // decimals ("12", "-0.5", "+3.1415"); nullopt for anything else.
    static std::optional<Currency> fromString(QStringView text);

    friend auto operator<=>(const Currency&, const Currency&) = default;
};

using Field = std::variant<QString, Currency>;

// The fields of one record. Fields are numbered from 1, like the indexes that
// are named after them: field 1 is the one index 1 is built on.
class Record
{
public:
    Record() = default;
    explicit Record(std::vector<Field> fields) : m_fields(std::move(fields)) {}

    int size() const { return static_cast<int>(m_fields.size()); }
    bool isText(int field) const;
    bool isCurrency(int field) const;

    // Out-of-range numbers and type mismatches read as an empty text or zero.
    QString text(int field) const;
    Currency currency(int field) const;
    const std::vector<Field>& fields() const { return m_fields; }

    // Setting field n beyond size() first pads the record with empty texts.
    void setText(int field, const QString& value);
    void setCurrency(int field, Currency value);
    void append(Field value) { m_fields.push_back(std::move(value)); }
    void clear() { m_fields.clear(); }

    friend bool operator==(const Record&, const Record&) = default;

private:
    Field* slot(int field);

    std::vector<Field> m_fields;
};

} // namespace records
