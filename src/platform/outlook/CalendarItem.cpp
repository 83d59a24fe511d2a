#include "platform/outlook/CalendarItem.h"

#include "core/Clock.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ItemFields.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/StoreIndex.h"
#include "platform/outlook/TaskItem.h"

#include <KCalendarCore/Alarm>
#include <KCalendarCore/Attendee>
#include <KCalendarCore/Event>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <KCalendarCore/OccurrenceIterator>
#include <KCalendarCore/Todo>
#include <QFile>
#include <QRegularExpression>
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

// The kind KCalendarCore gives a component: its parser takes a name by the
// known name it starts with, so that "VTODOX" is read as a task too.
std::optional<ItemKind> kindAsParsed(const QString& component)
{
    for (const auto& [name, kind] :
         {std::pair{"VTODO", ItemKind::Task}, std::pair{"VEVENT", ItemKind::Appointment},
          std::pair{"VJOURNAL", ItemKind::Journal}})
        if (component.startsWith(QLatin1String(name), Qt::CaseInsensitive))
            return kind;
    return std::nullopt;
}

// A component directly inside the calendar, BEGIN and END counted whatever
// they name, as KCalendarCore's parser counts them.
struct TopComponent
{
    int begin = -1;
    int end = -1;
    QString name;
    QString uid;        // the first UID line's
    bool moved = false; // has a RECURRENCE-ID: an occurrence of a series
};

QList<TopComponent> topComponents(const QList<VCardLine>& lines)
{
    QList<TopComponent> result;
    int depth = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const VCardLine& line = lines.at(i);
        const bool open = !result.isEmpty() && result.last().end < 0;
        if (isComponent(line, "BEGIN")) {
            if (++depth == 2) {
                TopComponent component;
                component.begin = i;
                component.name = line.value;
                result.append(component);
            }
        } else if (isComponent(line, "END")) {
            if (depth-- == 2 && open)
                result.last().end = i;
        } else if (depth == 2 && open) {
            if (line.name == QLatin1String("UID") && result.last().uid.isEmpty())
                result.last().uid = VCard::unescape(line.value);
            else if (line.name == QLatin1String("RECURRENCE-ID"))
                result.last().moved = true;
        }
    }
    return result;
}

const QString dateFormat = QStringLiteral("yyyyMMdd");
const QString wallFormat = QStringLiteral("yyyyMMdd'T'HHmmss");

// A value's wall time with the arithmetic of a clock without daylight
// saving: shifting it by a day keeps its hour whatever the zone does.
QDateTime naive(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

const char* const weekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// A weekly rule's BYDAY list moved by days; other rules and days with an
// ordinal ("2MO") are left as they are: a month's second Monday plus one day
// is not its second Tuesday.
QString shiftWeekdays(const QString& rule, int days)
{
    QStringList parts = rule.split(QLatin1Char(';'));
    bool weekly = false;
    for (const QString& part : std::as_const(parts))
        weekly |= part.compare(QLatin1String("FREQ=WEEKLY"), Qt::CaseInsensitive) == 0;
    if (!weekly || days % 7 == 0)
        return rule;
    for (QString& part : parts) {
        if (!part.startsWith(QLatin1String("BYDAY="), Qt::CaseInsensitive))
            continue;
        QStringList shifted;
        for (const QString& day : part.mid(6).split(QLatin1Char(','))) {
            int index = -1;
            for (int i = 0; i < 7; ++i)
                if (day.compare(QLatin1String(weekdays[i]), Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0)
                return rule;
            shifted << QLatin1String(weekdays[((index + days) % 7 + 7) % 7]);
        }
        part = QStringLiteral("BYDAY=") + shifted.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(';'));
}

// One date or date-time value moved by days and secs of wall time; a UTC
// value moves in the wall time of zone.
QString shiftValue(const QString& value, int days, qint64 secs, const QTimeZone& zone)
{
    if (value.size() == 8) {
        const QDate date = QDate::fromString(value, dateFormat);
        return date.isValid() ? date.addDays(days).toString(dateFormat) : value;
    }
    const bool isUtc = value.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    const QDateTime read = QDateTime::fromString(isUtc ? value.chopped(1) : value, wallFormat);
    if (!read.isValid())
        return value;
    QDateTime wall = naive(read.date(), read.time());
    if (isUtc && zone.isValid()) {
        const QDateTime there = wall.toTimeZone(zone);
        wall = naive(there.date(), there.time());
    }
    wall = wall.addDays(days).addSecs(secs);
    if (!isUtc)
        return wall.toString(wallFormat);
    const QDateTime moved =
        zone.isValid() ? QDateTime(wall.date(), wall.time(), zone).toUTC() : wall;
    return moved.toString(wallFormat) + QLatin1Char('Z');
}

} // namespace

CalendarItem::CalendarItem(ItemKind kind, Folder* folder, const QString& uid,
                           QList<VCardLine> lines)
    : Item(kind, folder, uid), m_lines(std::move(lines))
{
    place();
}

void CalendarItem::place()
{
    m_begin = -1;
    // The item is the series (the component of its UID without a
    // RECURRENCE-ID) when the file has one, else the first of its kind.
    int first = -1;
    for (const TopComponent& c : topComponents(m_lines)) {
        if (kindOf(c.name) != kind())
            continue;
        if (first < 0)
            first = c.begin;
        if (c.uid == uid() && !c.moved) {
            m_begin = c.begin;
            break;
        }
    }
    if (m_begin < 0)
        m_begin = first;
}

std::shared_ptr<CalendarItem> CalendarItem::fromData(Folder* folder, const QByteArray& data)
{
    std::optional<QList<VCardLine>> lines = VCard::parseContentLines(data);
    if (!lines || lines->isEmpty() || !isComponent(lines->first(), "BEGIN") ||
        lines->first().value.trimmed().compare(QLatin1String("VCALENDAR"), Qt::CaseInsensitive) !=
            0)
        return nullptr;
    // A carriage return alone inside a line ends the line for the calendar
    // library but not for this reader, and a NUL byte ends the whole file for
    // it (a save that moves the item's components would then hide the item);
    // the two would take different values for the item, so such a file is
    // left alone.
    for (const VCardLine& line : std::as_const(*lines)) {
        const QByteArray& raw = line.raw;
        if (raw.contains('\0'))
            return nullptr;
        for (qsizetype cr = raw.indexOf('\r'); cr >= 0; cr = raw.indexOf('\r', cr + 1))
            if (cr + 1 >= raw.size() || raw.at(cr + 1) != '\n')
                return nullptr;
    }
    // A RECURRENCE-ID that is no date makes the calendar library take the
    // occurrence for the series itself, while this reader keeps it an
    // occurrence: the two would show and edit different components, so such
    // a file is left alone as well.
    for (const VCardLine& line : std::as_const(*lines)) {
        if (line.name != QLatin1String("RECURRENCE-ID"))
            continue;
        QString value = line.value.trimmed();
        if (value.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive))
            value.chop(1);
        if (!(value.size() == 8 ? QDate::fromString(value, dateFormat).isValid()
                                : QDateTime::fromString(value, wallFormat).isValid()))
            return nullptr;
    }
    // An event, task or journal entry inside another is no calendar any
    // reader agrees on (this one, the library and other programs each take a
    // different component for the item): such a file is left alone.
    int depth = 0;
    int openItems = 0;
    QList<bool> itemAt; // per open component: whether it is an item's
    for (const VCardLine& line : std::as_const(*lines)) {
        if (isComponent(line, "BEGIN")) {
            ++depth;
            const bool isItem = kindOf(line.value).has_value();
            if (isItem && openItems > 0)
                return nullptr;
            openItems += isItem ? 1 : 0;
            itemAt.append(isItem);
        } else if (isComponent(line, "END")) {
            --depth;
            if (!itemAt.isEmpty() && itemAt.takeLast())
                --openItems;
        }
    }
    if (depth != 0)
        return nullptr;
    // The item's UID is its own component's: one without a UID takes none
    // from the components after it.
    std::optional<ItemKind> kind;
    QString uid;
    for (const TopComponent& c : topComponents(*lines)) {
        if ((kind = kindOf(c.name))) {
            uid = c.uid;
            break;
        }
    }
    if (!kind)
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

std::shared_ptr<CalendarItem> CalendarItem::fromSummary(Folder* folder, const ItemSummary& known)
{
    const auto kind = ItemKind(known.kind);
    std::shared_ptr<CalendarItem> item;
    switch (kind) {
    case ItemKind::Task:
        item.reset(new TaskItem(kind, folder, known.uid, {}));
        break;
    case ItemKind::Appointment:
        item.reset(new AppointmentItem(kind, folder, known.uid, {}));
        break;
    case ItemKind::Journal:
        item.reset(new JournalItem(kind, folder, known.uid, {}));
        break;
    default:
        return nullptr;
    }
    const auto moment = [](const std::optional<qint64>& ms) {
        return ms ? QDateTime::fromMSecsSinceEpoch(*ms) : QDateTime();
    };
    item->m_loaded = false;
    item->m_summary = known.subject;
    item->m_start = moment(known.start);
    item->m_end = moment(known.end);
    item->m_due = moment(known.due);
    item->m_hasDue = known.hasDue;
    item->m_priority = known.priority;
    item->m_status = known.status;
    item->m_ownStatus = known.ownStatus;
    item->m_indexedRecurs = known.recurs;
    item->m_indexedRecurrence = known.recurrence;
    item->m_indexedStarts = known.occurrences;
    item->m_indexedStartsFrom = known.occurrencesFrom;
    item->m_indexedStartsTo = known.occurrencesTo;
    item->m_startIsDate = known.startIsDate;
    item->m_hasDueLine = known.hasDueLine;
    item->m_dueIsDate = known.dueIsDate;
    return item;
}

ItemSummary CalendarItem::summary() const
{
    ensureLoaded();
    const auto ms = [](const QDateTime& at) {
        return at.isValid() ? std::optional<qint64>(at.toMSecsSinceEpoch()) : std::nullopt;
    };
    ItemSummary known;
    known.kind = int(kind());
    known.uid = uid();
    known.position = position();
    known.digest = digest();
    known.subject = m_summary;
    known.start = ms(m_start);
    known.end = ms(m_end);
    known.due = ms(m_due);
    known.hasDue = m_hasDue;
    known.priority = m_priority;
    known.status = m_status;
    known.ownStatus = m_ownStatus;
    known.recurs = recurs();
    const std::optional<MomentForm> start = formOf(QStringLiteral("DTSTART"));
    const std::optional<MomentForm> due = formOf(QStringLiteral("DUE"));
    known.startIsDate = start && start->kind == MomentForm::Date;
    known.hasDueLine = due.has_value();
    known.dueIsDate = due && due->kind == MomentForm::Date;
    if (const int rule = find(QStringLiteral("RRULE")); rule >= 0)
        known.rule = m_lines.at(rule).value;
    QStringList exceptions;
    for (const int i : ownLines(QStringLiteral("EXDATE")))
        exceptions << m_lines.at(i).value;
    known.exceptions = exceptions.join(QLatin1Char(','));
    known.hasAlarm = std::any_of(m_lines.cbegin(), m_lines.cend(), [](const VCardLine& line) {
        return isComponent(line, "BEGIN") &&
               line.value.trimmed().compare(QLatin1String("VALARM"), Qt::CaseInsensitive) == 0;
    });
    if (known.recurs) {
        known.recurrence = serializeLines(linesToRead());
        // The years around now that listings look at, a few thousand starts
        // at most: worked out a month first, then a year at a time, so that a
        // rule of many starts a day stops early. Rules of hours, minutes or
        // seconds are left to each listing's own days.
        const QDateTime now = Clock::now();
        const QDateTime from = now.addYears(-2);
        QDateTime to = from.addMSecs(-1);
        QList<QDateTime> starts;
        constexpr int most = 2000;
        static const QRegularExpression subDaily(QStringLiteral("FREQ=(HOURLY|MINUTELY|SECONDLY)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (!known.rule.contains(subDaily)) {
            for (QDateTime part = from; part < now.addYears(3) && starts.size() <= most;
                 part = to.addMSecs(1)) {
                to = (part == from ? part.addMonths(1) : part.addYears(1)).addMSecs(-1);
                starts += occurrences(part, to);
            }
        }
        if (starts.size() > most) {
            starts.erase(starts.begin() + most, starts.end());
            to = starts.last().addMSecs(-1);
            starts.removeLast();
        }
        known.occurrencesFrom = from.toMSecsSinceEpoch();
        known.occurrencesTo = to.toMSecsSinceEpoch();
        for (const QDateTime& start : starts)
            known.occurrences.push_back(start.toMSecsSinceEpoch());
    }
    return known;
}

void CalendarItem::ensureLoaded() const
{
    if (!m_loaded)
        const_cast<CalendarItem*>(this)->load();
}

// The item's own part is found by the digest it was indexed with; a part
// that changed since is another version of the item than the one listed,
// and is left for the folder's next reading rather than taken for it.
void CalendarItem::load()
{
    const QString path = filePath();
    const auto changed = [&](bool gone) {
        return OutlookError(
            gone ? QStringLiteral("Another program removed the item from \"%1\" since it was "
                                  "read.")
                       .arg(path)
                 : QStringLiteral("Another program changed the item in \"%1\" since it was read.")
                       .arg(path),
            OutlookError::Reason::ChangedElsewhere);
    };
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw changed(true);
    const QByteArray data = file.readAll();
    const QList<FilePart> parts = splitParts(data, FileForm::Calendar);
    int at = -1;
    if (position() < parts.size() && partDigest(parts.at(position()).bytes(data)) == digest())
        at = position();
    for (int i = 0; at < 0 && i < parts.size(); ++i)
        if (partDigest(parts.at(i).bytes(data)) == digest())
            at = i;
    if (at < 0)
        throw changed(false);
    std::optional<QList<VCardLine>> lines =
        VCard::parseContentLines(parts.size() == 1 ? data : calendarView(data, parts, at));
    if (!lines)
        throw changed(false);
    m_lines = std::move(*lines);
    place();
    m_loaded = true;
    if (m_begin < 0 || componentEnd() < 0 || !reload()) {
        m_lines.clear();
        m_begin = -1;
        m_loaded = false;
        throw changed(false);
    }
}

QString CalendarItem::body() const
{
    ensureLoaded();
    return m_description;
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
    ensureLoaded();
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
    ensureLoaded();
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

std::optional<CalendarItem::MomentForm> CalendarItem::formOf(const QString& name) const
{
    const int i = find(name);
    if (i < 0)
        return std::nullopt;
    const VCardLine& line = m_lines.at(i);
    MomentForm form;
    form.params = line.params;
    const QString value = line.value.trimmed();
    const QString tzid = line.param(QStringLiteral("TZID"));
    if (line.param(QStringLiteral("VALUE")).compare(QLatin1String("DATE"), Qt::CaseInsensitive) ==
            0 ||
        value.size() == 8) {
        form.kind = MomentForm::Date;
    } else if (value.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)) {
        form.kind = MomentForm::Utc;
    } else if (!tzid.isEmpty()) {
        form.kind = MomentForm::Zoned;
        // A TZID that is no zone name ("W. Europe Standard Time", or one a
        // program made up) is known by its VTIMEZONE, which KCalendarCore read.
        // Without one the reader takes the value as local time, whatever
        // zone it guessed this time: a value written in that guess would
        // read back hours off.
        form.zone = QTimeZone(tzid.toUtf8());
        if (!form.zone.isValid() && definesZone(tzid))
            form.zone = m_zones.value(name);
        if (!form.zone.isValid())
            form.kind = MomentForm::Floating;
    } else {
        form.kind = MomentForm::Floating;
    }
    return form;
}

bool CalendarItem::definesZone(const QString& tzid) const
{
    int depth = 0;
    for (const VCardLine& line : m_lines) {
        if (isComponent(line, "BEGIN"))
            depth += line.value.compare(QLatin1String("VTIMEZONE"), Qt::CaseInsensitive) == 0;
        else if (isComponent(line, "END") &&
                 line.value.compare(QLatin1String("VTIMEZONE"), Qt::CaseInsensitive) == 0)
            depth = std::max(0, depth - 1);
        else if (depth > 0 && line.name == QLatin1String("TZID") && line.value.trimmed() == tzid)
            return true;
    }
    return false;
}

QDateTime CalendarItem::wallTime(const QDateTime& moment, const MomentForm& form)
{
    switch (form.kind) {
    case MomentForm::Utc:
        return moment.toUTC();
    case MomentForm::Zoned:
        return moment.toTimeZone(form.zone);
    case MomentForm::Date:
    case MomentForm::Floating:
        break;
    }
    return moment.toLocalTime();
}

CalendarItem::MomentForm CalendarItem::timed(const MomentForm& form)
{
    MomentForm utc;
    for (const VCardParam& param : form.params)
        if (param.name != QLatin1String("VALUE") && param.name != QLatin1String("TZID"))
            utc.params.append(param);
    return utc;
}

QString CalendarItem::formatMoment(const QDateTime& moment, const MomentForm& form)
{
    if (form.kind == MomentForm::Date)
        return moment.toLocalTime().date().toString(dateFormat);
    if (form.kind == MomentForm::Utc)
        return utc(moment);
    return wallTime(moment, form).toString(wallFormat);
}

void CalendarItem::setMoment(const QString& name, const QDateTime& moment, const MomentForm& form)
{
    setRawValue(name, formatMoment(moment, form), form.params);
}

void CalendarItem::shiftValues(const QString& name, int days, qint64 secs, const QTimeZone& zone)
{
    ensureLoaded();
    bool changed = false;
    int depth = 0;
    for (int i = m_begin + 1; i < m_lines.size(); ++i) {
        VCardLine& line = m_lines[i];
        if (isComponent(line, "BEGIN"))
            ++depth;
        else if (isComponent(line, "END") && depth-- == 0)
            break;
        if (depth != 0 || line.name != name)
            continue;
        // A value of PERIOD type ("start/end") is left alone.
        if (line.value.contains(QLatin1Char('/')))
            continue;
        const QString tzid = line.param(QStringLiteral("TZID"));
        const QTimeZone own = tzid.isEmpty() ? zone : QTimeZone(tzid.toUtf8());
        QStringList values = line.value.split(QLatin1Char(','));
        for (QString& value : values)
            value = shiftValue(value.trimmed(), days, secs, own.isValid() ? own : zone);
        const QString joined = values.join(QLatin1Char(','));
        if (joined != line.value) {
            line.value = joined;
            line.raw.clear();
            changed = true;
        }
    }
    if (changed)
        reload();
}

void CalendarItem::shiftRecurrence(const QDateTime& before, const QDateTime& after)
{
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    if (!form || !before.isValid() || !after.isValid())
        return;
    const QDateTime from = wallTime(before, *form);
    const QDateTime to = wallTime(after, *form);
    const int days = int(from.date().daysTo(to.date()));
    const qint64 secs = form->kind == MomentForm::Date ? 0 : from.time().secsTo(to.time());
    if (days == 0 && secs == 0)
        return;
    const QTimeZone zone =
        form->kind == MomentForm::Zoned ? form->zone : QTimeZone::systemTimeZone();
    for (const char* name : {"EXDATE", "RDATE"})
        shiftValues(QLatin1String(name), days, secs, zone);
    const int rule = find(QStringLiteral("RRULE"));
    if (rule < 0)
        return;
    QStringList parts = m_lines.at(rule).value.split(QLatin1Char(';'));
    for (QString& part : parts)
        if (part.startsWith(QLatin1String("UNTIL="), Qt::CaseInsensitive))
            part = QStringLiteral("UNTIL=") + shiftValue(part.mid(6), days, secs, zone);
    const QString value = shiftWeekdays(parts.join(QLatin1Char(';')), days);
    if (value != m_lines.at(rule).value)
        setRawValue(QStringLiteral("RRULE"), value, m_lines.at(rule).params);
}

bool CalendarItem::recurs() const
{
    if (!m_loaded)
        return m_indexedRecurs;
    return m_incidence && m_incidence->recurs();
}

QList<QDateTime> CalendarItem::occurrences(const QDateTime& from, const QDateTime& to) const
{
    QList<QDateTime> starts;
    if (!m_loaded && !m_indexedRecurs) {
        if (m_start.isValid() && m_start >= from && m_start <= to)
            starts.append(m_start);
        return starts;
    }
    // A series listed from the index is answered from the starts it worked
    // out, inside the years they cover; else from the text it keeps of the
    // series. Its file is read only when the item itself is wanted.
    if (!m_loaded)
        if (std::optional<QList<QDateTime>> stored = itemfields::storedStarts(
                m_indexedStarts, m_indexedStartsFrom, m_indexedStartsTo, from, to))
            return *stored;
    auto [calendar, incidence] = !m_loaded && !m_indexedRecurrence.isEmpty()
                                     ? parse(m_indexedRecurrence)
                                     : std::make_pair(m_calendar, m_incidence);
    if (!calendar && !m_loaded) {
        ensureLoaded();
        calendar = m_calendar;
        incidence = m_incidence;
    }
    if (!incidence || !calendar)
        return starts;
    if (!incidence->recurs()) {
        if (m_start.isValid() && m_start >= from && m_start <= to)
            starts.append(m_start);
        return starts;
    }
    const auto local = [](const KCalendarCore::Incidence::Ptr& occurrence, const QDateTime& at) {
        return occurrence->allDay() ? QDateTime(at.date(), QTime(0, 0)) : at.toLocalTime();
    };
    // The iterator finds the occurrences the rule puts into the range (and
    // those that began before from and still last into it, which a list by
    // start leaves out); an override takes its occurrence's place wherever
    // it moved it, in the range or out of it.
    for (KCalendarCore::OccurrenceIterator it(*calendar, incidence, from, to); it.hasNext();) {
        it.next();
        if (it.incidence() != incidence)
            continue;
        const QDateTime start = local(incidence, it.occurrenceStartDate());
        if (start >= from && start <= to)
            starts.append(start);
    }
    for (const KCalendarCore::Incidence::Ptr& moved : calendar->instances(incidence)) {
        if (moved->status() == KCalendarCore::Incidence::StatusCanceled)
            continue;
        const QDateTime start = local(moved, moved->dtStart());
        if (start >= from && start <= to)
            starts.append(start);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Lines the program writes end as the file's other lines do: a file that
// another program wrote with bare line feeds keeps them throughout.
QByteArray CalendarItem::lineEnd() const
{
    for (const VCardLine& line : m_lines)
        if (line.raw.endsWith('\n'))
            return line.raw.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    return QByteArray("\r\n");
}

QByteArray CalendarItem::serialize() const
{
    ensureLoaded();
    return serializeLines(m_lines);
}

QByteArray CalendarItem::serializeLines(const QList<VCardLine>& lines) const
{
    const QByteArray end = lineEnd();
    QByteArray out;
    for (const VCardLine& line : lines) {
        QByteArray text = VCard::serializeLine(line, calendarVersion);
        if (line.raw.isEmpty() && end != "\r\n")
            text.replace("\r\n", end);
        out += text;
        if (!out.endsWith('\n'))
            out += end;
    }
    return out;
}

QByteArray CalendarItem::partBytes() const
{
    ensureLoaded();
    const QByteArray whole = serialize();
    const QList<FilePart> parts = splitParts(whole, FileForm::Calendar);
    return parts.isEmpty() ? whole : parts.first().bytes(whole);
}

// KCalendarCore gets the file without the other components it would read
// as the item's kind: it makes up a UID for one without, keeps the first of
// two with one UID, and takes a component of another name ("VTODOX") as of
// the kind, so that with them the values could come from a component the
// edits never reach. The moved occurrences of the item's series stay.
QList<VCardLine> CalendarItem::linesToRead() const
{
    QList<VCardLine> lines;
    lines.reserve(m_lines.size());
    int from = 0;
    for (const TopComponent& c : topComponents(m_lines)) {
        if (c.begin == m_begin || c.end < 0 || kindAsParsed(c.name) != kind() ||
            (!uid().isEmpty() && c.uid == uid() && c.moved))
            continue;
        for (; from < c.begin; ++from)
            lines.append(m_lines.at(from));
        from = c.end + 1;
    }
    for (; from < m_lines.size(); ++from)
        lines.append(m_lines.at(from));
    return lines;
}

std::pair<QSharedPointer<KCalendarCore::Calendar>, QSharedPointer<KCalendarCore::Incidence>>
CalendarItem::parse(const QByteArray& text) const
{
    auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::systemTimeZone());
    KCalendarCore::ICalFormat format;
    const KCalendarCore::Incidence::List incidences =
        format.fromString(calendar, QString::fromUtf8(text)) ? calendar->incidences()
                                                             : KCalendarCore::Incidence::List();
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
    return {calendar, incidence};
}

bool CalendarItem::reload()
{
    const auto [calendar, incidence] = parse(serializeLines(linesToRead()));
    const int start = find(QStringLiteral("STATUS"));
    m_status =
        start >= 0 ? VCard::unescape(m_lines.at(start).value).trimmed().toUpper() : QString();
    const int own = find(QStringLiteral("X-KESTROVA-STATUS"));
    m_ownStatus = own >= 0 ? VCard::unescape(m_lines.at(own).value).trimmed().toUpper() : QString();
    if (!incidence)
        return false;
    m_calendar = calendar;
    m_incidence = incidence;
    m_zones.clear();
    m_zones.insert(QStringLiteral("DTSTART"), incidence->dtStart().timeZone());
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
        m_zones.insert(QStringLiteral("DTEND"), event->dtEnd().timeZone());
    }
    if (const auto todo = incidence.dynamicCast<KCalendarCore::Todo>()) {
        m_hasDue = todo->hasDueDate();
        m_due = todo->dtDue().toLocalTime();
        m_zones.insert(QStringLiteral("DUE"), todo->dtDue(true).timeZone());
    }
    return true;
}

} // namespace outlook

namespace outlook {

namespace {

// One date or date-time value as the moment it names: a day is its local
// midnight, a value without Z is in zone (local time when zone is invalid).
QDateTime momentOf(const QString& text, const QTimeZone& zone)
{
    const QString value = text.trimmed();
    if (value.size() == 8) {
        const QDate day = QDate::fromString(value, dateFormat);
        return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
    }
    const bool isUtc = value.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    const QDateTime wall = QDateTime::fromString(isUtc ? value.chopped(1) : value, wallFormat);
    if (!wall.isValid())
        return QDateTime();
    if (isUtc)
        return QDateTime(wall.date(), wall.time(), Qt::UTC);
    return zone.isValid() ? QDateTime(wall.date(), wall.time(), zone) : wall;
}

QString personText(const QString& name, const QString& email)
{
    if (name.isEmpty())
        return email;
    return email.isEmpty() ? name : QStringLiteral("%1 <%2>").arg(name, email);
}

} // namespace

QString CalendarItem::recurrenceRule() const
{
    const int i = find(QStringLiteral("RRULE"));
    return i >= 0 ? m_lines.at(i).value : QString();
}

void CalendarItem::setRecurrenceRule(const QString& rule)
{
    if (rule.isEmpty())
        return remove(QStringLiteral("RRULE"));
    const int i = find(QStringLiteral("RRULE"));
    setRawValue(QStringLiteral("RRULE"), rule, i >= 0 ? m_lines.at(i).params : QList<VCardParam>{});
}

QList<int> CalendarItem::ownLines(const QString& name) const
{
    QList<int> places;
    int depth = 0;
    for (int i = m_begin + 1; i < m_lines.size(); ++i) {
        const VCardLine& line = m_lines.at(i);
        if (isComponent(line, "BEGIN"))
            ++depth;
        else if (isComponent(line, "END") && depth-- == 0)
            break;
        else if (depth == 0 && line.name == name)
            places.append(i);
    }
    return places;
}

QTimeZone CalendarItem::exclusionZone(const VCardLine& line) const
{
    const QString tzid = line.param(QStringLiteral("TZID"));
    QTimeZone zone(tzid.toUtf8());
    if (!tzid.isEmpty() && !zone.isValid())
        zone = m_zones.value(QStringLiteral("DTSTART"));
    return zone;
}

QList<QDateTime> CalendarItem::excludedDates() const
{
    ensureLoaded();
    QList<QDateTime> dates;
    for (const int i : ownLines(QStringLiteral("EXDATE"))) {
        const VCardLine& line = m_lines.at(i);
        const QTimeZone zone = exclusionZone(line);
        for (const QString& value : line.value.split(QLatin1Char(',')))
            if (const QDateTime at = momentOf(value, zone); at.isValid())
                dates.append(at);
    }
    std::sort(dates.begin(), dates.end());
    return dates;
}

void CalendarItem::removeExcludedDate(const QDateTime& at)
{
    ensureLoaded();
    bool changed = false;
    // From the last, so that a line taken out moves none still to come.
    const QList<int> places = ownLines(QStringLiteral("EXDATE"));
    for (auto i = places.crbegin(); i != places.crend(); ++i) {
        VCardLine& line = m_lines[*i];
        const QTimeZone zone = exclusionZone(line);
        QStringList kept;
        const QStringList values = line.value.split(QLatin1Char(','));
        for (const QString& value : values)
            if (momentOf(value, zone) != at)
                kept.append(value);
        if (kept.isEmpty()) {
            m_lines.removeAt(*i);
            changed = true;
        } else if (kept.size() != values.size()) {
            line.value = kept.join(QLatin1Char(','));
            line.raw.clear();
            changed = true;
        }
    }
    if (changed)
        reload();
}

std::optional<int> CalendarItem::reminderMinutes() const
{
    const auto item = incidence();
    if (!item || item->alarms().isEmpty())
        return std::nullopt;
    const KCalendarCore::Alarm::Ptr alarm = item->alarms().first();
    // A task's reminder counts back from its due date, an event's from its start.
    const bool fromDue = kind() == ItemKind::Task && find(QStringLiteral("DUE")) >= 0;
    if (fromDue ? !alarm->hasEndOffset() : !alarm->hasStartOffset())
        return std::nullopt;
    const int seconds = (fromDue ? alarm->endOffset() : alarm->startOffset()).asSeconds();
    if (seconds > 0)
        return std::nullopt;
    return -seconds / 60;
}

void CalendarItem::setReminderMinutes(std::optional<int> minutes)
{
    ensureLoaded();
    const int end = componentEnd();
    if (end < 0)
        return;
    // The alarms of the item's own component, as [BEGIN, END] line pairs.
    QList<std::pair<int, int>> alarms;
    int depth = 0;
    for (int i = m_begin + 1; i < end; ++i) {
        const VCardLine& line = m_lines.at(i);
        if (isComponent(line, "BEGIN")) {
            if (depth++ == 0 &&
                line.value.trimmed().compare(QLatin1String("VALARM"), Qt::CaseInsensitive) == 0)
                alarms.append({i, -1});
        } else if (isComponent(line, "END")) {
            if (--depth == 0 && !alarms.isEmpty() && alarms.last().second < 0)
                alarms.last().second = i;
        }
    }
    if (!minutes) {
        if (alarms.isEmpty())
            return;
        for (auto it = alarms.crbegin(); it != alarms.crend(); ++it)
            if (it->second > it->first)
                m_lines.erase(m_lines.begin() + it->first, m_lines.begin() + it->second + 1);
        reload();
        return;
    }
    const bool fromDue = kind() == ItemKind::Task && find(QStringLiteral("DUE")) >= 0;
    const int m = std::max(0, *minutes);
    QString trigger;
    if (m == 0)
        trigger = QStringLiteral("PT0M");
    else if (m % 1440 == 0)
        trigger = QStringLiteral("-P%1D").arg(m / 1440);
    else if (m % 60 == 0)
        trigger = QStringLiteral("-PT%1H").arg(m / 60);
    else
        trigger = QStringLiteral("-PT%1M").arg(m);
    VCardLine triggerLine;
    triggerLine.name = QStringLiteral("TRIGGER");
    triggerLine.params = {
        {QStringLiteral("RELATED"), fromDue ? QStringLiteral("END") : QStringLiteral("START")}};
    triggerLine.value = trigger;
    if (!alarms.isEmpty() && alarms.first().second > alarms.first().first) {
        const auto [begin, last] = alarms.first();
        for (int i = begin + 1; i < last; ++i) {
            VCardLine& line = m_lines[i];
            if (line.name != QLatin1String("TRIGGER"))
                continue;
            if (line.value != trigger ||
                line.param(QStringLiteral("RELATED")) != triggerLine.params.first().value) {
                line = triggerLine;
            }
            reload();
            return;
        }
        m_lines.insert(begin + 1, triggerLine);
        reload();
        return;
    }
    const auto make = [](const QString& name, const QString& value) {
        VCardLine line;
        line.name = name;
        line.value = value;
        return line;
    };
    QList<VCardLine> block{make(QStringLiteral("BEGIN"), QStringLiteral("VALARM")),
                           make(QStringLiteral("ACTION"), QStringLiteral("DISPLAY")), triggerLine,
                           make(QStringLiteral("DESCRIPTION"), VCard::escape(m_summary)),
                           make(QStringLiteral("END"), QStringLiteral("VALARM"))};
    // A display alarm must say something: the subject, or a word of its own.
    if (m_summary.isEmpty())
        block[3].value = QStringLiteral("Reminder");
    for (int i = 0; i < block.size(); ++i)
        m_lines.insert(end + i, block.at(i));
    reload();
}

QString CalendarItem::organizer() const
{
    const auto item = incidence();
    if (!item)
        return QString();
    const KCalendarCore::Person person = item->organizer();
    return personText(person.name(), person.email());
}

QStringList CalendarItem::attendees() const
{
    QStringList people;
    if (const auto item = incidence())
        for (const KCalendarCore::Attendee& attendee : item->attendees())
            people.append(personText(attendee.name(), attendee.email()));
    return people;
}

CalendarItem::MomentForm CalendarItem::dated(const MomentForm& form)
{
    MomentForm day;
    day.kind = MomentForm::Date;
    for (const VCardParam& param : form.params)
        if (param.name != QLatin1String("VALUE") && param.name != QLatin1String("TZID"))
            day.params.append(param);
    day.params.append({QStringLiteral("VALUE"), QStringLiteral("DATE")});
    return day;
}

QSharedPointer<KCalendarCore::Incidence> CalendarItem::overrideAt(const QDateTime& occurrence) const
{
    ensureLoaded();
    if (!m_calendar || !m_incidence)
        return {};
    for (const KCalendarCore::Incidence::Ptr& moved : m_calendar->instances(m_incidence))
        if (moved->recurrenceId() == occurrence ||
            (moved->allDay() && moved->recurrenceId().date() == occurrence.date()))
            return moved;
    return {};
}

void CalendarItem::writeOverride(const QDateTime& occurrence, const QList<VCardLine>& properties)
{
    ensureLoaded();
    const std::optional<MomentForm> form = formOf(QStringLiteral("DTSTART"));
    if (!form || m_begin < 0)
        return;
    // The existing override of that occurrence, if any.
    int begin = -1;
    for (const TopComponent& c : topComponents(m_lines)) {
        if (!c.moved || c.uid != uid() || kindOf(c.name) != kind() || c.end < 0)
            continue;
        for (int i = c.begin + 1; i < c.end; ++i) {
            const VCardLine& line = m_lines.at(i);
            if (line.name != QLatin1String("RECURRENCE-ID"))
                continue;
            const QString tzid = line.param(QStringLiteral("TZID"));
            const QDateTime at =
                momentOf(line.value, tzid.isEmpty() ? QTimeZone() : QTimeZone(tzid.toUtf8()));
            if (at == occurrence ||
                (form->kind == MomentForm::Date && at.date() == occurrence.date()))
                begin = c.begin;
            break;
        }
        if (begin >= 0)
            break;
    }
    const auto make = [](const QString& name, const QString& value,
                         const QList<VCardParam>& params = {}) {
        VCardLine line;
        line.name = name;
        line.params = params;
        line.value = value;
        return line;
    };
    if (begin < 0) {
        const QString component = m_lines.at(m_begin).value;
        const int masterEnd = componentEnd();
        const QList<VCardLine> block{
            make(QStringLiteral("BEGIN"), component),
            make(QStringLiteral("UID"), VCard::escape(uid())),
            make(QStringLiteral("DTSTAMP"), utc(Clock::now())),
            make(QStringLiteral("RECURRENCE-ID"), formatMoment(occurrence, *form), form->params),
            make(QStringLiteral("END"), component)};
        for (int i = 0; i < block.size(); ++i)
            m_lines.insert(masterEnd + 1 + i, block.at(i));
        begin = masterEnd + 1;
    }
    for (const VCardLine& property : properties) {
        int depth = 0;
        int at = -1;
        int end = -1;
        for (int i = begin + 1; i < m_lines.size(); ++i) {
            const VCardLine& line = m_lines.at(i);
            if (isComponent(line, "BEGIN")) {
                ++depth;
            } else if (isComponent(line, "END") && depth-- == 0) {
                end = i;
                break;
            } else if (depth == 0 && line.name == property.name && at < 0) {
                at = i;
            }
        }
        if (at >= 0) {
            if (property.value.isEmpty())
                m_lines.removeAt(at);
            else if (m_lines.at(at).value != property.value ||
                     m_lines.at(at).params.size() != property.params.size())
                m_lines[at] = property;
        } else if (end >= 0 && !property.value.isEmpty()) {
            m_lines.insert(end, property);
        }
    }
    reload();
}

// A TZID names a VTIMEZONE of the calendar: one the file lacks is added
// before its first component, as KCalendarCore describes the zone.
void CalendarItem::addZone(const QTimeZone& zone)
{
    ensureLoaded();
    const QString id = QString::fromUtf8(zone.id());
    int firstComponent = -1;
    int depth = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const VCardLine& line = m_lines.at(i);
        if (isComponent(line, "BEGIN")) {
            if (++depth == 2 && firstComponent < 0)
                firstComponent = i;
        } else if (isComponent(line, "END")) {
            --depth;
        } else if (depth == 2 && line.name == QLatin1String("TZID") &&
                   VCard::unescape(line.value) == id) {
            return;
        }
    }
    if (firstComponent < 0)
        return;
    // The zone's changes of offset from a year before the item to ten
    // after, each an observance of its own: calendar programs that do not
    // know the zone by its name read the times from these.
    const auto line = [](const char* name, const QString& value) {
        VCardLine l;
        l.name = QLatin1String(name);
        l.value = value;
        return l;
    };
    const auto offset = [](int seconds) {
        const int minutes = std::abs(seconds) / 60;
        return QStringLiteral("%1%2%3")
            .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(minutes / 60, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    const int year = (m_start.isValid() ? m_start.date() : Clock::today()).year();
    const QDateTime from(QDate(year - 1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 10, 12, 31), QTime(0, 0), Qt::UTC);
    QList<VCardLine> block{line("BEGIN", QStringLiteral("VTIMEZONE")), line("TZID", id)};
    const auto observance = [&](const QDateTime& at, int before, int after, bool daylight,
                                const QString& name) {
        const char* kind = daylight ? "DAYLIGHT" : "STANDARD";
        block << line("BEGIN", QLatin1String(kind))
              << line("DTSTART", at.addSecs(before).toString(wallFormat))
              << line("TZOFFSETFROM", offset(before)) << line("TZOFFSETTO", offset(after));
        if (!name.isEmpty())
            block << line("TZNAME", VCard::escape(name));
        block << line("END", QLatin1String(kind));
    };
    const int first = zone.offsetFromUtc(from);
    observance(from, first, first, zone.daylightTimeOffset(from) != 0, zone.abbreviation(from));
    int previous = first;
    for (const QTimeZone::OffsetData& change : zone.transitions(from, to)) {
        observance(change.atUtc, previous, change.offsetFromUtc, change.daylightTimeOffset != 0,
                   change.abbreviation);
        previous = change.offsetFromUtc;
    }
    block << line("END", QStringLiteral("VTIMEZONE"));
    if (block.isEmpty())
        return;
    for (int i = 0; i < block.size(); ++i)
        m_lines.insert(firstComponent + i, block.at(i));
    place();
    reload();
}

} // namespace outlook
