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

private:
    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
