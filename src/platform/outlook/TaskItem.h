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
    // The due date with its time of day: DUE (and DTSTART beside it, as the
    // two share one value type) becomes a date-time; invalid removes DUE.
    void setDueDateTime(const QDateTime& due);
    // Whether DUE holds a time of day rather than a day.
    bool dueHasTime() const;
    // Turns a DUE with a time into a day (and a DTSTART with a time too).
    void setDueWithoutTime();
    // The day the task starts (DTSTART); a null date removes it.
    void setStartDate(const QDate& start);
    // PERCENT-COMPLETE, 0 to 100.
    int percentComplete() const;
    void setPercentComplete(int percent);
    // When the task was completed (COMPLETED); invalid when it is not.
    QDateTime completedDate() const;
    void setCompletedDate(const QDateTime& completed);
    // A repeating task moves on to its next occurrence instead, while there is one.
    void markComplete();

private:
    bool moveToNextOccurrence();

    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
