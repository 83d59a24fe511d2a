// Reading a date as the planner lists take it, the store's own date reading
// after the locale's short form; apart from the lines' forms, which listings
// from the store index alone use without the store.

#include "calendar/PlannerForms.h"
#include "platform/outlook/ItemFilter.h"

namespace PlannerForms {

QDate parseDate(const QString& text)
{
    const QDate date = parseShortDate(text);
    if (date.isValid())
        return date;
    const QDateTime moment = outlook::ItemFilter::parseDateTime(text.trimmed());
    return moment.isValid() ? moment.date() : QDate();
}

} // namespace PlannerForms
