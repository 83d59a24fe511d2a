#include "platform/outlook/AppointmentItem.h"

namespace outlook {

void AppointmentItem::setStart(const QDateTime& start)
{
    if (start != m_start)
        setRawValue(QStringLiteral("DTSTART"), utc(start), {});
}

void AppointmentItem::setEnd(const QDateTime& end)
{
    if (end == m_end)
        return;
    remove(QStringLiteral("DURATION"));
    setRawValue(QStringLiteral("DTEND"), utc(end), {});
}

} // namespace outlook
