// How far ahead the task list looks; apart from the listing of items, as
// listings from the store index alone use it too.

#include "calendar/TaskListing.h"
#include "platform/outlook/ItemFields.h"

namespace TaskListing {

double horizonDay(const QDateTime& now, double windowDays)
{
    const qint64 nearestDay = now.date().toJulianDay() + (now.time().hour() >= 12 ? 1 : 0);
    return double(nearestDay) + windowDays - 1;
}

bool withinHorizon(const QDateTime& due, double horizonDay)
{
    if (!due.isValid() || due.date() == outlook::itemfields::noDate().date())
        return true;
    // A due date is a whole day: a task due on the horizon day is listed
    // whatever time its file gives.
    return double(due.date().toJulianDay()) <= horizonDay;
}

} // namespace TaskListing
