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
    // Whether the task's dates are days: DUE, or else DTSTART, holds a date.
    bool allDay() const;
    // DUE and DTSTART as the file writes them, to show them to a person as
    // written: in the TZID's zone, in UTC, or in local time for floating
    // times and days. Invalid when the task has none.
    QDateTime dueDateAsWritten() const;
    QDateTime startDateAsWritten() const;
    // A repeating task moves on to its next occurrence instead, while there is one.
    void markComplete();

private:
    bool moveToNextOccurrence();

    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
