#pragma once

#include "platform/outlook/CalendarItem.h"

namespace outlook {

// A VTODO. Status 0 not started, 1 in progress, 2 complete, 3 waiting,
// 4 deferred; importance 0 low, 1 normal, 2 high.
class TaskItem : public CalendarItem
{
public:
    // What a task without a due date reports, as Outlook does.
    static QDateTime noDate();

    QDateTime dueDate() const;
    void setDueDate(const QDateTime& due); // noDate() or invalid removes it
    int importance() const;
    void setImportance(int importance);
    int status() const;
    void setStatus(int status);
    // A repeating task moves on to its next occurrence instead, while there is one.
    void markComplete();

private:
    bool moveToNextOccurrence();

    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
