/*
 * Builds export files from the store's own item files. For contacts, each contact's serialised
 * vCard gets its quoted-printable soft breaks joined and its line ends set to CRLF, and the cards
 * are concatenated. For calendars, calendar items of the given folders are grouped by file. Each
 * file is read once; its VTIMEZONE blocks are kept once per TZID through topBlocks, and each part
 * whose UID the store listed for that file is copied through splitParts. All of it is wrapped in
 * one VCALENDAR, with the time zones before the components, and writeWhole saves the result
 * through QSaveFile.
 */
#include "transfer/data/ItemExport.h"

#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/OutlookError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

namespace transfer {

namespace {

// The standard's line ends, whatever the item files use: a reader of one
// file should not meet two kinds.
QByteArray withCrLf(QByteArray bytes)
{
    // CRLF is first made LF so the next replace does not double it. Example: "A\r\nB\n" becomes
    // "A\nB\n", then "A\r\nB\r\n".
    bytes.replace("\r\n", "\n");
    bytes.replace('\n', "\r\n");
    if (!bytes.endsWith("\r\n"))
        bytes += "\r\n";
    return bytes;
}

// A quoted-printable value broken over lines with "=" at the ends is one
// line again: vCard 2.1 allows the breaks, but many readers take the next
// line for a property of its own and give up on the whole file. The value
// stays encoded as it was, so nothing of it changes.
QByteArray joinSoftBreaks(const QByteArray& card)
{
    QByteArray out;
    out.reserve(card.size());
    bool quotedPrintable = false;
    bool continued = false;
    // Walks the card line by line, each line with its own line end.
    qsizetype pos = 0;
    while (pos < card.size()) {
        qsizetype end = card.indexOf('\n', pos);
        end = end < 0 ? card.size() : end + 1;
        QByteArray line = card.mid(pos, end - pos);
        pos = end;
        QByteArray content = line;
        while (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        // Only a line that starts a property sets the encoding: not the rest of a soft-broken
        // value and not a folded line starting with a space or tab. The parameters before the
        // first colon are searched for QUOTED-PRINTABLE.
        if (!continued && !content.startsWith(' ') && !content.startsWith('\t')) {
            const qsizetype colon = content.indexOf(':');
            quotedPrintable =
                colon > 0 && content.left(colon).toUpper().contains("QUOTED-PRINTABLE");
        }
        // Example: "NOTE;ENCODING=QUOTED-PRINTABLE:abc=" and then "def" become
        // "NOTE;ENCODING=QUOTED-PRINTABLE:abcdef", because the '=' and the line end are dropped.
        continued = quotedPrintable && content.endsWith('=');
        if (continued) {
            content.chop(1);
            out += content;
        } else {
            out += line;
        }
    }
    return out;
}

bool writeWhole(const QString& fileName, const QByteArray& data, QString& error)
{
    // QSaveFile writes elsewhere and commit renames, so a failure at any step leaves fileName as
    // it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = QStringLiteral("Cannot write \"%1\": %2")
                    .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

// One component directly inside VCALENDAR: its name in upper case, its bytes from the BEGIN line
// through the END line, and the first TZID it holds.
struct Block
{
    QByteArray name; // upper case
    QByteArray bytes;
    QString tzid;
};

// The components directly inside a calendar's VCALENDAR, with their bytes.
QList<Block> topBlocks(const QByteArray& data)
{
    QList<Block> blocks;
    // Depth 1 is the VCALENDAR itself and depth 2 its components; deeper blocks, such as the parts
    // of a VTIMEZONE, stay inside their parent's bytes.
    int depth = 0;
    qsizetype start = 0;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        end = end < 0 ? data.size() : end + 1;
        const QByteArray line = data.mid(pos, end - pos).trimmed();
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("BEGIN:")) {
            if (++depth == 2) {
                start = pos;
                blocks.append({upper.mid(6).trimmed(), {}, {}});
            }
        } else if (upper.startsWith("END:")) {
            // Only the END that closes a depth-2 component ends its bytes, which include that END
            // line and its line end.
            if (depth-- == 2 && !blocks.isEmpty())
                blocks.last().bytes = data.mid(start, end - start);
        } else if (depth == 2 && upper.startsWith("TZID") && !blocks.isEmpty() &&
                   blocks.last().tzid.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            // Example: "TZID:Zone/A" gives "Zone/A"; the value is everything after the first
            // colon.
            if (colon > 0)
                blocks.last().tzid = QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
        pos = end;
    }
    return blocks;
}

} // namespace

int exportContacts(outlook::Folder& folder, const QString& fileName, QString& error)
{
    QByteArray out;
    int count = 0;
    try {
        // Items that are not contacts are left out and not counted.
        for (const auto& item : folder.items()) {
            const auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(item);
            if (!contact)
                continue;
            out += withCrLf(joinSoftBreaks(contact->vcard().serialize()));
            ++count;
        }
    } catch (const outlook::OutlookError& e) {
        error = e.message();
        return -1;
    }
    // The count is answered only once the file is written.
    return writeWhole(fileName, out, error) ? count : -1;
}

int exportCalendar(const QList<outlook::Folder*>& folders, const QString& fileName, QString& error)
{
    QByteArray zones, components;
    QSet<QString> zonesWritten;
    int count = 0;
    try {
        for (outlook::Folder* folder : folders) {
            // The items of a file that holds several are written together
            // from the file, so each file is read once; only the items the
            // store could read go out.
            QStringList files;
            // Files keep the order in which their first item appeared; uidsOf holds, per file, the
            // UIDs of the items the store read from it.
            QHash<QString, QSet<QString>> uidsOf;
            for (const auto& item : folder->items()) {
                if (!std::dynamic_pointer_cast<outlook::CalendarItem>(item))
                    continue;
                if (!uidsOf.contains(item->filePath()))
                    files.append(item->filePath());
                uidsOf[item->filePath()].insert(item->uid());
            }
            for (const QString& path : std::as_const(files)) {
                QFile file(path);
                // One unreadable file ends the whole export; no file is written.
                if (!file.open(QIODevice::ReadOnly)) {
                    error = QStringLiteral("Cannot read \"%1\": %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString());
                    return -1;
                }
                const QByteArray data = file.readAll();
                const QSet<QString>& uids = uidsOf.value(path);
                for (const Block& block : topBlocks(data)) {
                    // Time zones are shared across all files and folders; the first with a given
                    // TZID wins, and one without a TZID is dropped.
                    if (block.name != "VTIMEZONE" || block.tzid.isEmpty() ||
                        zonesWritten.contains(block.tzid))
                        continue;
                    zonesWritten.insert(block.tzid);
                    zones += withCrLf(block.bytes);
                }
                const QList<outlook::FilePart> parts =
                    outlook::splitParts(data, outlook::FileForm::Calendar);
                for (const outlook::FilePart& part : parts) {
                    // Parts whose UID the store did not list for this file are left out. Each
                    // matching part counts, so a UID with several parts in one file adds several.
                    if (!uids.contains(part.uid))
                        continue;
                    components += withCrLf(part.bytes(data));
                    ++count;
                }
            }
        }
    } catch (const outlook::OutlookError& e) {
        error = e.message();
        return -1;
    }
    // One frame for everything; the time zones come before the components that refer to them.
    const QByteArray out =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrova//Kestrova//EN\r\n" + zones +
        components + "END:VCALENDAR\r\n";
    return writeWhole(fileName, out, error) ? count : -1;
}

} // namespace transfer
