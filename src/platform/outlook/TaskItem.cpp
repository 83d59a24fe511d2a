#include "platform/outlook/TaskItem.h"

#include "core/Clock.h"
#include "platform/outlook/ItemFields.h"
#include "platform/outlook/OutlookError.h"

#include <KCalendarCore/Todo>

namespace outlook {

QDateTime TaskItem::noDate()
{
    return itemfields::noDate();
}

QDateTime TaskItem::dueDate() const
{
    // A DUE that is absent or unreadable reads as the noDate() sentinel, never as an invalid
    // QDateTime.
    return m_hasDue && m_due.isValid() ? m_due : noDate();
}

void TaskItem::setDueDate(const QDateTime& due)
{
    // Both an invalid moment and the sentinel's day mean "no due date", so a value read back from
    // dueDate() clears it.
    if (!due.isValid() || due.date() == noDate().date())
        return remove(QStringLiteral("DUE"));
    // The due date is a day here. A DUE that holds a time keeps it, in its
    // own zone, and moves by the days the shown (local) date moves; a new
    // DUE takes DTSTART's value type, as the two must share one.
    std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    // Taken before falling back to DTSTART's form, so it is true only when a DUE line of the task
    // is being replaced.
    const bool hadDue = form && m_hasDue && m_due.isValid();
    if (!form)
        form = formOf(QStringLiteral("DTSTART"));
    if (!form) {
        form = MomentForm{};
        form->kind = MomentForm::Date;
    }
    // Only a new DUE gets VALUE=DATE; an existing DUE keeps its own parameters.
    if (form->kind == MomentForm::Date && find(QStringLiteral("DUE")) < 0)
        form->params = {{QStringLiteral("VALUE"), QStringLiteral("DATE")}};
    QDateTime moment;
    if (form->kind == MomentForm::Date) {
        if (hadDue && m_due.date() == due.date())
            return;
        moment = QDateTime(due.date(), QTime(0, 0));
    } else {
        // Without a due date the shift counts from the start; e.g. an anchor on the 10th moved to
        // the 12th gives days = 2.
        const QDateTime anchor = hadDue ? m_due : m_start;
        const qint64 days = anchor.toLocalTime().date().daysTo(due.date());
        if (hadDue && days == 0)
            return;
        // Days of wall time, so 17:00 stays 17:00 across daylight saving.
        const QDateTime wall = wallTime(anchor, *form);
        // A floating form is built without a zone, so it stays floating when written.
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
    // Before the item is parsed, the summary flags answer: DUE's type decides when there is a DUE
    // line, else DTSTART's.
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
    return itemfields::importance(m_priority);
}

void TaskItem::setImportance(int importance)
{
    // Importance 0, 1, 2 maps to PRIORITY 9, 5, 1, with 1 the highest.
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
    return itemfields::taskStatus(m_status, m_ownStatus);
}

void TaskItem::setStatus(int status)
{
    // Status 2 is completion, which markComplete handles, so a repeating task can move on instead
    // of ending.
    if (status < 0 || status > 4)
        throw OutlookError(QStringLiteral("Status %1 is out of range.").arg(status));
    if (status == this->status())
        return;
    if (status == 2)
        return markComplete();
    // Leaving completion drops its timestamp; PERCENT-COMPLETE goes only if the task was
    // completed, so partial progress on an open task stays.
    remove(QStringLiteral("COMPLETED"));
    if (m_status == QLatin1String("COMPLETED"))
        remove(QStringLiteral("PERCENT-COMPLETE"));
    setText(QStringLiteral("STATUS"),
            status == 1 ? QStringLiteral("IN-PROCESS") : QStringLiteral("NEEDS-ACTION"));
    // 3 and 4 are kept in X-KESTROVA-STATUS beside STATUS NEEDS-ACTION; 0 and 1 write it empty.
    setText(QStringLiteral("X-KESTROVA-STATUS"), status == 3   ? QStringLiteral("WAITING")
                                                 : status == 4 ? QStringLiteral("DEFERRED")
                                                               : QString());
}

void TaskItem::markComplete()
{
    // Completing again keeps the day it was completed.
    if (status() == 2)
        return;
    // A series with a further occurrence moves there and stays open; only its last occurrence is
    // marked completed.
    if (recurs() && moveToNextOccurrence())
        return;
    setText(QStringLiteral("STATUS"), QStringLiteral("COMPLETED"));
    setText(QStringLiteral("X-KESTROVA-STATUS"), QString());
    // The completion moment is written raw in UTC from Clock::now(), with no parameters.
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
    // The anchor's current and next moments are compared as wall times in its form, so a shift
    // across daylight saving keeps the clock time.
    const QDateTime current = hasStart ? todo->dtStart() : todo->dtDue(true);
    if (!anchorForm || !current.isValid())
        return false;
    const QDateTime next = todo->recurrence()->getNextDateTime(current);
    if (!next.isValid())
        return false;
    const QDateTime from = wallTime(current, *anchorForm);
    const QDateTime to = wallTime(next, *anchorForm);
    // E.g. 09:00 on one day to 09:00 three days later gives days = 3 and secs = 0; a day-valued
    // anchor always shifts by days alone.
    const int days = int(from.date().daysTo(to.date()));
    const qint64 secs = anchorForm->kind == MomentForm::Date ? 0 : from.time().secsTo(to.time());
    // Zoned values shift in their own zone; floating and UTC ones shift in the system zone.
    const QTimeZone zone =
        anchorForm->kind == MomentForm::Zoned ? anchorForm->zone : QTimeZone::systemTimeZone();
    // Both dates move by the same wall time, so the task keeps its length.
    shiftValues(QStringLiteral("DTSTART"), days, secs, zone);
    shiftValues(QStringLiteral("DUE"), days, secs, zone);
    // Reopens the moved task; setStatus returns at once when it is already 0, so the next line
    // clears the progress regardless.
    setStatus(0);
    remove(QStringLiteral("PERCENT-COMPLETE"));
    return true;
}

bool TaskItem::dueHasTime() const
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    return form && form->kind != MomentForm::Date;
}

void TaskItem::setDueDateTime(const QDateTime& due)
{
    if (!due.isValid())
        return remove(QStringLiteral("DUE"));
    std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    // A DUE that is missing or only a day takes DTSTART's timed form, or else a timed version of
    // its own form.
    if (!form || form->kind == MomentForm::Date) {
        const std::optional<MomentForm> start = formOf(QStringLiteral("DTSTART"));
        form =
            start && start->kind != MomentForm::Date ? *start : timed(form.value_or(MomentForm{}));
    }
    // A day-valued start is rewritten in the due's timed form, as DUE and DTSTART must share one
    // value type.
    if (const std::optional<MomentForm> start = formOf(QStringLiteral("DTSTART"));
        start && start->kind == MomentForm::Date && m_start.isValid())
        setMoment(QStringLiteral("DTSTART"), m_start, *form);
    remove(QStringLiteral("DURATION"));
    // Checked after DTSTART and DURATION are brought in line, so an unchanged due still leaves
    // them consistent.
    if (m_hasDue && m_due == due && dueHasTime())
        return;
    setMoment(QStringLiteral("DUE"), due, *form);
    // A start now later than the due moves to the due, keeping the start's form.
    if (const std::optional<MomentForm> start = formOf(QStringLiteral("DTSTART"));
        start && m_start.isValid() && m_start > due)
        setMoment(QStringLiteral("DTSTART"), due, *start);
}

void TaskItem::setDueWithoutTime()
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DUE"));
    // Nothing to do when there is no DUE or it already holds a day.
    if (!form || form->kind == MomentForm::Date)
        return;
    const MomentForm day = dated(*form);
    setMoment(QStringLiteral("DUE"), m_due, day);
    // A timed start becomes a day as well, so both keep one value type.
    if (const std::optional<MomentForm> start = formOf(QStringLiteral("DTSTART"));
        start && start->kind != MomentForm::Date && m_start.isValid())
        setMoment(QStringLiteral("DTSTART"), m_start, dated(*start));
}

void TaskItem::setStartDate(const QDate& start)
{
    if (!start.isValid())
        return remove(QStringLiteral("DTSTART"));
    std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    const bool had = form && m_start.isValid();
    if (!form)
        form = formOf(QStringLiteral("DUE"));
    // With neither DTSTART nor DUE, the start is a plain day.
    if (!form)
        form = dated(MomentForm{});
    if (form->kind == MomentForm::Date) {
        // A start on the same local day is not rewritten.
        if (had && m_start.toLocalTime().date() == start)
            return;
        // A new DTSTART is written as a day even when the borrowed form came from a day-valued DUE
        // with other parameters.
        if (find(QStringLiteral("DTSTART")) < 0)
            form = dated(*form);
        setMoment(QStringLiteral("DTSTART"), QDateTime(start, QTime(0, 0)), *form);
        return;
    }
    // A start with a time keeps it; a new one starts at the day's beginning.
    const QDateTime wall = had ? wallTime(m_start, *form) : QDateTime();
    if (had && wall.date() == start)
        return;
    const QTime time = had ? wall.time() : QTime(0, 0);
    QDateTime moment;
    // A new start in a UTC form borrowed from DUE is built in local time; only an existing UTC
    // start is rebuilt in UTC.
    if (form->kind == MomentForm::Zoned)
        moment = QDateTime(start, time, form->zone);
    else if (form->kind == MomentForm::Utc && had)
        moment = QDateTime(start, time, Qt::UTC);
    else
        moment = QDateTime(start, time);
    setMoment(QStringLiteral("DTSTART"), moment, *form);
}

int TaskItem::percentComplete() const
{
    const auto todo = incidence().dynamicCast<KCalendarCore::Todo>();
    return todo ? todo->percentComplete() : 0;
}

void TaskItem::setPercentComplete(int percent)
{
    if (percent < 0 || percent > 100)
        throw OutlookError(QStringLiteral("Percent complete %1 is out of range.").arg(percent));
    if (percent == percentComplete())
        return;
    setText(QStringLiteral("PERCENT-COMPLETE"), QString::number(percent));
}

QDateTime TaskItem::completedDate() const
{
    const auto todo = incidence().dynamicCast<KCalendarCore::Todo>();
    // Given in local time; invalid when no completion moment is set.
    return todo && todo->hasCompletedDate() ? todo->completed().toLocalTime() : QDateTime();
}

void TaskItem::setCompletedDate(const QDateTime& completed)
{
    // An invalid value equals the "none" answer of completedDate(), so clearing an absent
    // COMPLETED writes nothing.
    if (completed == completedDate())
        return;
    if (!completed.isValid())
        return remove(QStringLiteral("COMPLETED"));
    setRawValue(QStringLiteral("COMPLETED"), utc(completed), {});
}

} // namespace outlook
