#pragma once

#include "reminders/Reminder.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// Reminders as desktop notifications, spoken to the notification server
// over D-Bus (org.freedesktop.Notifications) with the answers as actions.
// Every call is asynchronous: a slow or stuck server never holds up the
// program's window.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether a notification server is on the bus, or can be started by it.
    bool available() const;
    // Shows the reminder, in place of its earlier notification if it has one.
    void show(const Reminder& reminder);
    // Takes the reminder's notification away (it was answered elsewhere).
    void withdraw(const Reminder& reminder);
    // Forgets every notification (the store goes); takes them away too.
    void clear();
    // The notifications shown and not yet answered or closed.
    int openCount() const { return int(m_shown.size()); }

signals:
    // The person chose one of the actions (ReminderAction's names).
    void answered(const Reminder& reminder, const QString& action);
    // The server refused the notification: it must be shown some other way.
    void failed(const Reminder& reminder);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    void close(uint id);

    QDBusConnection m_bus;
    QHash<uint, Reminder> m_shown;
    // Counts clear()s: a reply that comes after one is for a store now gone.
    quint64 m_generation = 0;
};
