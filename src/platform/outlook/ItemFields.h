#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// What an item's listed fields mean, from the values its file gives and the
// store index keeps: shared by the items and by listings that read the index
// alone.
namespace outlook::itemfields {

// The due date of a task that has none.
QDateTime noDate();
// A task's status code (0 not started, 1 in progress, 2 complete, 3 waiting,
// 4 deferred) from its STATUS and the status kept beside it.
int taskStatus(const QString& status, const QString& ownStatus);
// Importance (0 low, 1 normal, 2 high) from PRIORITY.
int importance(int priority);
// The starts of a series in [from, to], from the starts worked out for it
// between spanFrom and spanTo (milliseconds since the epoch, in order);
// nothing when the range reaches outside that span.
std::optional<QList<QDateTime>> storedStarts(const std::vector<qint64>& starts, qint64 spanFrom,
                                             qint64 spanTo, const QDateTime& from,
                                             const QDateTime& to);

} // namespace outlook::itemfields
