#pragma once

#include "calendar/PairedList.h"

#include <QDateTime>
#include <QString>

namespace outlook {
class AppointmentItem;
class Items;
} // namespace outlook

// How tasks and events are tied to a contact: by text alone. A new item for
// a contact gets a subject starting with the contact's link prefix, and a
// contact's items are those whose subject contains its search text.
namespace ContactMatch {

// What the contact list's name shows when no contact is selected.
QString placeholder();

// A contact counts as selected when its name is neither empty nor the placeholder.
bool isSelected(const QString& name);

// "Company (File As) : " when the company link is on, else "File As : ".
QString linkPrefix(const QString& fileAs, const QString& company, bool linkCompany);

// The subject contains the search text, compared character by character
// (letter case counts).
bool matches(const QString& subject, const QString& searchText);

// Every task of items whose subject matches, whatever its status or due
// date, in the task list's lines and order.
PairedList tasksOf(const outlook::Items& items, const QString& searchText, const QDate& today);

// When a contact's listing shows an event: its start, or for a repeating
// event its first occurrence from today on (its start once the series is over).
QDateTime shownStart(const outlook::AppointmentItem& event);

// Every event of items whose subject matches, whatever its date, each line
// with its date, time and subject, sorted.
PairedList eventsOf(const outlook::Items& items, const QString& searchText);

} // namespace ContactMatch
