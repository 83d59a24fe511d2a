#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace outlook {

// Address books and calendars exported by other programs hold many items in
// one file. Each card, and each event, task or journal entry (with the moved
// occurrences that share its UID), is an item of its own; these functions
// find an item's bytes in a file and put changed ones back, so that a save
// or a delete touches nothing but the item's own lines.
struct FilePart
{
    QString uid; // as written (unescaped of nothing); empty when the item has none
    // Byte ranges [first, second) of the item's own blocks, in file order. A
    // card is one block; a calendar item is a component and its overrides.
    QList<QPair<qsizetype, qsizetype>> ranges;

    QByteArray bytes(const QByteArray& data) const;
};

enum class FileForm
{
    VCard,   // BEGIN:VCARD ... END:VCARD blocks
    Calendar // VEVENT, VTODO and VJOURNAL components of a VCALENDAR
};

FileForm fileFormOf(const QString& fileName);

// The items of data in file order. A file with one item gives one part.
QList<FilePart> splitParts(const QByteArray& data, FileForm form);

// The calendar as the item of part index sees it: every line of data but
// the other items' components, so that time zones and calendar properties
// stay with it.
QByteArray calendarView(const QByteArray& data, const QList<FilePart>& parts, int index);

// data with the blocks of part replaced by replacement, which takes the
// place of the first block; an empty replacement removes the item.
QByteArray spliceParts(const QByteArray& data, const FilePart& part, const QByteArray& replacement);

// Where a new item goes into a file that holds others: after the last card,
// or before the calendar's END line.
QByteArray appendPart(const QByteArray& data, FileForm form, const QByteArray& block);

// A calendar file after an item's part was put in: each zone its lines name
// (TZID) that no VTIMEZONE of data describes gets the description from the
// item's own view of the file (whole), placed before the first component
// (a zone the item was just moved into). Everything else stays as it is.
QByteArray withZonesOf(const QByteArray& data, const QByteArray& whole);

// data with every UID line saying uid instead (for a copy that must not be
// taken for the original).
QByteArray replaceUid(const QByteArray& data, const QString& uid);

// A short fingerprint of an item's bytes, to see whether another program
// changed them since they were read.
QByteArray partDigest(const QByteArray& bytes);

} // namespace outlook
