#include "platform/outlook/CalendarItem.h"

#include "core/Clock.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/TaskItem.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <KCalendarCore/Todo>
#include <QTimeZone>

namespace outlook {

namespace {

const QString calendarVersion = QStringLiteral("2.0");

bool isComponent(const VCardLine& line, const char* edge)
{
    return line.name == QLatin1String(edge);
}

std::optional<ItemKind> kindOf(const QString& component)
{
    const QString c = component.trimmed().toUpper();
    if (c == QLatin1String("VTODO"))
        return ItemKind::Task;
    if (c == QLatin1String("VEVENT"))
        return ItemKind::Appointment;
    if (c == QLatin1String("VJOURNAL"))
        return ItemKind::Journal;
    return std::nullopt;
}

} // namespace

CalendarItem::CalendarItem(ItemKind kind, Folder* folder, const QString& uid,
                           QList<VCardLine> lines)
    : Item(kind, folder, uid), m_lines(std::move(lines))
{
    for (int i = 0; i < m_lines.size() && m_begin < 0; ++i)
        if (isComponent(m_lines.at(i), "BEGIN") && kindOf(m_lines.at(i).value) == kind)
            m_begin = i;
}

std::shared_ptr<CalendarItem> CalendarItem::fromData(Folder* folder, const QByteArray& data)
{
    std::optional<QList<VCardLine>> lines = VCard::parseContentLines(data);
    if (!lines || lines->isEmpty() || !isComponent(lines->first(), "BEGIN") ||
        lines->first().value.trimmed().compare(QLatin1String("VCALENDAR"), Qt::CaseInsensitive) !=
            0)
        return nullptr;
    std::optional<ItemKind> kind;
    QString uid;
    int depth = 0;
    for (const VCardLine& line : std::as_const(*lines)) {
        if (isComponent(line, "BEGIN")) {
            if (++depth == 2 && !kind)
                kind = kindOf(line.value);
        } else if (isComponent(line, "END")) {
            --depth;
        } else if (depth == 2 && kind && uid.isEmpty() && line.name == QLatin1String("UID")) {
            uid = VCard::unescape(line.value);
        }
    }
    if (!kind || depth != 0)
        return nullptr;
    std::shared_ptr<CalendarItem> item;
    switch (*kind) {
    case ItemKind::Task:
        item.reset(new TaskItem(*kind, folder, uid, std::move(*lines)));
        break;
    case ItemKind::Appointment:
        item.reset(new AppointmentItem(*kind, folder, uid, std::move(*lines)));
        break;
    default:
        item.reset(new JournalItem(*kind, folder, uid, std::move(*lines)));
        break;
    }
    if (item->m_begin < 0 || item->componentEnd() < 0 || !item->reload())
        return nullptr;
    return item;
}

std::shared_ptr<CalendarItem> CalendarItem::create(Folder* folder, ItemKind kind,
                                                   const QString& uid)
{
    const char* component = kind == ItemKind::Task          ? "VTODO"
                            : kind == ItemKind::Appointment ? "VEVENT"
                                                            : "VJOURNAL";
    const QByteArray text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrova//Kestrova 1.8//EN\r\n"
        "BEGIN:" +
        QByteArray(component) + "\r\nUID:" + VCard::escape(uid).toUtf8() +
        "\r\nDTSTAMP:" + utc(Clock::now()).toUtf8() + "\r\nEND:" + QByteArray(component) +
        "\r\nEND:VCALENDAR\r\n";
    return fromData(folder, text);
}

void CalendarItem::setSubject(const QString& subject)
{
    setText(QStringLiteral("SUMMARY"), subject);
}

void CalendarItem::setBody(const QString& body)
{
    setText(QStringLiteral("DESCRIPTION"), body);
}

int CalendarItem::componentEnd() const
{
    int depth = 0;
    for (int i = m_begin + 1; i < m_lines.size(); ++i) {
        if (isComponent(m_lines.at(i), "BEGIN"))
            ++depth;
        else if (isComponent(m_lines.at(i), "END") && depth-- == 0)
            return i;
    }
    return -1;
}

int CalendarItem::find(const QString& name) const
{
    int depth = 0;
    for (int i = m_begin + 1; i < m_lines.size(); ++i) {
        const VCardLine& line = m_lines.at(i);
        if (isComponent(line, "BEGIN"))
            ++depth;
        else if (isComponent(line, "END") && depth-- == 0)
            return -1;
        else if (depth == 0 && line.name == name)
            return i;
    }
    return -1;
}

bool CalendarItem::dropRepeats(const QString& name)
{
    const int first = find(name);
    if (first < 0)
        return false;
    bool dropped = false;
    int depth = 0;
    for (int i = first + 1; i < m_lines.size();) {
        const VCardLine& line = m_lines.at(i);
        if (isComponent(line, "BEGIN")) {
            ++depth;
        } else if (isComponent(line, "END") && depth-- == 0) {
            break;
        } else if (depth == 0 && line.name == name) {
            m_lines.removeAt(i);
            dropped = true;
            continue;
        }
        ++i;
    }
    return dropped;
}

void CalendarItem::remove(const QString& name)
{
    const int i = find(name);
    if (i < 0)
        return;
    dropRepeats(name);
    m_lines.removeAt(i);
    reload();
}

// The properties set here hold one value each: a file that repeats one
// shows readers either copy, so an edit keeps only the one it changed.
void CalendarItem::setText(const QString& name, const QString& text)
{
    const bool dropped = dropRepeats(name);
    const int i = find(name);
    if (i >= 0 && VCard::unescape(m_lines.at(i).value) == text) {
        if (dropped)
            reload();
        return;
    }
    if (text.isEmpty())
        return remove(name);
    setRawValue(name, VCard::escape(text), i >= 0 ? m_lines.at(i).params : QList<VCardParam>{});
}

void CalendarItem::setRawValue(const QString& name, const QString& value,
                               const QList<VCardParam>& params)
{
    const bool dropped = dropRepeats(name);
    const int i = find(name);
    if (i >= 0) {
        VCardLine& line = m_lines[i];
        if (line.value == value && line.params.size() == params.size()) {
            if (dropped)
                reload();
            return;
        }
        line.value = value;
        line.params = params;
        line.raw.clear();
    } else {
        VCardLine line;
        line.name = name;
        line.params = params;
        line.value = value;
        const int end = componentEnd();
        if (end < 0)
            return;
        m_lines.insert(end, line);
    }
    reload();
}

QString CalendarItem::utc(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QByteArray CalendarItem::serialize() const
{
    QByteArray out;
    for (const VCardLine& line : m_lines) {
        out += VCard::serializeLine(line, calendarVersion);
        if (!out.endsWith('\n'))
            out += "\r\n";
    }
    return out;
}

bool CalendarItem::reload()
{
    auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::systemTimeZone());
    KCalendarCore::ICalFormat format;
    const KCalendarCore::Incidence::List incidences =
        format.fromString(calendar, QString::fromUtf8(serialize()))
            ? calendar->incidences()
            : KCalendarCore::Incidence::List();
    const int start = find(QStringLiteral("STATUS"));
    m_status =
        start >= 0 ? VCard::unescape(m_lines.at(start).value).trimmed().toUpper() : QString();
    const int own = find(QStringLiteral("X-KESTROVA-STATUS"));
    m_ownStatus = own >= 0 ? VCard::unescape(m_lines.at(own).value).trimmed().toUpper() : QString();
    // The file may hold other components besides the item's own; take the
    // one of its kind and UID (an item without a UID has the first of its
    // kind), and of those the master rather than an exception.
    const KCalendarCore::IncidenceBase::IncidenceType type =
        kind() == ItemKind::Task          ? KCalendarCore::IncidenceBase::TypeTodo
        : kind() == ItemKind::Appointment ? KCalendarCore::IncidenceBase::TypeEvent
                                          : KCalendarCore::IncidenceBase::TypeJournal;
    KCalendarCore::Incidence::Ptr incidence;
    for (const KCalendarCore::Incidence::Ptr& candidate : incidences) {
        if (candidate->type() != type || (!uid().isEmpty() && candidate->uid() != uid()))
            continue;
        if (!incidence || (incidence->hasRecurrenceId() && !candidate->hasRecurrenceId()))
            incidence = candidate;
    }
    if (!incidence)
        return false;
    m_summary = incidence->summary();
    // The parser drops blanks at the ends of a value; a subject typed on
    // after a prefix such as "Smith, John : " keeps them as written.
    const int summary = find(QStringLiteral("SUMMARY"));
    if (summary >= 0) {
        const QString written = VCard::unescape(m_lines.at(summary).value);
        if (written != m_summary && written.trimmed() == m_summary.trimmed())
            m_summary = written;
    }
    m_description = incidence->description();
    m_location = incidence->location();
    m_start = incidence->dtStart().toLocalTime();
    m_priority = incidence->priority();
    if (const auto event = incidence.dynamicCast<KCalendarCore::Event>()) {
        // KCalendarCore gives an all-day event's last day as its end; End is
        // the moment the event is over: the start of the day after.
        if (event->allDay())
            m_end = QDateTime(event->dtEnd().date().addDays(1), QTime(0, 0));
        else
            m_end = event->dtEnd().toLocalTime();
    }
    if (const auto todo = incidence.dynamicCast<KCalendarCore::Todo>()) {
        m_hasDue = todo->hasDueDate();
        m_due = todo->dtDue().toLocalTime();
    }
    return true;
}

} // namespace outlook
