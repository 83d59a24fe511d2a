#include "platform/outlook/JournalItem.h"

namespace outlook {

void JournalItem::setStart(const QDateTime& start)
{
    if (start != m_start)
        setRawValue(QStringLiteral("DTSTART"), utc(start), {});
}

} // namespace outlook
