#pragma once

#include <QDate>
#include <QString>

// One note as the notes file keeps it.
struct NoteRecord
{
    QString contactKey; // field 1, the owner (index 1)
    QString company;    // field 2, a copy for the text search
    QString fileAs;     // field 3, a copy for the text search
    QString titleField; // field 4: the title, then "~~LF~~" and the linked files
    QString contents;   // field 5: the note's RTF

    bool operator==(const NoteRecord&) const = default;

    // Field 5 holds RTF, which is bytes: 8-bit text and \bin data from word
    // processors must come back as they went in. contentsOf keeps each byte
    // as one character; rtf() gives the bytes back, and reads older notes
    // (stored as UTF-8 text, some with characters beyond one byte) as UTF-8.
    QByteArray rtf() const;
    static QString contentsOf(const QByteArray& rtf);
};

// The title field's two parts: the title as listed, and the linked-file list.
namespace NoteTitle {

inline constexpr QLatin1String LinkMarker("~~LF~~");

QString titleOf(const QString& titleField);
QString linksOf(const QString& titleField);
QString join(const QString& title, const QString& links);

// "yyyy/mm/dd" and two spaces: the prefix that sorts dated notes by day.
QString datePrefix(const QDate& day);
// True when the title starts with such a prefix (its 5th and 8th characters
// are slashes); stripDatePrefix then drops its first 12 characters.
bool hasDatePrefix(const QString& title);
QString stripDatePrefix(const QString& title);

} // namespace NoteTitle
