#pragma once

#include "platform/outlook/CalendarItem.h"

namespace outlook {

// A VEVENT; End comes from DTEND or from DTSTART plus DURATION.
class AppointmentItem : public CalendarItem
{
public:
    QDateTime start() const { return m_start; }
    void setStart(const QDateTime& start);
    QDateTime end() const { return m_end; }
    void setEnd(const QDateTime& end);
    QString location() const
    {
        ensureLoaded();
        return m_location;
    }
    void setLocation(const QString& location) { setText(QStringLiteral("LOCATION"), location); }

    // Whether the event takes whole days: its DTSTART holds a date.
    bool allDayEvent() const;
    // Start and End as the file writes them, to show them to a person as
    // written: in the TZID's zone, in UTC, or in local time for floating and
    // all-day times. Invalid when the event has none.
    QDateTime startAsWritten() const;
    QDateTime endAsWritten() const;

    // The zone the event's times are written in (a TZID); invalid for UTC,
    // floating and all-day times, which the person sees in local time.
    QTimeZone timeZone() const;
    // Writes the start and end in zone at the moments they have, with the
    // zone's description in the file; an invalid zone writes them in UTC.
    void setTimeZone(const QTimeZone& zone);
    // Turns a timed event into one of whole days (its start's and end's
    // local days) or back into one timed at the same moments in UTC.
    void setAllDay(bool allDay);

    // What one occurrence of a series shows: its moved occurrence's values
    // when it has one, else the series' at that occurrence.
    struct Occurrence
    {
        QString subject, location, body;
        QDateTime start, end;
    };
    Occurrence occurrence(const QDateTime& occurrenceStart) const;
    // Keeps values for the one occurrence that began at occurrenceStart:
    // a component of its own beside the series (RECURRENCE-ID), which keeps
    // its other occurrences as they are.
    void setOccurrence(const QDateTime& occurrenceStart, const Occurrence& values);

private:
    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
