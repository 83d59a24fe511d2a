#include "platform/outlook/TaskItem.h"

#include "core/Clock.h"
#include "platform/outlook/OutlookError.h"

#include <KCalendarCore/Todo>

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
    // The due date is a day here. A DUE that holds a time keeps it, in its
    // own zone, and moves by the days the shown (local) date moves; a new
    // DUE takes DTSTART's value type, as the two must share one.
    std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    const bool hadDue = form && m_hasDue && m_due.isValid();
    if (!form)
        form = formOf(QStringLiteral("DTSTART"));
    if (!form) {
        form = MomentForm{};
        form->kind = MomentForm::Date;
    }
    if (form->kind == MomentForm::Date && find(QStringLiteral("DUE")) < 0)
        form->params = {{QStringLiteral("VALUE"), QStringLiteral("DATE")}};
    QDateTime moment;
    if (form->kind == MomentForm::Date) {
        if (hadDue && m_due.date() == due.date())
            return;
        moment = QDateTime(due.date(), QTime(0, 0));
    } else {
        const QDateTime anchor = hadDue ? m_due : m_start;
        const qint64 days = anchor.toLocalTime().date().daysTo(due.date());
        if (hadDue && days == 0)
            return;
        // Days of wall time, so 17:00 stays 17:00 across daylight saving.
        const QDateTime wall = wallTime(anchor, *form);
        moment = form->kind == MomentForm::Floating
                     ? QDateTime(wall.date().addDays(days), wall.time())
                     : QDateTime(wall.date().addDays(days), wall.time(), wall.timeZone());
    }
    // DTSTART with DURATION gives the due date too; a file may hold only one.
    remove(QStringLiteral("DURATION"));
    setMoment(QStringLiteral("DUE"), moment, *form);
    // A task starts no later than it is due: a due date set before the start
    // takes the start along, in the start's own form.
    if (const std::optional<MomentForm> start = formOf(QStringLiteral("DTSTART"));
        start && m_start.isValid() && m_hasDue && m_start > m_due)
        setMoment(QStringLiteral("DTSTART"), m_due, *start);
}

bool TaskItem::allDay() const
{
    if (!m_loaded)
        return m_hasDueLine ? m_dueIsDate : m_startIsDate;
    std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    if (!form)
        form = formOf(QStringLiteral("DTSTART"));
    return form && form->kind == MomentForm::Date;
}

QDateTime TaskItem::dueDateAsWritten() const
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    if (!m_hasDue || !m_due.isValid())
        return QDateTime();
    return form ? wallTime(m_due, *form) : m_due;
}

QDateTime TaskItem::startDateAsWritten() const
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    return form && m_start.isValid() ? wallTime(m_start, *form) : m_start;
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
    // Completing again keeps the day it was completed.
    if (status() == 2)
        return;
    if (recurs() && moveToNextOccurrence())
        return;
    setText(QStringLiteral("STATUS"), QStringLiteral("COMPLETED"));
    setText(QStringLiteral("X-KESTROVA-STATUS"), QString());
    setRawValue(QStringLiteral("COMPLETED"), utc(Clock::now()), {});
    setText(QStringLiteral("PERCENT-COMPLETE"), QStringLiteral("100"));
}

// A repeating task is done one occurrence at a time: its dates move to the
// next occurrence and it starts over there, as other PIM programs keep it.
// False when the series has no further occurrence.
bool TaskItem::moveToNextOccurrence()
{
    const auto todo = incidence().dynamicCast<KCalendarCore::Todo>();
    if (!todo)
        return false;
    // The rule counts from DTSTART, or from DUE in a task without a start.
    const bool hasStart = todo->hasStartDate();
    const QString anchorName = hasStart ? QStringLiteral("DTSTART") : QStringLiteral("DUE");
    const std::optional<MomentForm> anchorForm = formOf(anchorName);
    const QDateTime current = hasStart ? todo->dtStart() : todo->dtDue(true);
    if (!anchorForm || !current.isValid())
        return false;
    const QDateTime next = todo->recurrence()->getNextDateTime(current);
    if (!next.isValid())
        return false;
    const QDateTime from = wallTime(current, *anchorForm);
    const QDateTime to = wallTime(next, *anchorForm);
    const int days = int(from.date().daysTo(to.date()));
    const qint64 secs = anchorForm->kind == MomentForm::Date ? 0 : from.time().secsTo(to.time());
    const QTimeZone zone =
        anchorForm->kind == MomentForm::Zoned ? anchorForm->zone : QTimeZone::systemTimeZone();
    // Both dates move by the same wall time, so the task keeps its length.
    shiftValues(QStringLiteral("DTSTART"), days, secs, zone);
    shiftValues(QStringLiteral("DUE"), days, secs, zone);
    setStatus(0);
    remove(QStringLiteral("PERCENT-COMPLETE"));
    return true;
}

} // namespace outlook
