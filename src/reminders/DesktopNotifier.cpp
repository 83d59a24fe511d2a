/*
 * Shows reminders through the desktop's notification server over D-Bus and turns the server's
 * signals back into answers. m_shown maps each notification id the server returned to the reminder
 * it shows. show() fills it when a Notify reply arrives, and withdraw(), clear(), any answer but
 * Open, and a close signal empty it. The server's ActionInvoked and NotificationClosed signals are
 * watched from construction, and only ids found in m_shown are acted on. clear() bumps
 * m_generation so that replies still on their way for older reminders are dropped.
 */
#include "reminders/DesktopNotifier.h"

#include "reminders/RemindersLogging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    // Without a connection no signal is watched, so no answer or close ever arrives.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, path, interfaceName, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interfaceName, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

bool DesktopNotifier::available() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    QDBusConnectionInterface* bus = m_bus.interface();
    // A running server is enough; otherwise the bus must list it among the services it can start.
    if (bus->isServiceRegistered(service).value())
        return true;
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(service);
}

void DesktopNotifier::show(const Reminder& reminder)
{
    // Zero asks the server for a new notification, while the id of this alarm's notification
    // already showing asks it to replace that one; if several match, the last one iterated wins.
    uint replaces = 0;
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        if (it.value().sameAlarm(reminder))
            replaces = it.key();

    // Actions go as key, label pairs, and the key is what comes back in ActionInvoked: for example
    // "snooze10" labelled "Snooze 10 minutes".
    QStringList actions{QLatin1String(ReminderAction::Open), QStringLiteral("Open")};
    for (const auto& choice : ReminderAction::snoozeChoices())
        actions << choice.first << QStringLiteral("Snooze ") + choice.second;
    actions << QLatin1String(ReminderAction::Dismiss) << QStringLiteral("Dismiss");

    QStringList body{reminder.when()};
    if (!reminder.location.isEmpty())
        body << reminder.location;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interfaceName, QStringLiteral("Notify"));
    // Notify's arguments in order: application name, id to replace, icon, summary, body, actions,
    // hints, and expiry time in milliseconds.
    call << QStringLiteral("Kestrova") << replaces << QStringLiteral("appointment-soon")
         << (reminder.subject.isEmpty() ? QStringLiteral("Reminder") : reminder.subject)
         << body.join(QLatin1Char('\n')) << actions
         << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                        {QStringLiteral("category"), QStringLiteral("x-kestrova.reminder")}}
         // A reminder stays until it is answered.
         << qint32(0);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reminder, replaces, generation = m_generation](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (generation != m_generation)
                    return;
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    qCWarning(lcReminders)
                        << "The notification server refused a reminder:" << reply.error().message();
                    // The replaced entry is dropped as well, so no id of this alarm stays in
                    // m_shown after a refusal.
                    if (replaces)
                        m_shown.remove(replaces);
                    emit failed(reminder);
                    return;
                }
                // The returned id is the key that later actions and closes arrive with.
                m_shown.insert(reply.value(), reminder);
            });
}

void DesktopNotifier::withdraw(const Reminder& reminder)
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.value().sameAlarm(reminder)) {
            close(it.key());
            // Every matching entry is closed and erased, not just the first.
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
}

void DesktopNotifier::clear()
{
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        close(it.key());
    m_shown.clear();
    // Replies to show() calls made before this point now fail the generation check.
    ++m_generation;
}

void DesktopNotifier::close(uint id)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    // The reply is not watched, so a failed close leaves nothing to undo here.
    m_bus.asyncCall(call);
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    // Other programs' notifications share the signal.
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend())
        return;
    const Reminder reminder = it.value();
    // An action this program never offered is ignored, and the notification stays tracked.
    const bool known = action == QLatin1String(ReminderAction::Open) ||
                       action == QLatin1String(ReminderAction::Dismiss) ||
                       ReminderAction::snoozeMinutes(action) > 0;
    if (!known)
        return;
    // Opening the item leaves the reminder standing; every other answer settles it.
    if (action != QLatin1String(ReminderAction::Open))
        m_shown.remove(id);
    emit answered(reminder, action);
}

void DesktopNotifier::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    // Closed without an answer: nothing is written, the alarm stays unacknowledged.
    m_shown.remove(id);
}
