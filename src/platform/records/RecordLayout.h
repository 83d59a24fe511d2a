#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace records {

enum class FieldType
{
    Text,
    Currency
};

// The fields and indexes of a record file, read from its layout descriptor:
// "$" a text field of any length, "@" a currency field, and "x" or "X" with a
// key length in characters in front of a field declares an index over it
// ("x100$$$$$X11$$@@$"). The two letters mean the same; both indexes accept
// many records with the same value. An index is numbered by the position of
// its field, from 1; index 0 is the record key, always present.
class Layout
{
public:
    // The most fields a descriptor may declare (keeps every table inside
    // the storage's column limit).
    static constexpr int MaxFields = 500;

    // nullopt when the descriptor is malformed: empty, an unknown character,
    // an index without a field, a key length of 0 or beyond int, two index
    // marks on one field, or more than MaxFields fields.
    static std::optional<Layout> parse(const QString& descriptor);

    const QString& descriptor() const { return m_descriptor; }
    int fieldCount() const { return static_cast<int>(m_types.size()); }
    // Field numbers start at 1; out of range reads as Text.
    FieldType fieldType(int field) const;

    // Index 0 (the record key) always exists; index n exists when field n is
    // indexed.
    bool hasIndex(int index) const;
    // Characters of the field that count for index n (0 for the record key,
    // which compares whole, and for indexes over currency fields, which
    // compare as amounts).
    int keyLength(int index) const;
    // The declared indexes (not 0), ascending.
    std::vector<int> indexes() const;

private:
    QString m_descriptor;
    std::vector<FieldType> m_types;
    std::vector<int> m_keyLengths; // per field; 0 = not indexed
};

} // namespace records
