#include "platform/outlook/JournalItem.h"

void JournalItem::setStart(const QDateTime& start)
{
    if (start != m_start)
        setRawValue(QStringLiteral("DTSTART"), utc(start), {});
}
