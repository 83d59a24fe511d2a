#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace outlook {

class Item;

// One VALARM of a calendar item's own component (the series, not its moved
// occurrences), as its lines say.
struct Alarm
{
    enum class Anchor
    {
        Start,   // TRIGGER is a duration from DTSTART (the default)
        End,     // a duration from DTEND, or from DUE for a task
        Absolute // TRIGGER;VALUE=DATE-TIME
    };

    int index = 0; // which VALARM of the component, from 0
    QString uid;   // empty when the alarm has none
    QString action;
    QString description;
    Anchor anchor = Anchor::Start;
    // The trigger's duration: days keep the wall-clock time across a change
    // of daylight saving, as RFC 5545 has it for nominal durations.
    int offsetDays = 0;
    qint64 offsetSeconds = 0;
    QDateTime at;           // Absolute only, in UTC
    QDateTime acknowledged; // ACKNOWLEDGED, in UTC; invalid when never
    QString snoozes;        // a snooze alarm's RELATED-TO;RELTYPE=SNOOZE: the alarm it repeats
    QByteArray trigger;     // the TRIGGER line as written, to find the alarm again

    bool isSnooze() const { return !snoozes.isEmpty(); }
    // DISPLAY and AUDIO alarms are for the person at the computer; EMAIL and
    // the others are a server's business.
    bool remindsPerson() const;
    // The moment of the alarm for an occurrence anchored at anchorTime.
    QDateTime fireTime(const QDateTime& anchorTime) const;
};

// The alarms of item's own component, read from its file as the file is now;
// an alarm whose TRIGGER cannot be read is left out. Throws OutlookError when
// the file cannot be read.
QList<Alarm> readAlarms(const Item& item);

// The state a person gives an alarm, written the RFC 9074 way so that other
// programs and sync tools see it: the alarm gets ACKNOWLEDGED:<when, UTC>. A
// snooze alarm that is dismissed goes, and its acknowledgement moves to the
// alarm it repeated. Only those lines of the item's file change. Throws
// OutlookError (ChangedElsewhere) when the alarm is no longer there as read.
void acknowledgeAlarm(const Item& item, const Alarm& alarm, const QDateTime& when);

// Acknowledges the alarm and adds a snooze alarm (RFC 9074: its own UID,
// TRIGGER;VALUE=DATE-TIME:until, RELATED-TO;RELTYPE=SNOOZE:<the alarm's UID>);
// an alarm without a UID gets one so that the snooze can name it. Snoozing a
// snooze alarm replaces it.
void snoozeAlarm(const Item& item, const Alarm& alarm, const QDateTime& when,
                 const QDateTime& until);

} // namespace outlook
