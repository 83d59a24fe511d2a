#include "platform/outlook/ItemFields.h"

#include <algorithm>

namespace outlook::itemfields {

QDateTime noDate()
{
    // Made once: a local time so far ahead takes long to work out.
    static const QDateTime none(QDate(4501, 1, 1), QTime(0, 0));
    return none;
}

int taskStatus(const QString& status, const QString& ownStatus)
{
    if (status == QLatin1String("COMPLETED"))
        return 2;
    if (status == QLatin1String("IN-PROCESS"))
        return 1;
    if (status == QLatin1String("CANCELLED"))
        return 4;
    // Waiting and deferred have no iCalendar status; ours keeps them as long
    // as the standard one still says the task is open.
    if (ownStatus == QLatin1String("WAITING"))
        return 3;
    if (ownStatus == QLatin1String("DEFERRED"))
        return 4;
    return 0;
}

int importance(int priority)
{
    if (priority >= 1 && priority <= 4)
        return 2;
    if (priority >= 6 && priority <= 9)
        return 0;
    return 1;
}

std::optional<QList<QDateTime>> storedStarts(const std::vector<qint64>& starts, qint64 spanFrom,
                                             qint64 spanTo, const QDateTime& from,
                                             const QDateTime& to)
{
    const qint64 first = from.toMSecsSinceEpoch();
    const qint64 last = to.toMSecsSinceEpoch();
    if (first < spanFrom || last > spanTo)
        return std::nullopt;
    QList<QDateTime> found;
    for (auto at = std::lower_bound(starts.begin(), starts.end(), first);
         at != starts.end() && *at <= last; ++at)
        found.append(QDateTime::fromMSecsSinceEpoch(*at));
    return found;
}

} // namespace outlook::itemfields
