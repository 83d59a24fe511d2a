#include "platform/outlook/TaskItem.h"

#include "core/Clock.h"
#include "platform/outlook/OutlookError.h"

namespace outlook {

QDateTime TaskItem::noDate()
{
    return QDateTime(QDate(4501, 1, 1), QTime(0, 0));
}

QDateTime TaskItem::dueDate() const
{
    return m_hasDue && m_due.isValid() ? m_due : noDate();
}

void TaskItem::setDueDate(const QDateTime& due)
{
    if (!due.isValid() || due.date() == noDate().date())
        return remove(QStringLiteral("DUE"));
    if (m_hasDue && m_due.date() == due.date())
        return;
    // A due date is a day; a time of day would come out in another zone as another day.
    setRawValue(QStringLiteral("DUE"), due.date().toString(QStringLiteral("yyyyMMdd")),
                {{QStringLiteral("VALUE"), QStringLiteral("DATE")}});
}

int TaskItem::importance() const
{
    if (m_priority >= 1 && m_priority <= 4)
        return 2;
    if (m_priority >= 6 && m_priority <= 9)
        return 0;
    return 1;
}

void TaskItem::setImportance(int importance)
{
    if (importance < 0 || importance > 2)
        throw OutlookError(QStringLiteral("Importance %1 is out of range.").arg(importance));
    if (importance == this->importance())
        return;
    setText(QStringLiteral("PRIORITY"), QString::number(importance == 2   ? 1
                                                        : importance == 1 ? 5
                                                                          : 9));
}

int TaskItem::status() const
{
    if (m_status == QLatin1String("COMPLETED"))
        return 2;
    if (m_status == QLatin1String("IN-PROCESS"))
        return 1;
    if (m_status == QLatin1String("CANCELLED"))
        return 4;
    // Waiting and deferred have no iCalendar status; ours keeps them as long
    // as the standard one still says the task is open.
    if (m_ownStatus == QLatin1String("WAITING"))
        return 3;
    if (m_ownStatus == QLatin1String("DEFERRED"))
        return 4;
    return 0;
}

void TaskItem::setStatus(int status)
{
    if (status < 0 || status > 4)
        throw OutlookError(QStringLiteral("Status %1 is out of range.").arg(status));
    if (status == this->status())
        return;
    if (status == 2)
        return markComplete();
    remove(QStringLiteral("COMPLETED"));
    if (m_status == QLatin1String("COMPLETED"))
        remove(QStringLiteral("PERCENT-COMPLETE"));
    setText(QStringLiteral("STATUS"),
            status == 1 ? QStringLiteral("IN-PROCESS") : QStringLiteral("NEEDS-ACTION"));
    setText(QStringLiteral("X-KESTROVA-STATUS"), status == 3   ? QStringLiteral("WAITING")
                                                 : status == 4 ? QStringLiteral("DEFERRED")
                                                               : QString());
}

void TaskItem::markComplete()
{
    setText(QStringLiteral("STATUS"), QStringLiteral("COMPLETED"));
    setText(QStringLiteral("X-KESTROVA-STATUS"), QString());
    setRawValue(QStringLiteral("COMPLETED"), utc(Clock::now()), {});
    setText(QStringLiteral("PERCENT-COMPLETE"), QStringLiteral("100"));
}

} // namespace outlook
