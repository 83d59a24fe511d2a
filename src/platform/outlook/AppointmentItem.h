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
    QString location() const { return m_location; }
    void setLocation(const QString& location) { setText(QStringLiteral("LOCATION"), location); }

private:
    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
