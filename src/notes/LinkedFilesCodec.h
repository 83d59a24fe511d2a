#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// One file (or any name the desktop can open) linked to a note.
struct LinkedFile
{
    QString description;
    QString location;

    bool operator==(const LinkedFile&) const = default;
};

// The linked-file list kept after "~~LF~~" in a note's title field: the
// number of entries as three digits, then per entry the description's length
// as three digits, the description, the location's length as three digits and
// the location ("001004Plan008E:\P.doc"). Lengths count characters (code
// points). No entries is the empty text, never "000".
//
// The list comes from a file other programs and older versions wrote, so the
// reader trusts nothing: a count or length that is not three ASCII digits, or
// a text shorter than its length says, makes the whole list unreadable rather
// than half read. Text after the last counted entry is not read.
namespace LinkedFilesCodec {

// What three digits can say.
inline constexpr int MaxEntries = 999;
inline constexpr int MaxLength = 999;

// The entries in the order the list window shows them: by description, letter
// case ignored, then exactly, then by location, so that equal-looking
// entries still have one order and a list reads back as it was written.
void sort(QList<LinkedFile>& entries);
bool lessThan(const LinkedFile& a, const LinkedFile& b);

// Characters (code points) of a text; a lone surrogate counts as one.
int characterCount(QStringView text);

// The entries of a list, sorted; an empty list for the empty text and for a
// count of 0; nothing when the list is malformed.
std::optional<QList<LinkedFile>> decode(const QString& list);

// The list for the entries, written sorted; the empty text for no entries.
// Nothing when the entries exceed what three digits can say (more than
// MaxEntries entries, a description or location longer than MaxLength).
std::optional<QString> encode(QList<LinkedFile> entries);

} // namespace LinkedFilesCodec
