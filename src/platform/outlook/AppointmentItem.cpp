#include "platform/outlook/AppointmentItem.h"

#include <KCalendarCore/Event>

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

QTimeZone AppointmentItem::timeZone() const
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    return form && form->kind == MomentForm::Zoned ? form->zone : QTimeZone();
}

void AppointmentItem::setTimeZone(const QTimeZone& zone)
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    if (!form || form->kind == MomentForm::Date)
        return;
    if (form->kind == MomentForm::Zoned && zone.isValid() && form->zone.id() == zone.id())
        return;
    const QDateTime start = m_start;
    const QDateTime end = m_end;
    const bool hasEnd = find(QStringLiteral("DTEND")) >= 0;
    MomentForm moved = timed(*form);
    if (zone.isValid()) {
        moved.kind = MomentForm::Zoned;
        moved.zone = zone;
        moved.params.append({QStringLiteral("TZID"), QString::fromUtf8(zone.id())});
        addZone(zone);
    }
    setMoment(QStringLiteral("DTSTART"), start, moved);
    if (hasEnd && end.isValid())
        setMoment(QStringLiteral("DTEND"), end, moved);
}

void AppointmentItem::setAllDay(bool allDay)
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    if (allDay == allDayEvent() || !m_start.isValid())
        return;
    const QDateTime start = m_start;
    const QDateTime end = m_end.isValid() ? m_end : m_start;
    remove(QStringLiteral("DURATION"));
    if (allDay) {
        const MomentForm day = dated(form.value_or(MomentForm{}));
        const QDateTime localEnd = end.toLocalTime();
        QDate last = localEnd.time() == QTime(0, 0) ? localEnd.date() : localEnd.date().addDays(1);
        const QDate first = start.toLocalTime().date();
        if (last <= first)
            last = first.addDays(1);
        setMoment(QStringLiteral("DTSTART"), QDateTime(first, QTime(0, 0)), day);
        setMoment(QStringLiteral("DTEND"), QDateTime(last, QTime(0, 0)), day);
    } else {
        const MomentForm utcForm = timed(form.value_or(MomentForm{}));
        setMoment(QStringLiteral("DTSTART"), start, utcForm);
        setMoment(QStringLiteral("DTEND"), end, utcForm);
    }
}

AppointmentItem::Occurrence AppointmentItem::occurrence(const QDateTime& occurrenceStart) const
{
    Occurrence values{subject(), location(), body(), occurrenceStart,
                      occurrenceStart.addSecs(m_start.secsTo(m_end))};
    if (const auto moved = overrideAt(occurrenceStart)) {
        values.subject = moved->summary();
        values.location = moved->location();
        values.body = moved->description();
        values.start = moved->dtStart().toLocalTime();
        if (const auto event = moved.dynamicCast<KCalendarCore::Event>())
            values.end = event->allDay() ? QDateTime(event->dtEnd().date().addDays(1), QTime(0, 0))
                                         : event->dtEnd().toLocalTime();
    }
    return values;
}

void AppointmentItem::setOccurrence(const QDateTime& occurrenceStart, const Occurrence& values)
{
    MomentForm form = formOf(QStringLiteral("DTSTART")).value_or(MomentForm{});
    const auto line = [](const QString& name, const QString& value,
                         const QList<VCardParam>& params = {}) {
        VCardLine l;
        l.name = name;
        l.params = params;
        l.value = value;
        return l;
    };
    QDateTime end = values.end;
    if (form.kind == MomentForm::Date) {
        const QDateTime local = end.toLocalTime();
        end = QDateTime(local.time() == QTime(0, 0) ? local.date() : local.date().addDays(1),
                        QTime(0, 0));
    }
    writeOverride(occurrenceStart,
                  {line(QStringLiteral("DTSTART"), formatMoment(values.start, form), form.params),
                   line(QStringLiteral("DTEND"), formatMoment(end, form), form.params),
                   line(QStringLiteral("SUMMARY"), VCard::escape(values.subject)),
                   line(QStringLiteral("LOCATION"), VCard::escape(values.location)),
                   line(QStringLiteral("DESCRIPTION"), VCard::escape(values.body))});
}

} // namespace outlook
