/*
 * Formats a reminder's date and time for display and maps snooze answers to their minutes.
 */
#include "reminders/Reminder.h"

#include "core/DateForms.h"

QString Reminder::when() const
{
    if (!occurs.isValid())
        return {};
    const QDateTime local = occurs.toLocalTime();
    // An all-day occurrence shows only its date, taken from occurs as stored rather than converted
    // to local time.
    if (allDay)
        return DateForms::shortDate(occurs.date());
    return DateForms::shortDate(local.date()) + QLatin1Char(' ') +
           DateForms::shortTime(local.time());
}

namespace ReminderAction {

QList<QPair<QString, QString>> snoozeChoices()
{
    return {{QStringLiteral("snooze5"), QStringLiteral("5 minutes")},
            {QStringLiteral("snooze10"), QStringLiteral("10 minutes")},
            {QStringLiteral("snooze15"), QStringLiteral("15 minutes")},
            {QStringLiteral("snooze60"), QStringLiteral("1 hour")}};
}

int snoozeMinutes(const QString& action)
{
    for (const auto& choice : snoozeChoices())
        if (choice.first == action)
            return action.mid(6).toInt();
    return 0;
}

} // namespace ReminderAction
