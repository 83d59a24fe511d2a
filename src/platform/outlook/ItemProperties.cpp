/*
 * Maps the property names a caller reads or sets onto the item classes. Each kind of item has one
 * static table of Property entries, each with a name, a value type and functions to read and write
 * it; find looks a name up, ignoring case, in the table for the item's kind. checkProperty tests a
 * value's text against the property's type, and writeProperty calls the writer only after that, so
 * the writers take the text as readable. Times are read and written as ISO text in the zone the
 * item's file already uses, so a value read here and fed back sets the same time.
 */
#include "platform/outlook/ItemProperties.h"

#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <functional>

namespace outlook {

namespace {

// Decides how checkProperty tests a value before it is written.
enum class Type
{
    Text,
    Moment,
    Boolean,
    Number
};

struct Property
{
    QString name;
    Type type = Type::Text;
    // Gives the text readProperties reports for the item.
    std::function<QString(const Item&)> read;
    std::function<void(Item&, const QString&)> write; // empty: read-only
    // Used only by Number properties, whose values run from 0 to maximum.
    int maximum = 0;                                  // Number: 0 to maximum
    // Moment: the value as the file writes it, whose zone a time without
    // one is read in, so that what readProperties gives can be fed back.
    std::function<QDateTime(const Item&)> written;
};

// Unchecked casts: they are reached only through the table propertiesOf chooses by item.kind(), so
// the item's class must match its kind.
const AppointmentItem& appointment(const Item& item)
{
    return static_cast<const AppointmentItem&>(item);
}
AppointmentItem& appointment(Item& item)
{
    return static_cast<AppointmentItem&>(item);
}
const TaskItem& task(const Item& item)
{
    return static_cast<const TaskItem&>(item);
}
TaskItem& task(Item& item)
{
    return static_cast<TaskItem&>(item);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// "true" or "false" in any case, or "1" or "0"; anything else gives nothing, which checkProperty
// reports.
std::optional<bool> parseBoolean(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// How a moment as written keeps its wall time: in local time, in UTC or in a
// zone of its own.
enum class ZoneKind
{
    Local,
    Utc,
    Zoned
};

// The ISO form without a zone is exactly 19 characters (yyyy-MM-ddTHH:mm:ss), so anything longer
// carries a Z or an offset. An invalid time counts as local.
ZoneKind zoneKind(const QDateTime& written)
{
    // Qt writes a UTC time with a Z, one in a zone with its offset, and a
    // local time bare.
    const QString iso = written.toString(Qt::ISODate);
    if (!written.isValid() || iso.size() <= 19)
        return ZoneKind::Local;
    return iso.endsWith(QLatin1Char('Z')) ? ZoneKind::Utc : ZoneKind::Zoned;
}

// An all-day value gives the date alone; otherwise the wall time in the written zone, with Z only
// for UTC. An offset is left out, since parseMoment reads a bare time in that same zone:
// 2026-12-15T10:00:00+01:00 gives "2026-12-15T10:00:00", which reads back as 10:00 at +01:00.
QString momentText(const QDateTime& written, bool day)
{
    if (!written.isValid())
        return QString();
    if (day)
        return written.date().toString(Qt::ISODate);
    QString text = written.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    if (zoneKind(written) == ZoneKind::Utc)
        text += QLatin1Char('Z');
    return text;
}

// moment in the zone of like (local time when like is invalid).
QDateTime inZoneOf(const QDateTime& moment, const QDateTime& like)
{
    switch (zoneKind(like)) {
    case ZoneKind::Utc:
        return moment.toUTC();
    case ZoneKind::Zoned:
        return moment.toTimeZone(like.timeZone());
    case ZoneKind::Local:
        break;
    }
    return moment.toLocalTime();
}

// timed tells whether the text held a time; a date alone gives midnight.
struct Moment
{
    QDateTime time; // in the zone of the value as written, or the one it gave
    bool timed = false;
};

// "2026-12-15", "2026-12-15T10:00", "2026-12-15T10:00:00", optionally with
// Z or an offset; a time without one is wall time in the zone of like.
std::optional<Moment> parseMoment(const QString& text, const QDateTime& like)
{
    // Seconds are optional, and a Z or offset is allowed only after a time.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2})(?:T(\\d{2}:\\d{2}(?::\\d{2})?)(Z|[+-]\\d{2}:\\d{2})?)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern admits impossible dates such as 2026-02-30; reading the date refuses them.
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    const QString timeText = match.captured(2);
    const QTime time = timeText.isEmpty() ? QTime(0, 0) : QTime::fromString(timeText, Qt::ISODate);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    Moment moment;
    moment.timed = !timeText.isEmpty();
    // With a Z or offset the text is that instant, moved into like's zone: "2026-12-15T10:00Z"
    // with like at +01:00 gives 11:00 at +01:00.
    if (!match.captured(3).isEmpty()) {
        moment.time = QDateTime::fromString(text, Qt::ISODate);
        if (!moment.time.isValid())
            return std::nullopt;
        moment.time = inZoneOf(moment.time, like);
    } else {
        // Without one, the wall time is taken as it stands in like's zone.
        const ZoneKind zone = zoneKind(like);
        moment.time = zone == ZoneKind::Utc     ? QDateTime(date, time, Qt::UTC)
                      : zone == ZoneKind::Zoned ? QDateTime(date, time, like.timeZone())
                                                : QDateTime(date, time);
    }
    return moment;
}

// Binds an Item getter and setter; any item kind has them.
Property text(const QString& name, QString (Item::*get)() const, void (Item::*set)(const QString&))
{
    Property p;
    p.name = name;
    p.read = [get](const Item& item) { return (item.*get)(); };
    p.write = [set](Item& item, const QString& value) { (item.*set)(value); };
    return p;
}

// Leaves write empty, which checkProperty refuses as read-only.
Property readOnly(const QString& name, Type type, std::function<QString(const Item&)> read)
{
    Property p;
    p.name = name;
    p.type = type;
    p.read = std::move(read);
    return p;
}

// The writer uses toInt alone; the range 0 to maximum is checked beforehand.
Property number(const QString& name, int maximum, int (TaskItem::*get)() const,
                void (TaskItem::*set)(int))
{
    Property p;
    p.name = name;
    p.type = Type::Number;
    p.maximum = maximum;
    p.read = [get](const Item& item) { return QString::number((task(item).*get)()); };
    p.write = [set](Item& item, const QString& value) { (task(item).*set)(value.toInt()); };
    return p;
}

// Each name is passed as it stands to ContactItem's property and setProperty; every contact
// property is text.
QList<Property> contactProperties()
{
    QStringList names{QStringLiteral("FullName"), QStringLiteral("FileAs"),
                      QStringLiteral("CompanyName"), QStringLiteral("JobTitle")};
    names += ContactItem::telephoneProperties();
    names += QStringList{QStringLiteral("Email1Address"), QStringLiteral("Email2Address"),
                         QStringLiteral("Email3Address"), QStringLiteral("BusinessAddress"),
                         QStringLiteral("HomeAddress"),   QStringLiteral("OtherAddress"),
                         QStringLiteral("WebPage"),       QStringLiteral("Body")};
    QList<Property> list;
    for (const QString& name : std::as_const(names)) {
        Property p;
        p.name = name;
        p.read = [name](const Item& item) {
            return static_cast<const ContactItem&>(item).property(name);
        };
        p.write = [name](Item& item, const QString& value) {
            static_cast<ContactItem&>(item).setProperty(name, value);
        };
        list.append(p);
    }
    return list;
}

QList<Property> appointmentProperties()
{
    Property start;
    start.name = QStringLiteral("Start");
    start.type = Type::Moment;
    start.written = [](const Item& item) { return appointment(item).startAsWritten(); };
    start.read = [](const Item& item) {
        return momentText(appointment(item).startAsWritten(), appointment(item).allDayEvent());
    };
    start.write = [](Item& item, const QString& value) {
        AppointmentItem& a = appointment(item);
        // The old start and end are taken before setStart so the event's length can be kept.
        const QDateTime before = a.start(), end = a.end();
        const bool allDay = a.allDayEvent();
        // The value was already accepted by checkProperty, so it parses.
        a.setStart(parseMoment(value, a.startAsWritten())->time);
        // Nothing moves when either end was unset or the start did not change.
        if (!before.isValid() || !end.isValid() || a.start() == before)
            return;
        // Whole days for an event that stays all-day: a move across a
        // change of daylight saving is not a whole number of 24 hours.
        if (allDay && a.allDayEvent())
            a.setEnd(
                end.addDays(before.toLocalTime().date().daysTo(a.start().toLocalTime().date())));
        else
            a.setEnd(end.addSecs(before.secsTo(a.start())));
    };
    Property end;
    end.name = QStringLiteral("End");
    end.type = Type::Moment;
    end.written = [](const Item& item) { return appointment(item).endAsWritten(); };
    end.read = [](const Item& item) {
        return momentText(appointment(item).endAsWritten(), appointment(item).allDayEvent());
    };
    end.write = [](Item& item, const QString& value) {
        // Only the end moves; checkItem catches an end before the start.
        appointment(item).setEnd(parseMoment(value, appointment(item).endAsWritten())->time);
    };
    Property location;
    location.name = QStringLiteral("Location");
    location.read = [](const Item& item) { return appointment(item).location(); };
    location.write = [](Item& item, const QString& value) { appointment(item).setLocation(value); };
    // This order is the order readProperties gives.
    return {text(QStringLiteral("Subject"), &Item::subject, &Item::setSubject),
            start,
            end,
            readOnly(QStringLiteral("AllDayEvent"), Type::Boolean,
                     [](const Item& item) { return booleanText(appointment(item).allDayEvent()); }),
            location,
            readOnly(QStringLiteral("IsRecurring"), Type::Boolean,
                     [](const Item& item) { return booleanText(appointment(item).recurs()); }),
            text(QStringLiteral("Body"), &Item::body, &Item::setBody)};
}

// The due date is a day, as in the task window: a DUE with a time of day
// keeps it and moves by the days the value moves, counted in its own zone.
void writeDueDate(Item& item, const QString& value)
{
    TaskItem& t = task(item);
    // An empty value clears the due date; checkProperty lets empty through only for tasks.
    if (value.isEmpty())
        return t.setDueDate(QDateTime());
    const QDateTime written = t.dueDateAsWritten();
    const QDate day = parseMoment(value, written)->time.date();
    // With no due date as written, or an all-day task, the due date becomes that day at local
    // midnight.
    if (!written.isValid() || t.allDay())
        return t.setDueDate(QDateTime(day, QTime(0, 0)));
    // The shift is counted in the written zone's dates and added to the local due date. Example:
    // written 2026-12-15, value 2026-12-17: two days.
    const qint64 days = written.date().daysTo(day);
    t.setDueDate(QDateTime(t.dueDate().toLocalTime().date().addDays(days), QTime(0, 0)));
}

QList<Property> taskProperties()
{
    Property due;
    due.name = QStringLiteral("DueDate");
    due.type = Type::Moment;
    due.written = [](const Item& item) { return task(item).dueDateAsWritten(); };
    due.read = [](const Item& item) {
        return momentText(task(item).dueDateAsWritten(), task(item).allDay());
    };
    due.write = writeDueDate;
    Property complete;
    complete.name = QStringLiteral("Complete");
    complete.type = Type::Boolean;
    complete.read = [](const Item& item) { return booleanText(task(item).status() == 2); };
    complete.write = [](Item& item, const QString& value) {
        TaskItem& t = task(item);
        // True marks the task complete; false resets only a completed task to 0, leaving other
        // statuses as they are.
        if (*parseBoolean(value))
            t.markComplete();
        else if (t.status() == 2)
            t.setStatus(0);
    };
    return {
        text(QStringLiteral("Subject"), &Item::subject, &Item::setSubject),
        readOnly(QStringLiteral("StartDate"), Type::Moment,
                 [](const Item& item) {
                     return momentText(task(item).startDateAsWritten(), task(item).allDay());
                 }),
        due,
        number(QStringLiteral("Status"), 4, &TaskItem::status, &TaskItem::setStatus),
        number(QStringLiteral("Importance"), 2, &TaskItem::importance, &TaskItem::setImportance),
        complete,
        text(QStringLiteral("Body"), &Item::body, &Item::setBody)};
}

QList<Property> mailProperties()
{
    Property to;
    to.name = QStringLiteral("To");
    to.read = [](const Item& item) { return static_cast<const MailItem&>(item).to(); };
    to.write = [](Item& item, const QString& value) { static_cast<MailItem&>(item).setTo(value); };
    return {
        text(QStringLiteral("Subject"), &Item::subject, &Item::setSubject), to,
        readOnly(QStringLiteral("SenderName"), Type::Text,
                 [](const Item& item) { return static_cast<const MailItem&>(item).senderName(); }),
        text(QStringLiteral("Body"), &Item::body, &Item::setBody)};
}

const QList<Property>& propertiesOf(ItemKind kind)
{
    // Tables are built once on first use and live to the end of the program, so find can hand out
    // pointers into them.
    static const QList<Property> contact = contactProperties();
    static const QList<Property> appointmentList = appointmentProperties();
    static const QList<Property> taskList = taskProperties();
    static const QList<Property> mail = mailProperties();
    static const QList<Property> journal = {
        text(QStringLiteral("Subject"), &Item::subject, &Item::setSubject),
        text(QStringLiteral("Body"), &Item::body, &Item::setBody)};
    switch (kind) {
    case ItemKind::Contact:
        return contact;
    case ItemKind::Appointment:
        return appointmentList;
    case ItemKind::Task:
        return taskList;
    case ItemKind::Mail:
        return mail;
    case ItemKind::Journal:
        break;
    }
    // Journal entries get only Subject and Body.
    return journal;
}

const Property* find(const Item& item, const QString& name)
{
    // Names match ignoring case; the first match wins, and nullptr means the kind has no such
    // property.
    for (const Property& p : propertiesOf(item.kind()))
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString kindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Contact:
        return QStringLiteral("A contact");
    case ItemKind::Appointment:
        return QStringLiteral("An appointment");
    case ItemKind::Task:
        return QStringLiteral("A task");
    case ItemKind::Mail:
        return QStringLiteral("A mail item");
    case ItemKind::Journal:
        break;
    }
    // Starts the message for a property the item's kind lacks.
    return QStringLiteral("A journal entry");
}

} // namespace

QList<QPair<QString, QString>> readProperties(const Item& item)
{
    QList<QPair<QString, QString>> values;
    // Names come in the table's spelling and order.
    for (const Property& p : propertiesOf(item.kind()))
        values.append({p.name, p.read(item)});
    return values;
}

QString propertyName(const Item& item, const QString& name)
{
    const Property* p = find(item, name);
    // The table's spelling of name, or empty when the kind has no such property.
    return p ? p->name : QString();
}

std::optional<QString> checkProperty(const Item& item, const QString& name, const QString& value)
{
    // Checks run in order: the name exists, it can be written, the value fits its type. The result
    // is the message to report, or nothing when the value may be written.
    const Property* p = find(item, name);
    if (!p)
        return QStringLiteral("%1 has no property \"%2\" to set to \"%3\".")
            .arg(kindName(item.kind()), name, value);
    if (!p->write)
        return QStringLiteral("%1 can only be read; it cannot be set to \"%2\".")
            .arg(p->name, value);
    switch (p->type) {
    case Type::Text:
        break;
    case Type::Boolean:
        if (!parseBoolean(value))
            return QStringLiteral("%1 cannot be \"%2\": it is True or False.").arg(p->name, value);
        break;
    case Type::Number: {
        // One to nine digits and no sign, so toInt cannot overflow and "-1" or "+1" is refused;
        // "5" for Importance is refused by the maximum.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
        if (!digits.match(value).hasMatch() || value.toInt() > p->maximum)
            return QStringLiteral("%1 cannot be \"%2\": it is a number from 0 to %3.")
                .arg(p->name, value)
                .arg(p->maximum);
        break;
    }
    case Type::Moment: {
        // Only a task may go without its date.
        if (value.isEmpty() && item.kind() == ItemKind::Task)
            break;
        // The value is read in the zone the file writes it in, so the comparison below sees the
        // same wall time the task keeps.
        const QDateTime written = p->written(item);
        const std::optional<Moment> moment = parseMoment(value, written);
        if (!moment)
            return QStringLiteral("%1 cannot be \"%2\": give a date as 2026-12-15, or a date "
                                  "and time as 2026-12-15T10:00:00.")
                .arg(p->name, value);
        // The due date is a day; its time of day cannot be changed here, so
        // a time is taken only where it is the one the task keeps.
        if (item.kind() == ItemKind::Task && moment->timed &&
            (task(item).allDay() || !written.isValid() || moment->time.time() != written.time()))
            return QStringLiteral("%1 cannot be \"%2\": it is a day, and the task keeps its "
                                  "time of day; give a date as %3.")
                .arg(p->name, value, moment->time.date().toString(Qt::ISODate));
        break;
    }
    }
    return std::nullopt;
}

void writeProperty(Item& item, const QString& name, const QString& value)
{
    // The check runs before any change, so a refused value leaves the item as it was.
    if (const std::optional<QString> problem = checkProperty(item, name, value))
        throw OutlookError(*problem);
    find(item, name)->write(item, value);
}

// Checks the whole item after its properties are set, since Start and End are written one at a
// time; only appointments have a rule here.
std::optional<QString> checkItem(const Item& item)
{
    if (item.kind() != ItemKind::Appointment)
        return std::nullopt;
    const AppointmentItem& a = appointment(item);
    if (a.start().isValid() && a.end().isValid() && a.end() < a.start())
        return QStringLiteral("The end of an appointment cannot be before its start.");
    return std::nullopt;
}

} // namespace outlook
