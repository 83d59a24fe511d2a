#include "calendar/CalendarListing.h"

#include "calendar/ContactDates.h"
#include "calendar/PlannerForms.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"

namespace CalendarListing {

PairedList fill(const outlook::Items& items, const QString& dateText, int windowDays)
{
    return fill(items, {}, dateText, windowDays);
}

std::optional<std::pair<QDateTime, QDateTime>> window(const QString& dateText, int windowDays)
{
    const QDate first = PlannerForms::parseDate(dateText);
    if (!first.isValid() || windowDays < 1)
        return std::nullopt;
    // From the first day's 12:00 AM to 11:59 PM of the last, compared to the
    // minute, is every start on those days. Comparing local dates directly
    // rather than through a Restrict filter text keeps a week of a large
    // calendar fast (the filter converts every start to seconds twice) and
    // does not depend on how the locale writes dates.
    return std::make_pair(QDateTime(first, QTime(0, 0)),
                          QDateTime(first.addDays(windowDays - 1), QTime(23, 59, 59, 999)));
}

PairedList fill(const outlook::Items& items,
                const std::vector<outlook::Folder::ContactRow>& contacts, const QString& dateText,
                int windowDays)
{
    PairedList list;
    const auto days = window(dateText, windowDays);
    if (!days)
        return list;
    const auto& [from, to] = *days;
    const QDate first = from.date();
    const QDate last = to.date();
    for (const std::shared_ptr<outlook::Item>& item : items) {
        const auto* event = dynamic_cast<const outlook::AppointmentItem*>(item.get());
        if (!event)
            continue;
        // A repeating event is listed on each day it happens; each line
        // knows its occurrence, so opening it can ask for that one alone.
        if (event->recurs()) {
            for (const QDateTime& start : event->occurrences(from, to))
                list.add(PlannerForms::eventLine(start, event->subject(), windowDays),
                         event->entryId(), start);
            continue;
        }
        const QDateTime start = event->start();
        const QDate startDay = start.date();
        if (!start.isValid() || startDay < first || startDay > last)
            continue;
        list.add(PlannerForms::eventLine(start, event->subject(), windowDays), event->entryId());
    }
    ContactDates::add(list, contacts, first, last, windowDays);
    list.sort();
    return list;
}

} // namespace CalendarListing
