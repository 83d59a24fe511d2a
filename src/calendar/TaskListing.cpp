/*
 * Builds the task list. A status code with a filter narrows the items first. Each task inside the
 * horizon is then kept, with its line and entry id, and the result is sorted.
 */
#include "calendar/TaskListing.h"

#include "calendar/PlannerForms.h"
#include "calendar/TaskStatus.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/TaskItem.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTaskListing, "kestrova.calendar.tasks")

namespace TaskListing {

PairedList fill(const outlook::Items& items, int code, const QDateTime& now, double windowDays)
{
    PairedList list;
    outlook::Items chosen = items;
    // Codes without a filter list every item in the folder.
    if (const std::optional<QString> filter = TaskStatus::filter(code))
        chosen = items.restrict(*filter);
    // At 14:00 on Julian day J with a 5-day window, the horizon is J+1+5-1 = J+5.
    const double horizon = horizonDay(now, windowDays);
    const QDate today = now.date();
    for (const std::shared_ptr<outlook::Item>& item : chosen) {
        const auto* task = dynamic_cast<const outlook::TaskItem*>(item.get());
        if (!task) {
            // Items that are not tasks are logged at debug level and left out.
            qCDebug(lcTaskListing) << "not a task:" << item->fileName();
            continue;
        }
        const QDateTime due = task->dueDate();
        if (!withinHorizon(due, horizon))
            continue;
        // today is passed in so that a task without a due date shows today's date in its line.
        list.add(PlannerForms::taskLine(task->importance(), due, task->subject(), today),
                 task->entryId());
    }
    list.sort();
    return list;
}

} // namespace TaskListing
