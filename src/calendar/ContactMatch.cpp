/*
 * Ties tasks and events to a contact through subject text alone. isSelected and the placeholder
 * decide whether a contact is chosen at all. linkPrefix builds the subject a new item starts with.
 * tasksOf and eventsOf scan a folder's items, keep the tasks or appointments whose subject
 * contains the search text, and return their lines sorted, each paired with its entry id.
 */
#include "calendar/ContactMatch.h"

#include "calendar/PlannerForms.h"
#include "core/Clock.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/TaskItem.h"

namespace ContactMatch {

QString placeholder()
{
    return QStringLiteral("No contact selected, use the down arrow");
}

bool isSelected(const QString& name)
{
    return !name.isEmpty() && name != placeholder();
}

// With file-as "Lee, K" and company "Harbour", the prefix is "Harbour (Lee, K) : " when the link
// is on, or "Lee, K : " when it is off.
QString linkPrefix(const QString& fileAs, const QString& company, bool linkCompany)
{
    if (linkCompany)
        return company + QStringLiteral(" (") + fileAs + QStringLiteral(") : ");
    return fileAs + QStringLiteral(" : ");
}

bool matches(const QString& subject, const QString& searchText)
{
    return subject.contains(searchText, Qt::CaseSensitive);
}

PairedList tasksOf(const outlook::Items& items, const QString& searchText, const QDate& today)
{
    PairedList list;
    // With no contact chosen (an empty text or the placeholder), the list comes back empty before
    // any item is read.
    if (!isSelected(searchText))
        return list;
    for (const std::shared_ptr<outlook::Item>& item : items) {
        // Items of other kinds fail the cast and are skipped, as are tasks whose subject lacks the
        // text.
        const auto* task = dynamic_cast<const outlook::TaskItem*>(item.get());
        if (!task || !matches(task->subject(), searchText))
            continue;
        list.add(
            PlannerForms::taskLine(task->importance(), task->dueDate(), task->subject(), today),
            task->entryId());
    }
    list.sort();
    return list;
}

QDateTime shownStart(const outlook::AppointmentItem& event)
{
    if (!event.recurs())
        return event.start();
    // A series has no one date; the listing is about what comes next with
    // the contact. One that is over shows where it began.
    const QDateTime today(Clock::today(), QTime(0, 0));
    // Occurrences are taken from midnight today up to ten years ahead. A weekly series begun last
    // year shows its next meeting. A series that ended before today has none, so it falls back to
    // its first start.
    const QList<QDateTime> next = event.occurrences(today, today.addYears(10));
    return next.isEmpty() ? event.start() : next.first();
}

PairedList eventsOf(const outlook::Items& items, const QString& searchText)
{
    PairedList list;
    if (!isSelected(searchText))
        return list;
    for (const std::shared_ptr<outlook::Item>& item : items) {
        // Only appointments pass the cast. Tasks or other items in the folder are skipped.
        const auto* event = dynamic_cast<const outlook::AppointmentItem*>(item.get());
        if (!event || !matches(event->subject(), searchText))
            continue;
        list.add(PlannerForms::contactEventLine(shownStart(*event), event->subject()),
                 event->entryId());
    }
    list.sort();
    return list;
}

} // namespace ContactMatch
