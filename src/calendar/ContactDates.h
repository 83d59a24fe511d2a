#pragma once

#include "calendar/PairedList.h"
#include "platform/outlook/Folder.h"

#include <QDate>
#include <vector>

// Birthdays and anniversaries kept in contacts, listed in the calendar as
// yearly all-day occurrences. Nothing is written: the lines come from the
// contacts as the store already holds them, each opening its contact.
namespace ContactDates {

// "Birthday: Ann Able" and "Anniversary: Ann Able" lines for the days from
// first to last, not before the year of the date itself. A date of 29
// February is kept on the 28th in other years.
void add(PairedList& list, const outlook::Items& contacts, const QDate& first, const QDate& last,
         int windowDays);
// The same from the contacts' rows (Folder::contactRows(), answered from the
// store index without reading the cards).
void add(PairedList& list, const std::vector<outlook::Folder::ContactRow>& contacts,
         const QDate& first, const QDate& last, int windowDays);

// The day of a yearly date in year, or an invalid date before the date's own year.
QDate occurrenceIn(const QDate& date, int year);

} // namespace ContactDates
