#include "platform/outlook/AppointmentItem.h"

namespace outlook {

// A new event has no form yet and gets UTC; an event another program wrote
// keeps its own (TZID, all-day, floating), and a series moves as a whole.
void AppointmentItem::setStart(const QDateTime& start)
{
    if (start == m_start)
        return;
    const QDateTime before = m_start;
    MomentForm form = formOf(QStringLiteral("DTSTART")).value_or(MomentForm{});
    // An all-day event given a time of day has become a timed one.
    if (form.kind == MomentForm::Date && start.toLocalTime().time() != QTime(0, 0))
        form = timed(form);
    setMoment(QStringLiteral("DTSTART"), start, form);
    if (recurs())
        shiftRecurrence(before, start);
}

void AppointmentItem::setEnd(const QDateTime& end)
{
    // DTEND is written even when End reads the same: after a move of the
    // start a stale DTEND is read as no length at all. An end by DURATION
    // stays one while it fits.
    std::optional<MomentForm> form = formOf(QStringLiteral("DTEND"));
    if (end == m_end && !form)
        return;
    remove(QStringLiteral("DURATION"));
    // DTEND takes DTSTART's form when it has none of its own: the two must
    // be of one value type, and a TZID keeps the event's zone.
    const std::optional<MomentForm> startForm = formOf(QStringLiteral("DTSTART"));
    if (!form ||
        (form->kind == MomentForm::Date && startForm && startForm->kind != MomentForm::Date))
        form = startForm;
    if (!form)
        form = MomentForm{};
    if (form->kind == MomentForm::Date) {
        // An all-day event's DTEND is the day after its last, as End is.
        const QDateTime local = end.toLocalTime();
        const QDate day = local.time() == QTime(0, 0) ? local.date() : local.date().addDays(1);
        setMoment(QStringLiteral("DTEND"), QDateTime(day, QTime(0, 0)), *form);
    } else {
        setMoment(QStringLiteral("DTEND"), end, *form);
    }
}

bool AppointmentItem::allDayEvent() const
{
    if (!m_loaded)
        return m_startIsDate;
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    return form && form->kind == MomentForm::Date;
}

QDateTime AppointmentItem::startAsWritten() const
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    return form && m_start.isValid() ? wallTime(m_start, *form) : m_start;
}

// An end given by DURATION has no line of its own; it is in DTSTART's form.
QDateTime AppointmentItem::endAsWritten() const
{
    std::optional<MomentForm> form = formOf(QStringLiteral("DTEND"));
    if (!form)
        form = formOf(QStringLiteral("DTSTART"));
    return form && m_end.isValid() ? wallTime(m_end, *form) : m_end;
}

} // namespace outlook
