#pragma once

#include "calendar/PairedList.h"

#include <QDateTime>

namespace outlook {
class Items;
} // namespace outlook

// Which tasks the task list shows for a status and a horizon of days, and
// their lines in display order.
namespace TaskListing {

// The last day listed, as a day number (Julian day): "now" rounded to the
// nearest whole day (from noon on, tomorrow) plus the horizon less one. A
// fractional horizon gives a fractional day.
double horizonDay(const QDateTime& now, double windowDays);

// A task stays when it has no due date or is due on or before the horizon
// day (overdue tasks included).
bool withinHorizon(const QDateTime& due, double horizonDay);

// The tasks of items for a status code (TaskStatus), inside the horizon,
// sorted. Items that are not tasks are left out.
PairedList fill(const outlook::Items& items, int code, const QDateTime& now, double windowDays);

} // namespace TaskListing
