#pragma once

#include "calendar/PairedList.h"
#include "platform/outlook/Folder.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Which events the calendar list shows for a date text and a horizon of
// days, and their lines in display order.
namespace CalendarListing {

// The moments fill() lists events from and to, or nothing when it lists none.
std::optional<std::pair<QDateTime, QDateTime>> window(const QString& dateText, int windowDays);

// The events of items starting on the date of dateText (the short date
// form) or on the horizon's further days, from 12:00 AM of the first to
// 11:59 PM of the last, sorted; a repeating event has a line for each of
// its occurrences in the range. Empty when the text is not a date, and with
// a horizon of 0 or less, whose range ends before it starts.
PairedList fill(const outlook::Items& items, const QString& dateText, int windowDays);
// The same with the birthdays and anniversaries of contacts (ContactDates)
// among the events.
PairedList fill(const outlook::Items& items,
                const std::vector<outlook::Folder::ContactRow>& contacts, const QString& dateText,
                int windowDays);

} // namespace CalendarListing
