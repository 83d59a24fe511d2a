#pragma once

#include "platform/outlook/Alarms.h"
#include "platform/outlook/Item.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

namespace outlook {
class Folder;
}

// One alarm of an event or task that is due. It names its item by folder
// and key rather than holding it: the item is found again, as its file is
// then, when the person answers.
struct Reminder
{
    outlook::Folder* folder = nullptr;
    QString itemKey;
    outlook::ItemKind kind = outlook::ItemKind::Appointment;
    outlook::Alarm alarm;
    QDateTime fires;     // when the alarm went off
    QDateTime occurs;    // the start of the event's occurrence, or the task's due date
    bool allDay = false; // occurs is a day
    QString subject;
    QString location;

    bool sameAlarm(const Reminder& other) const
    {
        return folder == other.folder && itemKey == other.itemKey &&
               alarm.index == other.alarm.index && alarm.uid == other.alarm.uid;
    }
    // "Staff meeting" and when, for a list line or a notification's body.
    QString when() const;
};

Q_DECLARE_METATYPE(Reminder)

// The answers a person gives a reminder, named as the notification actions
// are: "open", "snooze5", "snooze10", "snooze15", "snooze60", "dismiss".
namespace ReminderAction {
inline constexpr char Open[] = "open";
inline constexpr char Dismiss[] = "dismiss";
// The minutes a "snooze…" answer names; 0 for any other answer.
int snoozeMinutes(const QString& action);
// The four snooze answers, shortest first, with their labels.
QList<QPair<QString, QString>> snoozeChoices();
} // namespace ReminderAction
