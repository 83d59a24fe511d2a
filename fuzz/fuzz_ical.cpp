// Tasks, appointments and journal entries arrive as iCalendar files from
// calendar programs and servers. Reading one, showing it, editing it and
// saving it must survive any bytes; an item saved unchanged must read back
// the same; and an edit must stick and leave a file that still reads.

#include "FuzzStore.h"
#include "FuzzSupport.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/VCard.h"

#include <QDateTime>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

QString stamp(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("-");
}

// What the task, appointment and journal windows show of an item.
QStringList valuesOf(const outlook::CalendarItem& item)
{
    QStringList values{QString::number(int(item.kind())), item.uid(), item.subject(), item.body()};
    if (const auto* task = dynamic_cast<const outlook::TaskItem*>(&item))
        values << stamp(task->dueDate()) << QString::number(task->importance())
               << QString::number(task->status());
    if (const auto* appointment = dynamic_cast<const outlook::AppointmentItem*>(&item))
        values << stamp(appointment->start()) << stamp(appointment->end())
               << appointment->location();
    if (const auto* journal = dynamic_cast<const outlook::JournalItem*>(&item))
        values << stamp(journal->start());
    return values;
}

// The item classes describe a file with one task, event or journal entry;
// with several, which one the values come from is not promised.
bool holdsOneItem(const QByteArray& input)
{
    const auto lines = outlook::VCard::parseContentLines(input);
    if (!lines)
        return false;
    int depth = 0, items = 0;
    for (const outlook::VCardLine& line : *lines) {
        if (line.name == QLatin1String("BEGIN")) {
            const QString component = line.value.trimmed().toUpper();
            if (++depth == 2 &&
                (component == QLatin1String("VTODO") || component == QLatin1String("VEVENT") ||
                 component == QLatin1String("VJOURNAL")))
                ++items;
        } else if (line.name == QLatin1String("END")) {
            --depth;
        }
    }
    return items == 1;
}

// The edits the item windows make, each checked to stick.
void edit(outlook::CalendarItem& item, bool check)
{
    const QString subject = QStringLiteral("Angebot f\u00fcr M\u00fcller; Teil 2, \"final\"");
    const QString body = QStringLiteral("Line one\\\nLine two, with a comma; ") + QString(80, 'x');
    const QDateTime start(QDate(2031, 5, 17), QTime(9, 30));
    item.setSubject(subject);
    item.setBody(body);
    if (check) {
        FUZZ_CHECK(item.subject() == subject);
        FUZZ_CHECK(item.body() == body);
    }
    if (auto* task = dynamic_cast<outlook::TaskItem*>(&item)) {
        task->setImportance(2);
        task->setStatus(3);
        if (check) {
            FUZZ_CHECK(task->importance() == 2);
            FUZZ_CHECK(task->status() == 3);
        }
        task->setDueDate(start);
        // A repeating task completes this occurrence and moves on to the
        // next one; only its last occurrence completes the task.
        const bool repeating = task->recurs();
        task->markComplete();
        if (check)
            FUZZ_CHECK(task->status() == 2 || (repeating && task->dueDate() > start));
    } else if (auto* appointment = dynamic_cast<outlook::AppointmentItem*>(&item)) {
        appointment->setStart(start);
        appointment->setEnd(start.addSecs(90 * 60));
        appointment->setLocation(QStringLiteral("Room 4, Building B"));
        if (check) {
            FUZZ_CHECK(appointment->start() == start);
            FUZZ_CHECK(appointment->end() == start.addSecs(90 * 60));
            FUZZ_CHECK(appointment->location() == QLatin1String("Room 4, Building B"));
        }
    } else if (auto* journal = dynamic_cast<outlook::JournalItem*>(&item)) {
        journal->setStart(start);
        if (check)
            FUZZ_CHECK(journal->start() == start);
    }
}

// Saves the item and reads its file back as the folder would.
std::shared_ptr<outlook::CalendarItem> saveAndReread(outlook::CalendarItem& item,
                                                     outlook::Folder* folder)
{
    item.save();
    FUZZ_CHECK(item.filePath().startsWith(folder->path() + QLatin1Char('/')));
    const std::shared_ptr<outlook::CalendarItem> reread =
        outlook::CalendarItem::fromData(folder, fuzz::readFile(item.filePath()));
    FUZZ_CHECK(reread);
    return reread;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QByteArray input = fuzz::bytes(data, size);
    // The same bytes as an exported calendar holding many items.
    fuzz::checkSharedFile(input, QStringLiteral("Calendar"), QStringLiteral("export.ics"));

    outlook::Folder* calendar = fuzz::folder(QStringLiteral("Calendar"));
    const std::shared_ptr<outlook::CalendarItem> item =
        outlook::CalendarItem::fromData(calendar, input);
    if (!item)
        return 0;
    const QStringList asRead = valuesOf(*item);

    const fuzz::Cleanup cleanup(item);
    try {
        // Saved unchanged, the file holds the same lines and reads the same.
        FUZZ_CHECK(valuesOf(*saveAndReread(*item, calendar)) == asRead);

        edit(*item, holdsOneItem(input));
        const QStringList edited = valuesOf(*item);
        FUZZ_CHECK(valuesOf(*saveAndReread(*item, calendar)) == edited);
    } catch (const outlook::OutlookError&) {
        // The documented failure: the caller shows a message.
    }
    return 0;
}
