/*
 * Turns the birthday and anniversary dates of contact rows into event lines for a date range, one
 * line per date per year that falls inside the range. occurrenceIn() places a stored date in a
 * given year. add() walks each contact, each of its two dates and each year from first's to
 * last's, keeping only the days within the range.
 */
#include "calendar/ContactDates.h"

#include "calendar/PlannerForms.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"

#include <QCoreApplication>

namespace ContactDates {

QDate occurrenceIn(const QDate& date, int year)
{
    // Example: 29 February 2000 in 2001 gives an invalid 29 February, so the 28th is used; in 1999
    // the result is invalid, as that is before the date's own year.
    if (!date.isValid() || year < date.year())
        return {};
    const QDate day(year, date.month(), date.day());
    return day.isValid() ? day : QDate(year, date.month(), date.day() - 1);
}

void add(PairedList& list, const outlook::Items& contacts, const QDate& first, const QDate& last,
         int windowDays)
{
    add(list, outlook::Folder::contactRowsOf(contacts), first, last, windowDays);
}

void add(PairedList& list, const std::vector<outlook::Folder::ContactRow>& contacts,
         const QDate& first, const QDate& last, int windowDays)
{
    // An invalid bound or a reversed range adds nothing.
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const QString birthday = QCoreApplication::translate("CalendarListing", "Birthday: %1");
    const QString anniversary = QCoreApplication::translate("CalendarListing", "Anniversary: %1");
    for (const outlook::Folder::ContactRow& contact : contacts) {
        if (!contact.isContact)
            continue;
        const QDate dates[] = {contact.birthday, contact.anniversary};
        if (!dates[0].isValid() && !dates[1].isValid())
            continue;
        // FileAs stands in when the full name is empty.
        const QString name = contact.fullName.isEmpty() ? contact.fileAs : contact.fullName;
        for (int k = 0; k < 2; ++k) {
            for (int year = first.year(); year <= last.year(); ++year) {
                const QDate day = occurrenceIn(dates[k], year);
                // Example: range 30 Dec 2023 to 2 Jan 2024, birthday 1 Jan 1990: 2023 gives 1 Jan
                // 2023, before first, so it is skipped; 2024 gives 1 Jan 2024, which is kept.
                if (!day.isValid() || day < first || day > last)
                    continue;
                // Lines start at midnight and carry the contact's entry id rather than an
                // appointment's.
                list.add(PlannerForms::eventLine(QDateTime(day, QTime(0, 0)),
                                                 (k == 0 ? birthday : anniversary).arg(name),
                                                 windowDays),
                         contact.entryId);
            }
        }
    }
}

} // namespace ContactDates
