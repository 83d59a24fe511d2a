/*
 * Splits a vCard or iCalendar file into items by byte ranges and builds changed files from those
 * ranges. physicalLines cuts the data into lines with their offsets; splitCards and splitCalendar
 * walk those lines counting BEGIN and END depth, and record each item's blocks and its first UID.
 * calendarView, spliceParts and appendPart then copy bytes around those ranges, so that everything
 * outside an item is carried over byte for byte. withZonesOf copies in the VTIMEZONE blocks an
 * item names, replaceUid rewrites UID lines, and partDigest fingerprints an item's bytes. Ranges
 * hold only for the exact data they were split from, so any change to the bytes needs a new split.
 */
#include "platform/outlook/ItemFile.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

namespace outlook {

namespace {

// One line of the data with its byte offsets, so that a line found while scanning can be copied or
// cut out of the original bytes exactly.
struct PhysicalLine
{
    qsizetype start, end; // end past the line break
    QByteArray content;   // without the line break, blanks at the ends and a byte-order mark
};

// Splits at each LF only, so a CR before it stays in the line and CRLF and LF files both keep
// their endings when ranges are copied. A last line without a break ends at data.size(); empty
// data gives no lines. Example: "A\r\nB" gives {0, 3, "A\r\n"} and {3, 4, "B"}.
QList<PhysicalLine> physicalLines(const QByteArray& data)
{
    QList<PhysicalLine> lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        end = end < 0 ? data.size() : end + 1;
        // The line break stays in content, which is why uidAt, splitCards and replaceUid strip or
        // test it themselves; leading blanks must stay too, or isFolded could not see a
        // continuation line.
        QByteArray content = data.mid(pos, end - pos);
        // The mark is dropped only from the first line's content, so that a BEGIN line right after
        // it is still recognised; start stays 0, so a copy of the range keeps the mark.
        if (pos == 0 && content.startsWith("\xEF\xBB\xBF"))
            content.remove(0, 3);
        lines.append({pos, end, content});
        pos = end;
    }
    return lines;
}

// The component a BEGIN or END line names, upper case; empty for other lines.
QByteArray marker(const QByteArray& content, const char* keyword)
{
    // Trimming first lets a line break or blanks around the marker pass; the keyword is compared
    // case-insensitively. Something must follow the keyword: a bare "BEGIN:" gives empty, as any
    // other line does. Example: "begin:vcard\r\n" with "BEGIN:" gives "VCARD".
    const QByteArray trimmed = content.trimmed();
    const qsizetype length = qsizetype(qstrlen(keyword));
    if (trimmed.size() <= length || trimmed.left(length).toUpper() != keyword)
        return {};
    return trimmed.mid(length).trimmed().toUpper();
}

// A line starting with a space or tab continues the property line before it, so it is never itself
// a BEGIN, END or UID line.
bool isFolded(const QByteArray& content)
{
    return content.startsWith(' ') || content.startsWith('\t');
}

// The value of a UID line starting at lines[i], continuation lines joined.
std::optional<QString> uidAt(const QList<PhysicalLine>& lines, int i)
{
    // The name is what comes before the first colon, cut at its first ';' (parameters) and after
    // its last '.' (group), so "item1.UID;X=1:abc" counts as a UID line; a line without a colon or
    // with another name gives nothing.
    QByteArray content = lines.at(i).content;
    const qsizetype colon = content.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    QByteArray name = content.left(colon);
    name = name.left(name.indexOf(';') < 0 ? name.size() : name.indexOf(';'));
    name = name.mid(name.lastIndexOf('.') + 1).trimmed().toUpper();
    if (name != "UID")
        return std::nullopt;
    const auto chomp = [](QByteArray text) {
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        return text;
    };
    QByteArray value = chomp(content.mid(colon + 1));
    // Each continuation line loses only its first blank and its line break, as unfolding does:
    // "UID:ab\r\n" then " cd\r\n" gives "abcd".
    for (int next = i + 1; next < lines.size() && isFolded(lines.at(next).content); ++next)
        value += chomp(lines.at(next).content.mid(1));
    // The value is read as UTF-8 and trimmed; no escapes are undone.
    return QString::fromUtf8(value.trimmed());
}

// Only these three count as items; other components beside them, such as VTIMEZONE, stay with the
// calendar.
bool isItemComponent(const QByteArray& name)
{
    return name == "VEVENT" || name == "VTODO" || name == "VJOURNAL";
}

QList<FilePart> splitCards(const QByteArray& data)
{
    const QList<PhysicalLine> lines = physicalLines(data);
    QList<FilePart> parts;
    // Counts nested cards; only moving from 0 to 1 opens a part and only moving back to 0 closes
    // it.
    int depth = 0;
    // A quoted-printable value ending in "=" goes on in the next line as it
    // stands, whatever that line says: a card reader takes even a line
    // reading "END:VCARD" there for text, and so must the split.
    bool softBreak = false;
    bool quotedPrintable = false;
    for (int i = 0; i < lines.size(); ++i) {
        const PhysicalLine& line = lines.at(i);
        QByteArray content = line.content;
        // The break is removed so that a soft-break '=' at the very end of the value can be seen.
        while (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        // A folded line, or any line after a soft break, belongs to the value before it and is
        // never checked for markers.
        const bool continued = softBreak || isFolded(line.content);
        if (!continued) {
            // Quoted-printable is judged once per property, from the name and parameters before
            // the colon, and kept over its continuation lines; a line starting with ':' has no
            // name and is not quoted-printable.
            const qsizetype colon = content.indexOf(':');
            quotedPrintable =
                colon > 0 && content.left(colon).toUpper().contains("QUOTED-PRINTABLE");
        }
        // Soft breaks count only inside a card; outside one a trailing '=' means nothing.
        softBreak = depth > 0 && quotedPrintable && content.endsWith('=');
        if (continued)
            continue;
        if (marker(line.content, "BEGIN:") == "VCARD") {
            // A card may carry another (a 2.1 AGENT) inside it.
            if (depth++ == 0)
                parts.append({QString(), {{line.start, data.size()}}});
        } else if (depth > 0 && marker(line.content, "END:") == "VCARD") {
            // Setting the end past the END line's break replaces the provisional end, so a card
            // that never closes keeps every byte to the end of the data.
            if (--depth == 0)
                parts.last().ranges.first().second = line.end;
        } else if (depth == 1 && parts.last().uid.isEmpty()) {
            if (const auto uid = uidAt(lines, i))
                parts.last().uid = *uid;
        }
    }
    return parts;
}

QList<FilePart> splitCalendar(const QByteArray& data)
{
    const QList<PhysicalLine> lines = physicalLines(data);
    QList<FilePart> parts;
    // Depth 1 is the VCALENDAR and depth 2 its components; nested ones such as VALARM are at depth
    // 3 and stay inside their item's block.
    int depth = 0;
    // -1 while the open depth-2 component is not an item (or none is open), so that its END and
    // UID lines are passed over.
    qsizetype blockStart = -1;
    QString blockUid;
    for (int i = 0; i < lines.size(); ++i) {
        const PhysicalLine& line = lines.at(i);
        if (isFolded(line.content))
            continue;
        const QByteArray begins = marker(line.content, "BEGIN:");
        // END is looked for only when the line is no BEGIN.
        const QByteArray ends = begins.isEmpty() ? marker(line.content, "END:") : QByteArray();
        if (!begins.isEmpty()) {
            if (++depth == 2 && isItemComponent(begins)) {
                blockStart = line.start;
                blockUid.clear();
            }
        } else if (!ends.isEmpty() && depth > 0) {
            // The post-decrement tests the depth before the END, so this branch closes a depth-2
            // component.
            if (depth-- == 2 && blockStart >= 0) {
                // A moved occurrence shares its series' UID: one item.
                auto same = blockUid.isEmpty()
                                ? parts.end()
                                : std::find_if(parts.begin(), parts.end(), [&](const FilePart& p) {
                                      return p.uid == blockUid;
                                  });
                if (same == parts.end())
                    parts.append({blockUid, {{blockStart, line.end}}});
                else
                    same->ranges.append({blockStart, line.end});
                blockStart = -1;
            }
        } else if (depth == 2 && blockStart >= 0 && blockUid.isEmpty()) {
            if (const auto uid = uidAt(lines, i))
                blockUid = *uid;
        }
    }
    return parts;
}

} // namespace

// Joins the blocks in the order of ranges, leaving out whatever lay between them; the ranges must
// come from splitting this same data.
QByteArray FilePart::bytes(const QByteArray& data) const
{
    QByteArray out;
    for (const auto& [first, last] : ranges)
        out += data.mid(first, last - first);
    return out;
}

// Only a name ending in ".ics", in any case, is a calendar; every other name is read as cards.
FileForm fileFormOf(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive) ? FileForm::Calendar
                                                                         : FileForm::VCard;
}

QList<FilePart> splitParts(const QByteArray& data, FileForm form)
{
    return form == FileForm::VCard ? splitCards(data) : splitCalendar(data);
}

// Gathers the other parts' ranges, sorts them by start and copies the data around them, so the
// VCALENDAR lines, time zones and this item's blocks remain. Example: data of 100 bytes with
// another item at [40, 60) gives bytes 0..40 and 60..100. An index outside the list leaves every
// part out.
QByteArray calendarView(const QByteArray& data, const QList<FilePart>& parts, int index)
{
    QList<QPair<qsizetype, qsizetype>> others;
    for (int i = 0; i < parts.size(); ++i)
        if (i != index)
            others += parts.at(i).ranges;
    std::sort(others.begin(), others.end());
    QByteArray view;
    view.reserve(data.size());
    qsizetype pos = 0;
    for (const auto& [first, last] : std::as_const(others)) {
        view += data.mid(pos, first - pos);
        pos = last;
    }
    view += data.mid(pos);
    return view;
}

// Sorts the ranges, copies the gaps between them, puts replacement where the first block was and
// drops the rest. Example: ranges [10, 20) and [50, 60) with replacement R give data[0, 10) + R +
// data[20, 50) + data[60, end). With no ranges the data comes back unchanged and replacement is
// not put in.
QByteArray spliceParts(const QByteArray& data, const FilePart& part, const QByteArray& replacement)
{
    QList<QPair<qsizetype, qsizetype>> ranges = part.ranges;
    std::sort(ranges.begin(), ranges.end());
    QByteArray out;
    out.reserve(data.size() + replacement.size());
    qsizetype pos = 0;
    for (int i = 0; i < ranges.size(); ++i) {
        out += data.mid(pos, ranges.at(i).first - pos);
        if (i == 0)
            out += replacement;
        pos = ranges.at(i).second;
    }
    out += data.mid(pos);
    return out;
}

// A calendar gets the block at the start of its last END:VCALENDAR line, searched from the end.
// Without one, and for cards, the block goes at the end, after a line break added when the data
// lacks one: CRLF when any CRLF is in the data, else LF. The block's own line endings are left as
// given.
QByteArray appendPart(const QByteArray& data, FileForm form, const QByteArray& block)
{
    QByteArray out = data;
    if (form == FileForm::Calendar) {
        const QList<PhysicalLine> lines = physicalLines(data);
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (marker(lines.at(i).content, "END:") == "VCALENDAR")
                return out.insert(lines.at(i).start, block);
    }
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += out.contains("\r\n") ? "\r\n" : "\n";
    return out + block;
}

namespace {

// The VTIMEZONE blocks directly inside the calendar, by TZID, as bytes.
QHash<QString, QByteArray> zoneBlocks(const QByteArray& data, qsizetype* firstComponent = nullptr)
{
    QHash<QString, QByteArray> zones;
    const QList<PhysicalLine> lines = physicalLines(data);
    int depth = 0;
    qsizetype blockStart = -1;
    QString tzid;
    for (const PhysicalLine& line : lines) {
        if (isFolded(line.content))
            continue;
        const QByteArray begins = marker(line.content, "BEGIN:");
        const QByteArray ends = begins.isEmpty() ? marker(line.content, "END:") : QByteArray();
        if (!begins.isEmpty()) {
            // Records the start of the first depth-2 component of any kind, VTIMEZONE included, as
            // the place withZonesOf puts new zones.
            if (++depth == 2) {
                if (firstComponent && *firstComponent < 0)
                    *firstComponent = line.start;
                // Only VTIMEZONE blocks are collected; any other component resets blockStart to
                // -1.
                blockStart = begins == "VTIMEZONE" ? line.start : -1;
                tzid.clear();
            }
        } else if (!ends.isEmpty() && depth > 0) {
            // A zone with no TZID line is not kept; a later block with the same TZID replaces the
            // earlier one.
            if (depth-- == 2 && blockStart >= 0 && !tzid.isEmpty())
                zones.insert(tzid, data.mid(blockStart, line.end - blockStart));
        } else if (depth == 2 && blockStart >= 0 && tzid.isEmpty() &&
                   line.content.left(5).toUpper() == "TZID:") {
            // Only a plain "TZID:" line, without parameters or group, names the zone; the first
            // one wins, and trimming drops its line break.
            tzid = QString::fromUtf8(line.content.mid(5).trimmed());
        }
    }
    return zones;
}

} // namespace

QByteArray withZonesOf(const QByteArray& data, const QByteArray& whole)
{
    qsizetype firstComponent = -1;
    // present holds the zones the new file already has; own, those of the item's view of the old
    // file.
    const QHash<QString, QByteArray> present = zoneBlocks(data, &firstComponent);
    const QHash<QString, QByteArray> own = zoneBlocks(whole);
    QByteArray missing;
    // Captures a TZID parameter value, quoted or not, up to the next ';' or ':'. Example:
    // DTSTART;TZID="Zone A":20261215T100000 gives "Zone A".
    static const QRegularExpression named(QStringLiteral(";TZID=\"?([^\";:]+)\"?[;:]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QSet<QString> seen;
    for (const PhysicalLine& line : physicalLines(data)) {
        // Folded lines are skipped, so a TZID parameter carried on a continuation line is not
        // seen; lines without '=' cannot hold one.
        if (isFolded(line.content) || !line.content.contains('='))
            continue;
        const QRegularExpressionMatch match = named.match(QString::fromUtf8(line.content));
        if (!match.hasMatch())
            continue;
        const QString tzid = match.captured(1);
        // Each zone is added once, and only when the view has a description for it.
        if (present.contains(tzid) || seen.contains(tzid) || !own.contains(tzid))
            continue;
        seen.insert(tzid);
        missing += own.value(tzid);
    }
    // With nothing missing, or no component to put the blocks before, data comes back as it was.
    if (missing.isEmpty() || firstComponent < 0)
        return data;
    QByteArray out = data;
    return out.insert(firstComponent, missing);
}

QByteArray replaceUid(const QByteArray& data, const QString& uid)
{
    const QList<PhysicalLine> lines = physicalLines(data);
    QByteArray out;
    out.reserve(data.size());
    for (int i = 0; i < lines.size(); ++i) {
        const PhysicalLine& line = lines.at(i);
        // Lines that are not UID lines, and folds not following one, are copied byte for byte.
        if (isFolded(line.content) || !uidAt(lines, i)) {
            out += data.mid(line.start, line.end - line.start);
            continue;
        }
        const QByteArray raw = data.mid(line.start, line.end - line.start);
        // The new line keeps the old one's ending; a last line without a break gets none.
        const QByteArray end = raw.endsWith("\r\n") ? "\r\n" : raw.endsWith('\n') ? "\n" : "";
        // The new value is written unfolded on one line, keeping the byte-order mark when the UID
        // line is the first line of the data.
        out += (line.start == 0 && raw.startsWith("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" : "") +
               QByteArray("UID:") + uid.toUtf8() + end;
        while (i + 1 < lines.size() && isFolded(lines.at(i + 1).content))
            ++i; // the old value's continuation lines go with it
    }
    return out;
}

// SHA-1 of the raw bytes as 20 binary bytes, not hex; any changed byte, line endings included,
// gives a different digest.
QByteArray partDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace outlook
