/*
 * Imports address books and calendars in two steps. read parses every file into pending items
 * without touching the store. It gives up the whole lot on a file that cannot be read or is
 * malformed. It sets aside items with no target folder, and items whose UID is already in the
 * folder or earlier in the lot. write then saves the pending items one at a time and reports
 * progress; on a save error or a stop, it deletes the items already saved, newest first. m_uids
 * caches each folder's UIDs for one read, and m_summary counts what was added, skipped and already
 * present.
 */
#include "transfer/data/ItemImport.h"

#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/VCard.h"
#include "transfer/data/TransferLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace transfer {

namespace {

// The word for a kind in labels such as "task 3".
QString kindName(outlook::ItemKind kind)
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return QStringLiteral("card");
    case outlook::ItemKind::Task:
        return QStringLiteral("task");
    case outlook::ItemKind::Appointment:
        return QStringLiteral("event");
    case outlook::ItemKind::Journal:
        return QStringLiteral("journal entry");
    case outlook::ItemKind::Mail:
        break;
    }
    return QStringLiteral("item");
}

// The first line that is not blank decides what a file holds when its name
// does not say it.
std::optional<outlook::FileForm> formOf(const QString& path, const QByteArray& data)
{
    // The suffix wins in any case, so a .vcf is read as cards whatever it starts with. Only other
    // names fall back to the first 200 bytes.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return outlook::FileForm::VCard;
    if (suffix == QLatin1String("ics") || suffix == QLatin1String("ical") ||
        suffix == QLatin1String("ifb"))
        return outlook::FileForm::Calendar;
    QByteArray start = data.left(200).trimmed();
    // A leading byte-order mark is stepped over before the marker is compared.
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3).trimmed();
    start = start.toUpper();
    if (start.startsWith("BEGIN:VCARD"))
        return outlook::FileForm::VCard;
    if (start.startsWith("BEGIN:VCALENDAR"))
        return outlook::FileForm::Calendar;
    return std::nullopt;
}

// True when nothing but blanks (and a byte-order mark) stands outside the
// parts: a line of something else there is text a reader would lose.
bool onlyParts(const QByteArray& data, const QList<outlook::FilePart>& parts)
{
    // A part may cover several ranges. They are sorted and cut out from the last one back, so the
    // offsets of those still to cut stay valid. Example: (20,30) is removed before (0,10).
    QByteArray outside = data;
    QList<QPair<qsizetype, qsizetype>> ranges;
    for (const outlook::FilePart& part : parts)
        ranges += part.ranges;
    std::sort(ranges.begin(), ranges.end());
    for (auto range = ranges.crbegin(); range != ranges.crend(); ++range)
        outside.remove(range->first, range->second - range->first);
    if (outside.startsWith("\xEF\xBB\xBF"))
        outside.remove(0, 3);
    return outside.trimmed().isEmpty();
}

// What a calendar holds besides its items must be a calendar's frame: the
// VCALENDAR lines, its properties and time zones.
bool soundCalendar(const QByteArray& data)
{
    // Content lines that cannot be parsed, or none at all, are not a calendar.
    const auto lines = outlook::VCard::parseContentLines(data);
    if (!lines || lines->isEmpty())
        return false;
    const auto isMarker = [](const outlook::VCardLine& line, const char* name, const char* value) {
        return line.name == QLatin1String(name) &&
               line.value.trimmed().compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
    };
    // The file must open with BEGIN:VCALENDAR and close with END:VCALENDAR, in any case.
    if (!isMarker(lines->first(), "BEGIN", "VCALENDAR") ||
        !isMarker(lines->last(), "END", "VCALENDAR"))
        return false;
    // Every END must follow a BEGIN still open, and all of them must be closed at the end.
    int depth = 0;
    for (const outlook::VCardLine& line : std::as_const(*lines)) {
        if (line.name == QLatin1String("BEGIN"))
            ++depth;
        else if (line.name == QLatin1String("END") && --depth < 0)
            return false;
    }
    return depth == 0;
}

// Contacts, tasks and events are refused only when their folder is not open; every other kind ends
// at the last message.
QString whyNoFolder(outlook::ItemKind kind)
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return QStringLiteral("there is no Contacts folder to put it in");
    case outlook::ItemKind::Task:
        return QStringLiteral("there is no Tasks folder to put it in");
    case outlook::ItemKind::Appointment:
        return QStringLiteral("there is no Calendar folder to put it in");
    case outlook::ItemKind::Journal:
    case outlook::ItemKind::Mail:
        break;
    }
    return QStringLiteral("journal entries are not imported");
}

// Example: a third task with no subject gives "task 3", and an event with a subject gives event
// "Team meeting", the index counted from 1.
QString itemLabel(const outlook::Item& item, int index)
{
    const QString subject = item.subject().simplified();
    return subject.isEmpty() ? QStringLiteral("%1 %2").arg(kindName(item.kind())).arg(index + 1)
                             : QStringLiteral("%1 \"%2\"").arg(kindName(item.kind()), subject);
}

} // namespace

// Each skipped item gets its own indented line after the counts.
QString ImportSummary::text() const
{
    QString text = QStringLiteral("Added: %1 contacts, %2 tasks, %3 events.\n")
                       .arg(contacts)
                       .arg(tasks)
                       .arg(events);
    text += QStringLiteral("Already present (same UID): %1.\n").arg(alreadyPresent);
    text += QStringLiteral("Skipped: %1.\n").arg(skipped.size());
    for (const Skipped& s : skipped)
        text += QStringLiteral("  %1, %2: %3\n")
                    .arg(QDir::toNativeSeparators(s.file), s.item, s.reason);
    return text;
}

ItemImport::ItemImport(const ImportTargets& targets) : m_targets(targets) {}

ItemImport::~ItemImport() = default;

// Journal and mail items have no folder; read lists them as skipped.
outlook::Folder* ItemImport::folderFor(outlook::ItemKind kind) const
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return m_targets.contacts;
    case outlook::ItemKind::Task:
        return m_targets.tasks;
    case outlook::ItemKind::Appointment:
        return m_targets.calendar;
    case outlook::ItemKind::Journal:
    case outlook::ItemKind::Mail:
        break;
    }
    return nullptr;
}

// The first call for a folder loads the UIDs of its items. Each new UID is then added, so a second
// item with the same UID later in the lot counts as already present.
bool ItemImport::alreadyPresent(outlook::Folder* folder, const QString& uid)
{
    auto known = m_uids.find(folder);
    if (known == m_uids.end()) {
        QSet<QString> uids;
        for (const auto& item : folder->items())
            if (!item->uid().isEmpty())
                uids.insert(item->uid());
        known = m_uids.insert(folder, uids);
    }
    // A card without a UID cannot be recognised again; it is always new.
    if (uid.isEmpty())
        return false;
    if (known->contains(uid))
        return true;
    known->insert(uid);
    return false;
}

bool ItemImport::read(const QStringList& files)
{
    // Every read starts afresh, so one ItemImport can read again after a failure.
    m_pending.clear();
    m_uids.clear();
    m_summary = {};
    m_error.clear();
    for (const QString& file : files) {
        if (!readFile(file)) {
            // Nothing of a lot that holds an unsound file goes in.
            m_pending.clear();
            m_summary = {};
            return false;
        }
    }
    return true;
}

bool ItemImport::readFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read \"%1\": %2").arg(shown, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    const std::optional<outlook::FileForm> form = formOf(path, data);
    if (!form) {
        m_error = QStringLiteral("\"%1\" is neither an address book (.vcf) nor a calendar (.ics).")
                      .arg(shown);
        return false;
    }
    const QList<outlook::FilePart> parts = outlook::splitParts(data, *form);
    const bool cards = *form == outlook::FileForm::VCard;
    // Cards may have nothing but blanks outside them, while a calendar is checked as a whole
    // frame; a file with no parts fails either way.
    if (parts.isEmpty() || (cards ? !onlyParts(data, parts) : !soundCalendar(data))) {
        m_error = cards ? QStringLiteral("\"%1\" is not an address book that can be read: it "
                                         "holds no cards, or text outside its cards.")
                              .arg(shown)
                        : QStringLiteral("\"%1\" is not a calendar that can be read.").arg(shown);
        return false;
    }
    for (int i = 0; i < parts.size(); ++i) {
        // A card is read alone. A calendar with one part is read whole; with several, calendarView
        // gives part i its own view of the file.
        const QByteArray own = cards || parts.size() == 1 ? (cards ? parts.at(i).bytes(data) : data)
                                                          : outlook::calendarView(data, parts, i);
        // Read once to learn the kind, then for the folder it goes to.
        std::shared_ptr<outlook::Item> probe;
        // Read without a folder, only to learn the kind, the UID and the subject.
        if (cards)
            probe = outlook::ContactItem::fromData(nullptr, own);
        else
            probe = outlook::CalendarItem::fromData(nullptr, own);
        // One malformed item fails this file and, through read, the whole lot.
        if (!probe) {
            m_error = QStringLiteral("\"%1\": %2 %3 of %4 is not well-formed; nothing was "
                                     "imported.")
                          .arg(shown, cards ? QStringLiteral("card") : QStringLiteral("item"))
                          .arg(i + 1)
                          .arg(parts.size());
            return false;
        }
        const QString label = itemLabel(*probe, i);
        outlook::Folder* folder = folderFor(probe->kind());
        if (!folder) {
            m_summary.skipped.append({path, label, whyNoFolder(probe->kind())});
            continue;
        }
        // UIDs are compared within the folder the item goes to.
        if (alreadyPresent(folder, probe->uid())) {
            ++m_summary.alreadyPresent;
            continue;
        }
        std::shared_ptr<outlook::Item> item;
        // Read again with its folder so that save writes it there; nothing is saved yet.
        if (cards)
            item = outlook::ContactItem::fromData(folder, own);
        else
            item = outlook::CalendarItem::fromData(folder, own);
        m_pending.push_back({item, path});
    }
    return true;
}

bool ItemImport::write(const Progress& progress)
{
    // The items saved so far, which are the ones taken back on failure.
    std::vector<std::shared_ptr<outlook::Item>> added;
    const int total = pending();
    // Counted on a copy, so a failed write leaves m_summary without additions.
    ImportSummary counted = m_summary;
    for (const Pending& next : m_pending) {
        try {
            // The store's own save: a file of its own named by the UID,
            // written whole under another name and then renamed.
            next.item->save(outlook::Item::SaveMode::CheckFirst);
        } catch (const outlook::OutlookError& error) {
            m_error = QStringLiteral("%1\nNothing was imported.").arg(error.message());
            rollBack(added);
            return false;
        }
        added.push_back(next.item);
        switch (next.item->kind()) {
        case outlook::ItemKind::Contact:
            ++counted.contacts;
            break;
        case outlook::ItemKind::Task:
            ++counted.tasks;
            break;
        // Appointments, and any other kind, count as events.
        default:
            ++counted.events;
        }
        // Called after each save with the number saved so far. A false answer also takes back the
        // item just saved, since it is already in added.
        if (progress && !progress(int(added.size()), total)) {
            m_error = QStringLiteral("The import was stopped; nothing was imported.");
            rollBack(added);
            return false;
        }
    }
    // Pending is cleared, so a second write saves nothing.
    m_summary = counted;
    m_pending.clear();
    return true;
}

void ItemImport::rollBack(const std::vector<std::shared_ptr<outlook::Item>>& added)
{
    // Newest first. A failed delete is logged and added to m_error, and the remaining items are
    // still deleted.
    for (auto item = added.rbegin(); item != added.rend(); ++item) {
        try {
            (*item)->Delete();
        } catch (const outlook::OutlookError& error) {
            qCWarning(lcTransfer) << "could not take back" << (*item)->filePath() << ":"
                                  << error.message();
            m_error += QStringLiteral("\nCould not take back \"%1\": %2")
                           .arg(QDir::toNativeSeparators((*item)->filePath()), error.message());
        }
    }
}

} // namespace transfer
